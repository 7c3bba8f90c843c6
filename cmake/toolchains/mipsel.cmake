# SPDX-License-Identifier: Apache-2.0
# MIPS32r2 little-endian o32 Linux user space, for running the target's tests under
# qemu-mipsel. Debian's compiler defaults to PIE: static programs need -no-pie.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(mips_flags "-march=mips32r2 -EL -mabi=32 -mhard-float")
set(CMAKE_C_FLAGS_INIT "${mips_flags}")
set(CMAKE_CXX_FLAGS_INIT "${mips_flags}")
set(CMAKE_ASM_FLAGS_INIT "${mips_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel)
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
