/* SPDX-License-Identifier: Apache-2.0 */
/* board_idle(mask): opens the interrupt level given by mask (Status IE and IM, as
   spln returns them) and waits for an interrupt, with no window in which one is
   missed. It is called with interrupts masked. An interrupt taken from
   board_idle_open up to the wait returns to board_idle_done
   (exception_dispatch.cpp): the wait it came before is over already. */
    .text
    .set noreorder
    .globl board_idle
    .globl board_idle_open
    .globl board_idle_done
    .type board_idle, @function
    .ent board_idle
board_idle:
    mfc0    $t0, $12
    li      $t1, 0xffff00fe         /* all but IM and IE */
    and     $t0, $t0, $t1
    andi    $a0, $a0, 0xff01
    or      $t0, $t0, $a0
    mtc0    $t0, $12                /* interrupts open once this takes effect */
board_idle_open:
    ehb
    wait
board_idle_done:
    jr      $ra
    nop
    .end board_idle
    .size board_idle, . - board_idle
