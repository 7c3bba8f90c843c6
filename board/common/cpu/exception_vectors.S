/* SPDX-License-Identifier: Apache-2.0 */
/* Exception and interrupt entry. The vectors (the TLB refill vector and the
   general one) jump here (c_runtime_init.cpp writes them), where the registers that
   C code may clobber are saved in a struct board_frame on the current stack, the
   C++ handler (board_exception, exception_dispatch.cpp) runs with that frame as
   its argument, and everything is put back for
   the return with eret. Handlers run with Status.EXL set: no interrupt nests. */
#include "board/frame.h"

    .bss
    .balign 8
    .globl board_overrun_sp
board_overrun_sp:
    .space  4
    .balign 8
board_fault_stack:
    .space  1024
board_fault_stack_top:

    .text
    .set noreorder
    .set noat

    .globl board_exception_entry
    .type board_exception_entry, @function
    .ent board_exception_entry
board_exception_entry:
    /* A stack pointer in the guard below the mapped stack (from 0xc0000000 up to
       its lowest address plus a frame) is a stack overrun: saving the frame there
       would miss the TLB again, so this exception runs on a stack of its own, and
       board_exception reports it. Before the stack is mapped the stack pointer
       lies in KSEG0, below 0xc0000000. */
    lui     $k0, 0xc000
    subu    $k0, $sp, $k0           /* unsigned: above 0xc0000000 by this much */
    la      $k1, __stack_mapped_bottom + FRAME_SIZE - 0xc0000000
    sltu    $k0, $k0, $k1
    beqz    $k0, 1f
    lui     $k1, %hi(board_overrun_sp)
    sw      $sp, %lo(board_overrun_sp)($k1)
    la      $sp, board_fault_stack_top
1:
    addiu   $sp, $sp, -FRAME_SIZE
    sw      $at, FRAME_AT($sp)
    sw      $v0, FRAME_V0+0($sp)
    sw      $v1, FRAME_V0+4($sp)
    sw      $a0, FRAME_A0+0($sp)
    sw      $a1, FRAME_A0+4($sp)
    sw      $a2, FRAME_A0+8($sp)
    sw      $a3, FRAME_A0+12($sp)
    sw      $t0, FRAME_T0+0($sp)
    sw      $t1, FRAME_T0+4($sp)
    sw      $t2, FRAME_T0+8($sp)
    sw      $t3, FRAME_T0+12($sp)
    sw      $t4, FRAME_T0+16($sp)
    sw      $t5, FRAME_T0+20($sp)
    sw      $t6, FRAME_T0+24($sp)
    sw      $t7, FRAME_T0+28($sp)
    sw      $t8, FRAME_T8+0($sp)
    sw      $t9, FRAME_T8+4($sp)
    sw      $ra, FRAME_RA($sp)
    mfhi    $k0
    sw      $k0, FRAME_HI($sp)
    mflo    $k0
    sw      $k0, FRAME_LO($sp)
    mfc0    $k0, $14                /* EPC */
    sw      $k0, FRAME_EPC($sp)
    mfc0    $k0, $12                /* Status, with EXL set */
    sw      $k0, FRAME_STATUS($sp)
    mfc0    $k0, $13                /* Cause */
    sw      $k0, FRAME_CAUSE($sp)
    mfc0    $k0, $8                 /* BadVAddr */
    sw      $k0, FRAME_BADVADDR($sp)

    /* The caller-saved half of the FPU: with FR = 0 each sdc1 stores a pair. */
    cfc1    $k0, $31
    sw      $k0, FRAME_FCSR($sp)
    sdc1    $f0, FRAME_FPR+0($sp)
    sdc1    $f2, FRAME_FPR+8($sp)
    sdc1    $f4, FRAME_FPR+16($sp)
    sdc1    $f6, FRAME_FPR+24($sp)
    sdc1    $f8, FRAME_FPR+32($sp)
    sdc1    $f10, FRAME_FPR+40($sp)
    sdc1    $f12, FRAME_FPR+48($sp)
    sdc1    $f14, FRAME_FPR+56($sp)
    sdc1    $f16, FRAME_FPR+64($sp)
    sdc1    $f18, FRAME_FPR+72($sp)

    jal     board_exception
    move    $a0, $sp

    ldc1    $f0, FRAME_FPR+0($sp)
    ldc1    $f2, FRAME_FPR+8($sp)
    ldc1    $f4, FRAME_FPR+16($sp)
    ldc1    $f6, FRAME_FPR+24($sp)
    ldc1    $f8, FRAME_FPR+32($sp)
    ldc1    $f10, FRAME_FPR+40($sp)
    ldc1    $f12, FRAME_FPR+48($sp)
    ldc1    $f14, FRAME_FPR+56($sp)
    ldc1    $f16, FRAME_FPR+64($sp)
    ldc1    $f18, FRAME_FPR+72($sp)
    lw      $k0, FRAME_FCSR($sp)
    ctc1    $k0, $31

    lw      $k0, FRAME_HI($sp)
    mthi    $k0
    lw      $k0, FRAME_LO($sp)
    mtlo    $k0
    /* The interrupted code's level comes back whatever the handler did with
       spln/splx; EXL stays set until eret. */
    lw      $k0, FRAME_STATUS($sp)
    mtc0    $k0, $12
    lw      $k0, FRAME_EPC($sp)
    mtc0    $k0, $14

    lw      $at, FRAME_AT($sp)
    lw      $v0, FRAME_V0+0($sp)
    lw      $v1, FRAME_V0+4($sp)
    lw      $a0, FRAME_A0+0($sp)
    lw      $a1, FRAME_A0+4($sp)
    lw      $a2, FRAME_A0+8($sp)
    lw      $a3, FRAME_A0+12($sp)
    lw      $t0, FRAME_T0+0($sp)
    lw      $t1, FRAME_T0+4($sp)
    lw      $t2, FRAME_T0+8($sp)
    lw      $t3, FRAME_T0+12($sp)
    lw      $t4, FRAME_T0+16($sp)
    lw      $t5, FRAME_T0+20($sp)
    lw      $t6, FRAME_T0+24($sp)
    lw      $t7, FRAME_T0+28($sp)
    lw      $t8, FRAME_T8+0($sp)
    lw      $t9, FRAME_T8+4($sp)
    lw      $ra, FRAME_RA($sp)
    addiu   $sp, $sp, FRAME_SIZE
    ehb
    eret
    .end board_exception_entry
    .size board_exception_entry, . - board_exception_entry
