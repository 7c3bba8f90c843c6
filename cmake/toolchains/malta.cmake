# SPDX-License-Identifier: Apache-2.0
# Bare-metal MIPS32r2 little-endian o32 for QEMU's Malta board, with Debian's
# mipsel-linux-gnu compiler: hard float, code that is not position-independent and
# is linked statically (there is no loader). What else the board's code is built
# with (freestanding, no C library, no C++ run time) is the project's, in
# cmake/malta-flags.cmake; the board layer (board/malta) brings the start-up code,
# the linker script and the run time.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mipsel-linux-gnu-gcc)
# Also written into the installed kit's specs and toolchain files.
set(MALTA_TARGET_FLAGS "-march=mips32r2 -EL -mabi=32 -mhard-float -mno-abicalls -fno-pic")
set(MALTA_TARGET_LINK_FLAGS "-static -no-pie")
set(CMAKE_C_FLAGS_INIT "${MALTA_TARGET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${MALTA_TARGET_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${MALTA_TARGET_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${MALTA_TARGET_LINK_FLAGS}")
# No C library to link a test program against: the compiler checks build archives.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
