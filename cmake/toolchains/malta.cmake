# Bare-metal MIPS32r2 little-endian o32 for QEMU's Malta board: no C library, no C++
# run time, no position-independent code, no small-data section. The board layer
# (board/malta) brings the start-up code, the linker script and the run time.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_ASM_COMPILER mipsel-linux-gnu-gcc)
# The installed kit's specs file and toolchain file are made from these same lists.
set(DEVKIT_MALTA_FLAGS "-march=mips32r2 -EL -mabi=32 -mhard-float -ffreestanding -mno-abicalls -fno-pic -G0")
set(DEVKIT_MALTA_CXX_FLAGS "-fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(DEVKIT_MALTA_LINK_FLAGS "-nostdlib -static -no-pie")
set(CMAKE_C_FLAGS_INIT "${DEVKIT_MALTA_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${DEVKIT_MALTA_FLAGS} ${DEVKIT_MALTA_CXX_FLAGS}")
set(CMAKE_ASM_FLAGS_INIT "${DEVKIT_MALTA_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DEVKIT_MALTA_LINK_FLAGS}")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(DEVKIT_BARE_METAL ON CACHE BOOL "Build for the bare board" FORCE)
