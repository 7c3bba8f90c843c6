# SPDX-License-Identifier: Apache-2.0
# cmake -DTARBALL=GCC.tar.xz -DTOP=gcc-X.Y.Z -DVERSION=X.Y.Z -DDESTINATION=DIR
#       -DMEMBERS=a,b,!c -P gcc-source-extract.cmake
# Extracts into DIR (emptied first) the members a and b of the tarball, below its
# top folder, tar wildcards matching within one folder, and leaves out c. The
# tarball is extracted as it lies (Debian's package is what vouches for it); the
# release that the source states (gcc/BASE-VER) must be VERSION.
file(REMOVE_RECURSE ${DESTINATION})
file(MAKE_DIRECTORY ${DESTINATION})
string(REPLACE "," ";" members "${MEMBERS}")
set(wanted gcc/BASE-VER)
set(left_out)
foreach(member ${members})
  if(member MATCHES "^!(.*)")
    list(APPEND left_out --exclude=${TOP}/${CMAKE_MATCH_1})
  else()
    list(APPEND wanted ${member})
  endif()
endforeach()
list(TRANSFORM wanted PREPEND ${TOP}/)
execute_process(COMMAND tar -xf ${TARBALL} --strip-components=1 -C ${DESTINATION} --wildcards
                        --no-wildcards-match-slash ${left_out} ${wanted}
                COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${DESTINATION}/gcc/BASE-VER source_version LIMIT_COUNT 1)
if(NOT source_version STREQUAL VERSION)
  message(FATAL_ERROR "GCC's source: ${TARBALL} holds GCC ${source_version}, not ${VERSION} as named")
endif()
