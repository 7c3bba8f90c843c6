# SPDX-License-Identifier: Apache-2.0
# The flags of everything this build makes for the bare Malta board, beyond the
# target that cmake/toolchains/malta.cmake names: freestanding code without a
# small-data section, C++ without its run time, programs linked without the C
# library (the board layer brings what they need). Applied here to the whole
# bare-metal build, and written by board/malta into the installed kit's specs and
# toolchain files (DEVKIT_MALTA_FLAGS, _CXX_FLAGS, _LINK_FLAGS, target included),
# so that programs built from the kit are built the same.
if(NOT DEFINED MALTA_TARGET_FLAGS OR NOT DEFINED MALTA_TARGET_LINK_FLAGS)
  message(FATAL_ERROR "The bare-metal build takes cmake/toolchains/malta.cmake (preset malta).")
endif()

set(DEVKIT_MALTA_BOARD_FLAGS -ffreestanding -G0)
set(DEVKIT_MALTA_BOARD_LINK_FLAGS -nostdlib)
add_compile_options(${DEVKIT_MALTA_BOARD_FLAGS}
                    "$<$<COMPILE_LANGUAGE:CXX>:${DEVKIT_NO_CXX_RUNTIME_FLAGS}>")
add_link_options(${DEVKIT_MALTA_BOARD_LINK_FLAGS})

string(JOIN " " DEVKIT_MALTA_FLAGS ${MALTA_TARGET_FLAGS} ${DEVKIT_MALTA_BOARD_FLAGS})
string(JOIN " " DEVKIT_MALTA_CXX_FLAGS ${DEVKIT_NO_CXX_RUNTIME_FLAGS})
string(JOIN " " DEVKIT_MALTA_LINK_FLAGS ${DEVKIT_MALTA_BOARD_LINK_FLAGS} ${MALTA_TARGET_LINK_FLAGS})
