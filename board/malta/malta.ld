/* SPDX-License-Identifier: Apache-2.0 */
/* Programs on QEMU's Malta board: linked at 0x80100000 in KSEG0, clear of the
   exception vectors at 0x80000000 and of the low pages that the loader writes. */
OUTPUT_ARCH(mips)
ENTRY(_start)

STACK_SIZE = 64K;

PHDRS {
    text PT_LOAD FLAGS(5); /* read, execute */
    data PT_LOAD FLAGS(6); /* read, write */
}

SECTIONS {
    . = 0x80100000;

    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    } :text

    .rodata : {
        *(.rodata .rodata.*)
        KEEP(*(.note.gnu.build-id))
    } :text

    .init_array : {
        PROVIDE_HIDDEN(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        PROVIDE_HIDDEN(__init_array_end = .);
    } :text

    . = ALIGN(16);
    .data : {
        *(.data .data.*)
        *(.sdata .sdata.*)
    } :data

    .bss (NOLOAD) : ALIGN(8) {
        __bss_start = .;
        *(.sbss .sbss.*)
        *(.scommon)
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(8);
        __bss_end = .;
    } :data

    .stack (NOLOAD) : ALIGN(16) {
        . += STACK_SIZE;
        __stack_top = .;
    } :data

    /DISCARD/ : {
        *(.comment)
        *(.pdr)
        *(.note.GNU-stack)
        *(.eh_frame)
    }
}
