# SPDX-License-Identifier: Apache-2.0
# The board's C library: newlib's libc and libm, built once per build tree from the
# tarball of Debian's newlib-source package with the board's compiler and flags,
# and reused by later builds. Everything it writes lies in build/.../newlib.
# Defines the imported targets newlib_c and newlib_m, the target newlib_headers
# (its include folder), NEWLIB_PREFIX and NEWLIB_TARBALL (for its licence files).
include(ExternalProject)

file(GLOB newlib_tarballs /usr/src/newlib/newlib-*.tar.*)
list(LENGTH newlib_tarballs newlib_count)
if(NOT newlib_count EQUAL 1)
  message(FATAL_ERROR "newlib: want one tarball in /usr/src/newlib (Debian's newlib-source), "
                      "found '${newlib_tarballs}'; scripts/setup.sh installs it")
endif()

# The compiler's own headers (stddef.h, stdarg.h, ...), the only ones besides
# newlib's that its sources see: no header of the Linux C library.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE DEVKIT_GCC_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Code for a board, not for Linux: the compiler's Linux macros go.
set(DEVKIT_NOT_LINUX_FLAGS -U__linux__ -U__linux -Ulinux -U__gnu_linux__)

cmake_host_system_information(RESULT newlib_jobs QUERY NUMBER_OF_LOGICAL_CORES)
if(newlib_jobs GREATER 8)
  set(newlib_jobs 8)
endif()

string(REPLACE "gcc" "" cross_prefix "${CMAKE_C_COMPILER}") # mipsel-linux-gnu-
string(JOIN " " newlib_cflags ${MALTA_TARGET_FLAGS} -O2 -ffunction-sections -fdata-sections
       -nostdinc -isystem ${DEVKIT_GCC_INCLUDE_DIR} ${DEVKIT_NOT_LINUX_FLAGS})
set(NEWLIB_TARBALL ${newlib_tarballs})
set(NEWLIB_PREFIX ${CMAKE_BINARY_DIR}/newlib/install/mipsel-elf)
set(NEWLIB_SOURCE_DIR ${CMAKE_BINARY_DIR}/newlib/source)
# The tarball is extracted as it lies (Debian's package is what vouches for it).
ExternalProject_Add(newlib
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E rm -rf <SOURCE_DIR>
    COMMAND ${CMAKE_COMMAND} -E make_directory <SOURCE_DIR>
    COMMAND tar -xf ${NEWLIB_TARBALL} --strip-components=1 -C <SOURCE_DIR>
  PREFIX ${CMAKE_BINARY_DIR}/newlib
  STAMP_DIR ${CMAKE_BINARY_DIR}/newlib/stamp
  DOWNLOAD_DIR ${CMAKE_BINARY_DIR}/newlib/download
  TMP_DIR ${CMAKE_BINARY_DIR}/newlib/tmp
  SOURCE_DIR ${NEWLIB_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/newlib/obj
  INSTALL_DIR ${CMAKE_BINARY_DIR}/newlib/install
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --target=mipsel-elf --prefix=<INSTALL_DIR>
    CC_FOR_TARGET=${cross_prefix}gcc AR_FOR_TARGET=${cross_prefix}ar
    RANLIB_FOR_TARGET=${cross_prefix}ranlib AS_FOR_TARGET=${cross_prefix}as
    LD_FOR_TARGET=${cross_prefix}ld NM_FOR_TARGET=${cross_prefix}nm
    "CFLAGS_FOR_TARGET=${newlib_cflags}"
    --disable-multilib --disable-newlib-supplied-syscalls --disable-libgloss
    --enable-newlib-long-time_t --enable-newlib-io-c99-formats --enable-newlib-io-long-long
  BUILD_COMMAND make -j${newlib_jobs} all-target-newlib
  INSTALL_COMMAND make install-target-newlib
  BUILD_BYPRODUCTS ${NEWLIB_PREFIX}/lib/libc.a ${NEWLIB_PREFIX}/lib/libm.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY ${NEWLIB_PREFIX}/include)
add_library(newlib_headers INTERFACE)
# The compiler's folder by -idirafter: CMake leaves out an -isystem of a folder
# that the compiler searches by default.
target_compile_options(newlib_headers INTERFACE -nostdinc -idirafter ${DEVKIT_GCC_INCLUDE_DIR}
                       ${DEVKIT_NOT_LINUX_FLAGS})
target_include_directories(newlib_headers SYSTEM INTERFACE ${NEWLIB_PREFIX}/include)
add_dependencies(newlib_headers newlib)
foreach(lib c m)
  add_library(newlib_${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(newlib_${lib} PROPERTIES IMPORTED_LOCATION ${NEWLIB_PREFIX}/lib/lib${lib}.a)
  add_dependencies(newlib_${lib} newlib)
endforeach()
