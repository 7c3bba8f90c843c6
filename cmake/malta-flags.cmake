# SPDX-License-Identifier: Apache-2.0
# The flags of everything this build makes for the bare Malta board, beyond the
# target that cmake/toolchains/malta.cmake names: freestanding code without a
# small-data section, C++ without its run time, programs linked without the
# compiler's Linux start files and libraries (the board layer and newlib bring
# what they need). Applied here to the whole bare-metal build, and written by
# board/malta into the installed kit's specs and toolchain files
# (DEVKIT_MALTA_FLAGS, _CXX_FLAGS, _LINK_FLAGS, target included, and the include
# folders), so that programs built from the kit are built alike: hosted there,
# since the kit has a C library.
if(NOT DEFINED MALTA_TARGET_FLAGS OR NOT DEFINED MALTA_TARGET_LINK_FLAGS)
  message(FATAL_ERROR "The bare-metal build takes cmake/toolchains/malta.cmake (preset malta).")
endif()

set(DEVKIT_MALTA_BOARD_FLAGS -ffreestanding -G0)
# Every board program drops what nothing reaches: a program pays only for what it
# uses of the board layer and the C library, which are built with a section for
# each function and object (board_sections; newlib in cmake/newlib.cmake).
set(DEVKIT_MALTA_BOARD_LINK_FLAGS -nostdlib -Wl,--gc-sections)
add_library(board_sections INTERFACE)
target_compile_options(board_sections INTERFACE -ffunction-sections -fdata-sections)
add_compile_options(${DEVKIT_MALTA_BOARD_FLAGS}
                    "$<$<COMPILE_LANGUAGE:CXX>:${DEVKIT_NO_CXX_RUNTIME_FLAGS}>")
add_link_options(${DEVKIT_MALTA_BOARD_LINK_FLAGS})

include(newlib)
include(libstdcxx)

string(JOIN " " DEVKIT_MALTA_FLAGS ${MALTA_TARGET_FLAGS} -G0 ${DEVKIT_NOT_LINUX_FLAGS})
string(JOIN " " DEVKIT_MALTA_CXX_FLAGS ${DEVKIT_NO_CXX_RUNTIME_FLAGS})
string(JOIN " " DEVKIT_MALTA_LINK_FLAGS ${DEVKIT_MALTA_BOARD_LINK_FLAGS} ${MALTA_TARGET_LINK_FLAGS})

# The C++ library's headers, built for the board (cmake/libstdcxx.cmake), ahead of
# the C library's in a C++ program; below the kit's include folder (KIT/include).
# Unless -nostdinc++ asks for none, as the compiler's own C++ folders go.
set(DEVKIT_CXX_INCLUDE_SUBDIRS ${LIBSTDCXX_INCLUDE_SUBDIRS})
file(REAL_PATH "${DEVKIT_GCC_INCLUDE_DIR}" DEVKIT_GCC_INCLUDE_DIR)
