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

    /* C and C++ code expects its zero-initialised data to be zero. .bss is
       never empty: it holds the exception entry's own stack. */
    la      $t0, __bss_start
    la      $t1, __bss_end
1:  addiu   $t0, $t0, 4
    bne     $t0, $t1, 1b
    sw      $zero, -4($t0)

    /* The stack, with o32's home slots of the callee's arguments below its top. */
    lui     $sp, %hi(__stack_top - 16)
    j       board_start             /* does not return */
    addiu   $sp, $sp, %lo(__stack_top - 16)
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
