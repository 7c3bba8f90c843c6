/* SPDX-License-Identifier: Apache-2.0 */
/* Programs on QEMU's MIPSsim machine with 16 MiB of RAM (run.sh gives -m 16),
   seen through KSEG0 from 0x80000000. The exception vectors take the first
   0x200 bytes, and the program starts on the next page, at 0x80001000; the
   stack is at the top of RAM, and the heap lies between the end of .bss and the
   lowest address the stack may reach. */
OUTPUT_ARCH(mips)
ENTRY(_start)

MEMORY {
    ram (rwx) : ORIGIN = 0x80001000, LENGTH = 16M - 4K
}

STACK_SIZE = 64K;

PHDRS {
    text PT_LOAD FLAGS(5); /* read, execute */
    data PT_LOAD FLAGS(6); /* read, write */
}

SECTIONS {
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    } >ram :text

    .rodata : {
        *(.rodata .rodata.*)
        KEEP(*(.note.gnu.build-id))
    } >ram :text

    .init_array : {
        PROVIDE_HIDDEN(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        PROVIDE_HIDDEN(__init_array_end = .);
    } >ram :text

    . = ALIGN(16);
    .data : {
        *(.data .data.*)
        *(.sdata .sdata.*)
    } >ram :data

    .bss (NOLOAD) : ALIGN(8) {
        __bss_start = .;
        *(.sbss .sbss.*)
        *(.scommon)
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(8);
        __bss_end = .;
    } >ram :data

    __heap_start = ALIGN(16);
    __stack_top = ORIGIN(ram) + LENGTH(ram);
    __heap_end = __stack_top - STACK_SIZE;
    ASSERT(__heap_start <= __heap_end, "the program leaves no room for the stack")

    /DISCARD/ : {
        *(.comment)
        *(.pdr)
        *(.note.GNU-stack)
        *(.eh_frame)
    }
}
