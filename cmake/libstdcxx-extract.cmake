# SPDX-License-Identifier: Apache-2.0
# cmake -DTARBALL=GCC.tar.xz -DTOP=gcc-X.Y.Z -DVERSION=X.Y.Z -DDESTINATION=DIR -P libstdcxx-extract.cmake
# Extracts into DIR (emptied first) only what the build of GCC's C++ library
# reads: its own folder without its tests and manual (its
# configure writes the Makefiles of both and the manual's style sheet), the top level's scripts and
# licences, the shared configure macros and headers, libgcc's thread and
# unwinder-table headers, the demangler that libsupc++ compiles, the version, and
# the file-type probe that configure runs whether or not it builds the backtrace. The
# tarball is extracted as it lies (Debian's package is what vouches for it).
file(REMOVE_RECURSE ${DESTINATION})
file(MAKE_DIRECTORY ${DESTINATION})
set(members libstdc++-v3 config include *.* install-sh missing mkinstalldirs COPYING* gcc/BASE-VER
            gcc/DATESTAMP libgcc/gthr*.h libgcc/unwind-pe.h libiberty/cp-demangle.* libbacktrace/filetype.awk)
list(TRANSFORM members PREPEND ${TOP}/)
execute_process(COMMAND tar -xf ${TARBALL} --strip-components=1 -C ${DESTINATION} --wildcards
                        --no-wildcards-match-slash --exclude=${TOP}/libstdc++-v3/testsuite/*/*
                        --exclude=${TOP}/libstdc++-v3/doc/html --exclude=${TOP}/libstdc++-v3/doc/xml
                        --exclude=${TOP}/libstdc++-v3/doc/doxygen ${members}
                COMMAND_ERROR_IS_FATAL ANY)
# The release that the source states must be the compiler's (VERSION).
file(STRINGS ${DESTINATION}/gcc/BASE-VER source_version LIMIT_COUNT 1)
if(NOT source_version STREQUAL VERSION)
  message(FATAL_ERROR "libstdc++: ${TARBALL} holds GCC ${source_version}, the compiler is GCC ${VERSION}")
endif()
