# SPDX-License-Identifier: Apache-2.0
# The board's C library: newlib's libc and libm, built once per build tree from the
# tarball of Debian's newlib-source package with the board's compiler and flags,
# and reused by later builds. Everything it writes lies in build/.../newlib.
# Built twice: the full library and the small "nano" one. Defines the imported
# targets newlib_c, newlib_m, newlib_nano_c and newlib_nano_m, the targets
# newlib_headers and newlib_nano_headers (the include folders of each),
# NEWLIB_PREFIX, NEWLIB_NANO_PREFIX, NEWLIB_NANO_INCLUDE_DIR (the nano build's
# newlib.h) and NEWLIB_TARBALL (for its licence files). The tarball is the cache
# setting DEVKIT_NEWLIB_TARBALL, the cross tools those of cmake/cross-tools.cmake.
include(ExternalProject)
include(cross-tools)
include(source-tarball)

devkit_source_tarball(DEVKIT_NEWLIB_TARBALL /usr/src/newlib/newlib-*.tar.* newlib-source)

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

set(NEWLIB_TARBALL ${DEVKIT_NEWLIB_TARBALL})
get_filename_component(newlib_release ${NEWLIB_TARBALL} NAME) # newlib-3.3.0.tar.xz
string(REGEX REPLACE "\\.tar\\..*$" "" newlib_release "${newlib_release}")

# newlib_build(NAME OPTIMIZE OPTIONS...): newlib configured with the board's
# options and OPTIONS, built with OPTIMIZE, in build/.../NAME, its libraries and headers installed in
# build/.../NAME/install/mipsel-elf. Built with a section for each function and
# object, so that a program links only what it reaches. The trees' paths are
# mapped away, as reproducible builds do: the assertion texts of its sources
# name the file below the tree, not the build machine's folders. HAVE_ASSERT_FUNC
# is newlib's setting for a system that reports a failed assertion itself: the
# board layer does, without stdio (board/common/system/assert_report.cpp).
# REENTRANT_SYSCALLS_PROVIDED, beside the MISSING_SYSCALL_NAMES that newlib sets
# for the target, is its setting for a system whose calls take no reentrancy
# structure: newlib's _write_r and the others become the board's write and the
# others themselves (its <reent.h>), instead of a wrapper each around them. A
# board program runs one program: errno is the one reentrancy structure's.
function(newlib_build name optimize)
  set(top ${CMAKE_BINARY_DIR}/${name})
  string(JOIN " " cflags ${BOARD_TARGET_FLAGS} ${optimize} -ffunction-sections -fdata-sections
         -ffile-prefix-map=${top}/=${newlib_release}/ -DHAVE_ASSERT_FUNC -DREENTRANT_SYSCALLS_PROVIDED
         -nostdinc -isystem ${DEVKIT_GCC_INCLUDE_DIR} ${DEVKIT_NOT_LINUX_FLAGS})
  set(prefix ${top}/install/mipsel-elf)
  # The tarball is extracted as it lies (Debian's package is what vouches for it).
  ExternalProject_Add(${name}
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} -E rm -rf <SOURCE_DIR>
      COMMAND ${CMAKE_COMMAND} -E make_directory <SOURCE_DIR>
      COMMAND tar -xf ${NEWLIB_TARBALL} --strip-components=1 -C <SOURCE_DIR>
    PREFIX ${top}
    STAMP_DIR ${top}/stamp
    DOWNLOAD_DIR ${top}/download
    TMP_DIR ${top}/tmp
    SOURCE_DIR ${top}/source
    BINARY_DIR ${top}/obj
    INSTALL_DIR ${top}/install
    # A fresh target tree each time: its configure refuses flags changed since.
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E rm -rf <BINARY_DIR>/mipsel-elf
      COMMAND <SOURCE_DIR>/configure --target=mipsel-elf --prefix=<INSTALL_DIR>
      CC_FOR_TARGET=${CMAKE_C_COMPILER} AR_FOR_TARGET=${CMAKE_AR}
      RANLIB_FOR_TARGET=${CMAKE_RANLIB} AS_FOR_TARGET=${DEVKIT_TARGET_AS}
      LD_FOR_TARGET=${DEVKIT_TARGET_LD} NM_FOR_TARGET=${CMAKE_NM}
      "CFLAGS_FOR_TARGET=${cflags}"
      --disable-multilib --disable-newlib-supplied-syscalls --disable-libgloss
      --enable-newlib-long-time_t ${ARGN}
    BUILD_COMMAND make -j${newlib_jobs} all-target-newlib
    INSTALL_COMMAND make install-target-newlib
    BUILD_BYPRODUCTS ${prefix}/lib/libc.a ${prefix}/lib/libm.a
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  file(MAKE_DIRECTORY ${prefix}/include)
  foreach(lib c m)
    add_library(${name}_${lib} STATIC IMPORTED GLOBAL)
    set_target_properties(${name}_${lib} PROPERTIES IMPORTED_LOCATION ${prefix}/lib/lib${lib}.a)
    add_dependencies(${name}_${lib} ${name})
  endforeach()
  set(${name}_prefix ${prefix} PARENT_SCOPE)
