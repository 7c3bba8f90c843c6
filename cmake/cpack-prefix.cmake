# SPDX-License-Identifier: Apache-2.0
# Read by cpack for each generator: the prefix the package's files are installed
# under (External makes the Debian package).
if(CPACK_GENERATOR STREQUAL "External")
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_INSTALL_PREFIX /)
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
