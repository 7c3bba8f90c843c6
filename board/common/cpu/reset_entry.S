/* SPDX-License-Identifier: Apache-2.0 */
/* Entry from the loader: kernel mode, boot exception vectors (Status.BEV). Sets
   Status and Cause, Count, $gp, the stack (at first the top of its RAM seen
   through KSEG0) and a zeroed .bss, then goes on in C++ at board_start
   (c_runtime_init.cpp). */
    .section .text.start, "ax", @progbits
    .set noreorder
    .globl _start
    .type _start, @function
    .ent _start
_start:
    /* Every interrupt masked, the boot vectors kept until board_start installs
       ours, the FPU on with 32-bit registers (FR = 0). */
    li      $t0, 0x20400000         /* Status: CU1 | BEV */
    mtc0    $t0, $12
    mtc0    $zero, $13              /* Cause: Count runs (DC = 0), one vector (IV = 0) */
    mtc0    $zero, $9               /* Count: the program's time runs from 0 */
    ehb

    /* Newlib's small data (_impure_ptr among it) is reached from $gp. */
    la      $gp, _gp
    la      $sp, __stack_top
    addiu   $sp, $sp, -16           /* o32: the callee may store its arguments here */

    /* C and C++ code expects its zero-initialised data to be zero. */
    la      $t0, __bss_start
    la      $t1, __bss_end
1:  beq     $t0, $t1, 2f
    nop
    sw      $zero, 0($t0)
    b       1b
    addiu   $t0, $t0, 4

2:  jal     board_start             /* does not return */
    nop
3:  b       3b
    nop
    .end _start
    .size _start, . - _start

/* board_run_on_stack(top, function): the stack pointer to top (with the o32 home
   slots of the callee's arguments below it), then function, which never returns. */
    .text
    .globl board_run_on_stack
    .type board_run_on_stack, @function
    .ent board_run_on_stack
board_run_on_stack:
    jr      $a1
    addiu   $sp, $a0, -16
    .end board_run_on_stack
    .size board_run_on_stack, . - board_run_on_stack
