# SPDX-License-Identifier: Apache-2.0
# Bare-metal MIPS32r2 little-endian o32 for every board of board/ (QEMU's Malta and
# MIPSsim machines), with Debian's mipsel-linux-gnu compiler: hard float, code that
# is not position-independent and is linked statically (there is no loader). What
# else the boards' code is built with (freestanding, no C library, no C++ run time)
# is the project's, in cmake/board-flags.cmake; each board's layer (board/BOARD)
# brings its devices, memory map and run command.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mipsel-linux-gnu-gcc)
# Also written into the installed kit's specs and toolchain files.
set(BOARD_TARGET_FLAGS "-march=mips32r2 -EL -mabi=32 -mhard-float -mno-abicalls -fno-pic")
set(BOARD_TARGET_LINK_FLAGS "-static -no-pie")
set(CMAKE_C_FLAGS_INIT "${BOARD_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${BOARD_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${BOARD_TARGET_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${BOARD_TARGET_LINK_FLAGS}")
# GNU ld's group of archives searched again until nothing is missing, for
# $<LINK_GROUP:RESCAN,...>: CMake's platform files define it for Linux, not for
# a bare board.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_GROUP_USING_RESCAN "LINKER:--start-group" "LINKER:--end-group")
  set(CMAKE_${lang}_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)
endforeach()
# No C library to link a test program against: the compiler checks build archives.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
