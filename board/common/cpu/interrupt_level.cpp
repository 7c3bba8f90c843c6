// SPDX-License-Identifier: Apache-2.0
// Interrupt priority levels on Status.IE and Status.IM. Line n (IP0..IP7) has
// priority n; level L leaves open the served lines of priority L and above, so
// level 8 masks every line and level 0 opens every line the board serves. The
// board serves only the timer's line 7: the others stay masked at every level, so
// that no device the layer does not drive can interrupt.
//
// A mask, as spln returns it and splx takes it, is the Status bits IE and IM.
// Level 8 clears IE and leaves IM as it is: with IE clear no line comes in. Every
// level below 8 opens the same lines, IE and the timer's IM bit set and the other
// IM bits clear.
//
// Both run on every masked call of the time service, so they are a few instructions
// each, in assembly: di reads Status and clears IE in one instruction, so that no
// interrupt falls between the read and the change; the return's hazard barrier
// (jr.hb) makes the new Status hold from the caller's next instruction on.
#include "cp0.h"

#include <mips/intr.h>
#include <stdint.h>

namespace {

constexpr uint32_t level_bits = cp0::status_im | cp0::status_ie;
constexpr uint32_t open_bits = (1u << (cp0::status_im_shift + cp0::timer_line)) | cp0::status_ie;
// The immediates of the assembly below.
static_assert(level_bits == 0xff01 && (level_bits ^ open_bits) == 0x7f00 && SPL_ALL == 8,
              "spln, splx: the assembly's immediates follow Status.IE, Status.IM, the "
              "timer's line and SPL_ALL");

} // namespace

// spln(level): below SPL_ALL, Status gets IE and IM from open_bits; at SPL_ALL or
// above, IE clear. splx(mask): Status gets IE and IM from the mask. Both return IE
// and IM as they were. (splx's new = old ^ ((old ^ mask) & level_bits) takes the
// level's bits from the mask and every other bit from `old`; spln's open path sets
// every level bit and clears those that open_bits lacks.)
// Each in a section of its own, as the compiler's functions are, so that a
// program that never calls splx does not carry it.
__asm__(".set push\n"
        ".set noreorder\n"
        ".pushsection .text.spln, \"ax\", @progbits\n"
        ".globl spln\n"
        ".type spln, @function\n"
        ".ent spln\n"
        "spln:\n"
        "    slti  $t0, $a0, 8\n"
        "    beqz  $t0, 1f\n"
        "    di    $v0\n" // in the delay slot: on both paths
        "    ori   $t0, $v0, 0xff01\n"
        "    xori  $t0, $t0, 0x7f00\n"
        "    mtc0  $t0, $12\n"
        "1:  jr.hb $ra\n"
        "    andi  $v0, $v0, 0xff01\n"
        ".end spln\n"
        ".size spln, . - spln\n"
        ".popsection\n"
        ".pushsection .text.splx, \"ax\", @progbits\n"
        ".globl splx\n"
        ".type splx, @function\n"
        ".ent splx\n"
        "splx:\n"
        "    di    $v0\n"
        "    xor   $t0, $v0, $a0\n"
        "    andi  $t0, $t0, 0xff01\n"
        "    xor   $t0, $t0, $v0\n"
        "    mtc0  $t0, $12\n"
        "    jr.hb $ra\n"
        "    andi  $v0, $v0, 0xff01\n"
        ".end splx\n"
        ".size splx, . - splx\n"
        ".popsection\n"
        ".set pop\n");
