# SPDX-License-Identifier: Apache-2.0
# The flags of everything this build makes for the bare boards, beyond the target
# that cmake/toolchains/bare-metal.cmake names: freestanding code without a
# small-data section, C++ without its run time, programs linked without the
# compiler's Linux start files and libraries (the board layer and newlib bring
# what they need). Carried by the target board_code, which the target code links
# (target_headers, board_headers), and written by board_kit into the installed
# kit's specs and toolchain files (DEVKIT_BOARD_FLAGS, _CXX_FLAGS, _LINK_FLAGS,
# target included, and the include folders), so that programs built from the kit
# are built alike: hosted there, since the kit has a C library.
if(NOT DEFINED BOARD_TARGET_FLAGS OR NOT DEFINED BOARD_TARGET_LINK_FLAGS)
  message(FATAL_ERROR "The bare-metal build takes cmake/toolchains/bare-metal.cmake (a board's preset).")
endif()

set(devkit_board_code_flags -ffreestanding -G0)
# Every board program drops what nothing reaches: a program pays only for what it
# uses of the board layer and the C library, which are built with a section for
# each function and object (board_sections; newlib in cmake/newlib.cmake).
set(devkit_board_link_flags -nostdlib -Wl,--gc-sections)
add_library(board_code INTERFACE)
target_compile_options(board_code INTERFACE ${devkit_board_code_flags}
                       "$<$<COMPILE_LANGUAGE:CXX>:${DEVKIT_NO_CXX_RUNTIME_FLAGS}>")
target_link_options(board_code INTERFACE ${devkit_board_link_flags})
add_library(board_sections INTERFACE)
target_compile_options(board_sections INTERFACE -ffunction-sections -fdata-sections)

include(newlib)
include(libstdcxx)

string(JOIN " " DEVKIT_BOARD_FLAGS ${BOARD_TARGET_FLAGS} -G0 ${DEVKIT_NOT_LINUX_FLAGS})
string(JOIN " " DEVKIT_BOARD_CXX_FLAGS ${DEVKIT_NO_CXX_RUNTIME_FLAGS})
string(JOIN " " DEVKIT_BOARD_LINK_FLAGS ${devkit_board_link_flags} ${BOARD_TARGET_LINK_FLAGS})

# The C++ library's headers, built for the board (cmake/libstdcxx.cmake), ahead of
# the C library's in a C++ program; below the kit's include folder (KIT/include).
# Unless -nostdinc++ asks for none, as the compiler's own C++ folders go.
set(DEVKIT_CXX_INCLUDE_SUBDIRS ${LIBSTDCXX_INCLUDE_SUBDIRS})
file(REAL_PATH "${DEVKIT_GCC_INCLUDE_DIR}" DEVKIT_GCC_INCLUDE_DIR)
