# SPDX-License-Identifier: Apache-2.0
# devkit_object_check(NAME LIBRARY RULES...): a test that checks a delivered library's
# ELF header and symbols against rules files in tests/abi (see check-object.sh
# there), labelled abi and with the library's name, which is its component's.
function(devkit_object_check name library)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/tests/abi/)
  add_test(NAME ${name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/abi/check-object.sh ${CMAKE_NM} ${CMAKE_READELF}
                   $<TARGET_FILE:${library}> ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS "${library};abi")
endfunction()
