/* SPDX-License-Identifier: Apache-2.0 */
/* The sections of a program on every board, after the board's memory.ld, which
   gives its RAM as the MEMORY region "ram": the program from the region's start
   (clear of the exception vectors and of what the loader writes), the stack at
   its top, and the heap between the end of .bss and the stack's lowest address.
   board_layer joins the two into the board's BOARD.ld, as the kit installs it. */
OUTPUT_ARCH(mips)
ENTRY(_start)

/* The stack: the top __stack_size bytes of RAM, a link-time setting
   (-Wl,--defsym=__stack_size=BYTES, a multiple of 8 KiB). The start-up maps it
   through the TLB just below __stack_mapped_top, with nothing mapped below it:
   a stack that overruns faults there, before it reaches the heap. */
PROVIDE(__stack_size = 64K);
__stack_mapped_top = 0xe0000000;
__stack_mapped_bottom = __stack_mapped_top - __stack_size;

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

    /* The board the program is for, which the run command reads. */
    .note.devkit.board : {
        KEEP(*(.note.devkit.board))
    } >ram :text

    .init_array : {
        PROVIDE_HIDDEN(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        PROVIDE_HIDDEN(__init_array_end = .);
    } >ram :text

    .fini_array : {
        PROVIDE_HIDDEN(__fini_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*)))
        KEEP(*(.fini_array))
        PROVIDE_HIDDEN(__fini_array_end = .);
    } >ram :text

    .data : ALIGN(16) {
        *(.data .data.*)
    } >ram :data

    /* Small data, reached from $gp (newlib's is built with the compiler's default
       -G 8; the board's own code with -G0): _gp lies 0x7ff0 past its start, so
       that signed 16-bit offsets reach 64 KiB of .sdata and .sbss. */
    .sdata : ALIGN(16) {
        _gp = . + 0x7ff0;
        *(.lit8)
        *(.lit4)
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

    __heap_start = ALIGN(__bss_end, 16);
    __stack_top = ORIGIN(ram) + LENGTH(ram);
    __heap_end = __stack_top - __stack_size;
    ASSERT(__stack_size >= 8K && __stack_size % 8K == 0, "the stack's size (__stack_size) is not a multiple of 8 KiB")
    /* The start-up maps the stack with a TLB entry for each base-4 digit of its
       size in 8 KiB pairs of pages (stack_map.cpp); the 24Kf has 16 entries. */
    ASSERT(((__stack_size >> 13) & 3) + ((__stack_size >> 15) & 3) + ((__stack_size >> 17) & 3) +
           ((__stack_size >> 19) & 3) + ((__stack_size >> 21) & 3) + ((__stack_size >> 23) & 3) +
           (__stack_size >> 25) <= 16,
           "the stack's size (__stack_size) needs more TLB entries than the 24Kf has: make it a multiple of a larger power of two")
    ASSERT(__heap_start <= __heap_end, "the program leaves no room for its stack")

    /DISCARD/ : {
        *(.comment)
        *(.pdr)
        *(.note.GNU-stack)
        *(.eh_frame)
        /* Left empty by a static link (R_MIPS_NONE only): nothing loads it. */
        *(.rel.dyn)
    }
}
