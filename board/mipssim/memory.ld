/* SPDX-License-Identifier: Apache-2.0 */
/* QEMU's MIPSsim machine, seen through KSEG0 from 0x80000000: the 16 MiB of RAM
   that run.sh gives it (-m 16). The exception vectors take the first 0x200 bytes,
   and programs start on the next page, at 0x80001000.
   The sections are every board's (board/common/cpu/sections.ld). */
MEMORY {
    ram (rwx) : ORIGIN = 0x80001000, LENGTH = 16M - 4K
}