endfunction()

# Both are built for size: on a small board a program's footprint counts first.
# The full library, with C99's and long long's formats.
newlib_build(newlib -Os --enable-newlib-io-c99-formats --enable-newlib-io-long-long)
set(NEWLIB_PREFIX ${newlib_prefix})
# The small one, as newlib's "nano" configuration: a small malloc and formatter
# (floating point opt-in, no long long or C99 formats), the small reentrancy
# structure, exit without atexit's table unless a program uses atexit.
newlib_build(newlib_nano -Os --enable-newlib-nano-malloc --enable-newlib-nano-formatted-io
  --enable-newlib-reent-small --disable-newlib-fvwrite-in-streamio --disable-newlib-fseek-optimization
  --disable-newlib-wide-orient --enable-lite-exit --enable-newlib-global-atexit
  --disable-newlib-unbuf-stream-opt)
set(NEWLIB_NANO_PREFIX ${newlib_nano_prefix})

# The headers of each: the nano build's differ from the full one's in newlib.h
# alone (the test newlib.nano_headers checks it), which its include folder puts
# first.
add_library(newlib_headers INTERFACE)
# The compiler's folder by -idirafter: CMake leaves out an -isystem of a folder
# that the compiler searches by default.
target_compile_options(newlib_headers INTERFACE -nostdinc -idirafter ${DEVKIT_GCC_INCLUDE_DIR}
                       ${DEVKIT_NOT_LINUX_FLAGS})
target_include_directories(newlib_headers SYSTEM INTERFACE ${NEWLIB_PREFIX}/include)
add_dependencies(newlib_headers newlib)
set(NEWLIB_NANO_INCLUDE_DIR ${CMAKE_BINARY_DIR}/newlib_nano/include-first)
file(MAKE_DIRECTORY ${NEWLIB_NANO_INCLUDE_DIR})
add_custom_command(OUTPUT ${NEWLIB_NANO_INCLUDE_DIR}/newlib.h
  COMMAND ${CMAKE_COMMAND} -E copy ${NEWLIB_NANO_PREFIX}/include/newlib.h ${NEWLIB_NANO_INCLUDE_DIR}/newlib.h
  DEPENDS newlib_nano)
add_custom_target(newlib_nano_header DEPENDS ${NEWLIB_NANO_INCLUDE_DIR}/newlib.h)
add_library(newlib_nano_headers INTERFACE)
target_compile_options(newlib_nano_headers INTERFACE -nostdinc -idirafter ${DEVKIT_GCC_INCLUDE_DIR}
                       ${DEVKIT_NOT_LINUX_FLAGS})
target_include_directories(newlib_nano_headers SYSTEM INTERFACE ${NEWLIB_NANO_INCLUDE_DIR}
                           ${NEWLIB_PREFIX}/include)
add_dependencies(newlib_nano_headers newlib newlib_nano_header)
