/* SPDX-License-Identifier: Apache-2.0 */
/* QEMU's Malta board, seen through KSEG0 from 0x80000000: the 128 MiB of RAM that
   run.sh gives it (-m 128). Programs start at 0x80100000, clear of the exception
   vectors at 0x80000000 and of the low pages that the loader writes.
   The sections are every board's (board/common/cpu/sections.ld). */
MEMORY {
    ram (rwx) : ORIGIN = 0x80100000, LENGTH = 128M - 1M
}
