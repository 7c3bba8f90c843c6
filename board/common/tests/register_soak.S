/* SPDX-License-Identifier: Apache-2.0 */
/* register_soak(spins) fills every register that C code at interrupt level may
   clobber with a pattern of its own, spins, and returns how many of them changed.
   clobber_caller_saved() puts other values into all of them, as such code may. */
    .text
    .set noreorder
    .set noat
    .set oddspreg /* the odd registers, the upper halves of the pairs with FR = 0 */

#define PATTERN(n) (0x5a5a0000 + (n))

.macro expect reg, value
    li      $s2, \value
    beq     \reg, $s2, 9f
    nop
    addiu   $s1, $s1, 1
9:
.endm

.macro expect_fpr freg, value
    mfc1    $s3, \freg
    expect  $s3, \value
.endm

.macro fill_fpr freg, value
    li      $s3, \value
    mtc1    $s3, \freg
.endm

    .globl register_soak
    .type register_soak, @function
    .ent register_soak
register_soak:
    addiu   $sp, $sp, -24
    sw      $s0, 0($sp)
    sw      $s1, 4($sp)
    sw      $s2, 8($sp)
    sw      $s3, 12($sp)
    sw      $ra, 16($sp)
    move    $s0, $a0
    move    $s1, $zero

    fill_fpr $f0, PATTERN(100)
    fill_fpr $f1, PATTERN(101)
    fill_fpr $f2, PATTERN(102)
    fill_fpr $f3, PATTERN(103)
    fill_fpr $f4, PATTERN(104)
    fill_fpr $f5, PATTERN(105)
    fill_fpr $f6, PATTERN(106)
    fill_fpr $f7, PATTERN(107)
    fill_fpr $f8, PATTERN(108)
    fill_fpr $f9, PATTERN(109)
    fill_fpr $f10, PATTERN(110)
    fill_fpr $f11, PATTERN(111)
    fill_fpr $f12, PATTERN(112)
    fill_fpr $f13, PATTERN(113)
    fill_fpr $f14, PATTERN(114)
    fill_fpr $f15, PATTERN(115)
    fill_fpr $f16, PATTERN(116)
    fill_fpr $f17, PATTERN(117)
    fill_fpr $f18, PATTERN(118)
    fill_fpr $f19, PATTERN(119)
    li      $s3, 0x00000002         /* FCSR: round towards +infinity, no flags */
    ctc1    $s3, $31
    li      $s3, PATTERN(200)
    mthi    $s3
    li      $s3, PATTERN(201)
    mtlo    $s3
    li      $at, PATTERN(1)
    li      $v0, PATTERN(2)
    li      $v1, PATTERN(3)
    li      $a0, PATTERN(4)
    li      $a1, PATTERN(5)
    li      $a2, PATTERN(6)
    li      $a3, PATTERN(7)
    li      $t0, PATTERN(8)
    li      $t1, PATTERN(9)
    li      $t2, PATTERN(10)
    li      $t3, PATTERN(11)
    li      $t4, PATTERN(12)
    li      $t5, PATTERN(13)
    li      $t6, PATTERN(14)
    li      $t7, PATTERN(15)
    li      $t8, PATTERN(24)
    li      $t9, PATTERN(25)
    li      $ra, PATTERN(31)

1:  addiu   $s0, $s0, -1
    bnez    $s0, 1b
    nop

    expect  $at, PATTERN(1)
    expect  $v0, PATTERN(2)
    expect  $v1, PATTERN(3)
    expect  $a0, PATTERN(4)
    expect  $a1, PATTERN(5)
    expect  $a2, PATTERN(6)
    expect  $a3, PATTERN(7)
    expect  $t0, PATTERN(8)
    expect  $t1, PATTERN(9)
    expect  $t2, PATTERN(10)
    expect  $t3, PATTERN(11)
    expect  $t4, PATTERN(12)
    expect  $t5, PATTERN(13)
    expect  $t6, PATTERN(14)
    expect  $t7, PATTERN(15)
    expect  $t8, PATTERN(24)
    expect  $t9, PATTERN(25)
    expect  $ra, PATTERN(31)
    mfhi    $s3
    expect  $s3, PATTERN(200)
    mflo    $s3
    expect  $s3, PATTERN(201)
    cfc1    $s3, $31
    expect  $s3, 0x00000002
    expect_fpr $f0, PATTERN(100)
    expect_fpr $f1, PATTERN(101)
    expect_fpr $f2, PATTERN(102)
    expect_fpr $f3, PATTERN(103)
    expect_fpr $f4, PATTERN(104)
    expect_fpr $f5, PATTERN(105)
    expect_fpr $f6, PATTERN(106)
    expect_fpr $f7, PATTERN(107)
    expect_fpr $f8, PATTERN(108)
    expect_fpr $f9, PATTERN(109)
    expect_fpr $f10, PATTERN(110)
    expect_fpr $f11, PATTERN(111)
    expect_fpr $f12, PATTERN(112)
    expect_fpr $f13, PATTERN(113)
    expect_fpr $f14, PATTERN(114)
    expect_fpr $f15, PATTERN(115)
    expect_fpr $f16, PATTERN(116)
    expect_fpr $f17, PATTERN(117)
    expect_fpr $f18, PATTERN(118)
    expect_fpr $f19, PATTERN(119)
    ctc1    $zero, $31

    move    $v0, $s1
    lw      $s0, 0($sp)
    lw      $s1, 4($sp)
    lw      $s2, 8($sp)
    lw      $s3, 12($sp)
    lw      $ra, 16($sp)
    jr      $ra
    addiu   $sp, $sp, 24
    .end register_soak
    .size register_soak, . - register_soak

    .globl clobber_caller_saved
    .type clobber_caller_saved, @function
    .ent clobber_caller_saved
clobber_caller_saved:
    li      $at, -1
    li      $v0, -2
    li      $v1, -3
    li      $a0, -4
    li      $a1, -5
    li      $a2, -6
    li      $a3, -7
    li      $t0, -8
    li      $t1, -9
    li      $t2, -10
    li      $t3, -11
    li      $t4, -12
    li      $t5, -13
    li      $t6, -14
    li      $t7, -15
    li      $t8, -24
    li      $t9, -25
    mthi    $t0
    mtlo    $t1
    .irp freg, $f0, $f1, $f2, $f3, $f4, $f5, $f6, $f7, $f8, $f9, $f10, $f11, $f12, $f13, $f14, $f15, $f16, $f17, $f18, $f19
    mtc1    $t9, \freg
    .endr
    li      $t0, 0x0000007c         /* FCSR: every flag raised, round to nearest */
    ctc1    $t0, $31
    jr      $ra
    nop
    .end clobber_caller_saved
    .size clobber_caller_saved, . - clobber_caller_saved
