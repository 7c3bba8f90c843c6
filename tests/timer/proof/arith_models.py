# SPDX-License-Identifier: Apache-2.0
# Bit-vector models of the time service's arithmetic (arch/mips/hal/timer.cpp), each
# following its function line by line. Every comparison, carry and borrow goes through
# the helpers below, so that a model built on symbolic inputs under recording() names
# them: the tie (proof_support.boundary_inputs) then asks the solver for inputs on
# each side of each and exactly at it.
import z3

USEC = 1000000
M32 = 0xFFFFFFFF
INT32_MAX = 0x7FFFFFFF
INT32_MIN = 0x80000000

_seen = None  # while recording: ("compare", a, b) and ("carry", condition, seconds, step)


def recording(build):
    """What build(), a model built on symbolic inputs, compares and carries."""
    global _seen
    _seen = []
    try:
        build()
        return _seen
    finally:
        _seen = None


def _compared(a, b):
    if _seen is not None and not (z3.is_bv_value(a) and z3.is_bv_value(b)):
        _seen.append(("compare", a, b))


def eq(a, b):
    _compared(a, b)
    return a == b


def ne(a, b):
    _compared(a, b)
    return a != b


def slt(a, b):
    _compared(a, b)
    return a < b


def sgt(a, b):
    _compared(a, b)
    return a > b


def sge(a, b):
    _compared(a, b)
    return a >= b


def ult(a, b):
    _compared(a, b)
    return z3.ULT(a, b)


def ule(a, b):
    _compared(a, b)
    return z3.ULE(a, b)


def ugt(a, b):
    _compared(a, b)
    return z3.UGT(a, b)


def uge(a, b):
    _compared(a, b)
    return z3.UGE(a, b)


def carried(condition, seconds, step):
    """seconds + step (1, a carry, or -1, a borrow) where condition holds, wrapping."""
    if _seen is not None:
        _seen.append(("carry", condition, seconds, step))
    return z3.If(condition, seconds + step, seconds)


def bv(value, bits=32):
    return z3.BitVecVal(value, bits)


def normalised(usec):
    return z3.ULT(usec, USEC)


# ---------------------------------------------------------------------------
# Definitions the properties use: times in signed 64-bit microseconds.

def exact_difference(fs, fu, ts, tu):
    """From f to t: the wrapped difference of seconds read signed, in microseconds."""
    return z3.SignExt(32, ts - fs) * USEC + z3.SignExt(32, tu) - z3.SignExt(32, fu)


def in_usec(sec, usec):
    return z3.SignExt(32, sec) * USEC + z3.SignExt(32, usec)


class Table:
    """resolutions as the compiled service has it, with the width of its fit masks."""

    def __init__(self, lengths, mask_bits, slots):
        self.lengths, self.mask_bits, self.slots = lengths, mask_bits, slots
        self.shortest = lengths[-1]

    def bit(self, i):
        """The bit of entry i in the fit masks."""
        return self.mask_bits - 1 - i

    def all_entries(self):
        return sum(1 << self.bit(i) for i in range(len(self.lengths)))


# ---------------------------------------------------------------------------
# Models, line by line.

def earlier(ts, tu, us, uu):
    ahead = us - ts                                   # wrapping_sub(u.tv_sec, t.tv_sec)
    decides = z3.If(ne(ahead, 0), ahead, uu - tu)     # ahead != 0 ? ahead : u.usec - t.usec
    return sgt(decides, 0)


def remaining(ns, nu, is_armed, es, eu):
    ahead = es - ns
    left_usec = eu - nu
    negative = slt(left_usec, 0)
    left_usec = z3.If(negative, left_usec + USEC, left_usec)
    left_sec = carried(negative, ahead, -1)
    zero = z3.Not(z3.And(ne(is_armed, 0), sge(ahead | left_sec, 0)))
    return z3.If(zero, bv(0), left_sec), z3.If(zero, bv(0), left_usec)


def timevaladd(as_, au, bs, bu):
    sec = as_ + bs
    usec = au + bu
    carry = sge(usec, USEC)                           # signed compare with usec_per_sec
    return carried(carry, sec, 1), z3.If(carry, usec - USEC, usec)


def timevalsub(as_, au, bs, bu):
    sec = as_ - bs
    usec = au - bu
    borrow = slt(usec, 0)
    return carried(borrow, sec, -1), z3.If(borrow, usec + USEC, usec)


def split(usec, division):
    """usec / 1000000 and usec % 1000000: the solver's own division, or the proof's
    quotient and remainder (constrained by their definition) where it gives them."""
    return division if division is not None else (z3.UDiv(usec, bv(USEC)), z3.URem(usec, bv(USEC)))


def advance(ts, tu, usec, division=None):
    quotient, remainder = split(usec, division)
    big = uge(usec, USEC)
    ts = z3.If(big, ts + quotient, ts)
    usec = z3.If(big, remainder, usec)
    tu = tu + usec
    carry = sge(tu, USEC)
    return carried(carry, ts, 1), z3.If(carry, tu - USEC, tu)


def in_range(sec, usec):
    return z3.And(ule(sec, 100000000), ult(usec, USEC))


def raise_to_shortest(sec, usec):
    raise_it = z3.And(eq(sec, 0), ult(usec - 1, 1000 - 1))
    return sec, z3.If(raise_it, bv(1000), usec)


def settimeofday(sec, usec, elapsed, division=None):
    """Its result as a word, and the clock it leaves from {7, 7}."""
    quotient, remainder = split(elapsed, division)
    refused = uge(usec, USEC)
    big = uge(elapsed, USEC)
    sec = z3.If(big, sec - quotient, sec)
    elapsed = z3.If(big, remainder, elapsed)
    usec = usec - elapsed
    borrow = slt(usec, 0)
    usec = z3.If(borrow, usec + USEC, usec)
    sec = carried(borrow, sec, -1)
    return z3.If(refused, bv(M32), bv(0)), z3.If(refused, bv(7), sec), z3.If(refused, bv(7), usec)


def fitting_lengths(table, target):
    lengths = bv(1 << table.bit(table.lengths.index(table.shortest)))
    target = z3.If(eq(target, 0), bv(1), target)
    for i, length in enumerate(table.lengths[:-1]):   # until *res == shortest_tick
        lengths = z3.If(eq(z3.URem(target, bv(length)), 0), lengths | (1 << table.bit(i)), lengths)
    return lengths


def fit_target(is_, iu, eu, maxtick):
    target = is_ * USEC + iu
    target = z3.If(eq(target, 0), eu, target)         # one-shot: the expiry's microseconds
    return z3.If(sgt(is_, 3600), maxtick, target)


def longest_supported_tick(table, board_longest):
    """The entry, and the fit mask of it and the shorter ones."""
    full = (1 << table.mask_bits) - 1
    n = len(table.lengths)
    length, entries = bv(0), bv(full >> n)            # the walk stopped at the closing 0
    for i in reversed(range(n)):
        above = ugt(table.lengths[i], board_longest)
        length = z3.If(above, length, bv(table.lengths[i]))
        entries = z3.If(above, entries, bv(full >> i))
    return length, entries


def reselect_tick(table, supported, armed, fits):
    common = supported
    for i, fit in enumerate(fits):
        common = z3.If(z3.Extract(i, i, armed) == 1, common & fit, common)
    chosen = bv(0)                                    # no entry's bit: past the table
    for i in reversed(range(len(table.lengths))):     # the highest bit set decides
        chosen = z3.If(z3.Extract(table.bit(i), table.bit(i), common) == 1, bv(table.lengths[i]), chosen)
    return chosen


def catch_up(ns, nu, es, eu, is_, iu, divide=None):
    """divide(kind, dividend, divisor): the remainder (kind "rem32" or "rem64") or the
    quotient ("step_sec") as the proofs see it, the solver's own division where not
    given."""
    if divide is None:
        divide = lambda kind, n, d: z3.UDiv(n, d) if kind == "step_sec" else z3.URem(n, d)
    behind_sec = ns - es
    behind_usec = nu - eu
    small = z3.And(eq(is_, 0), eq(z3.URem(bv(USEC), iu), 0))
    rest = divide("rem32", behind_usec + USEC, iu)
    small_ahead = (bv(0), iu - rest)
    whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
    behind = z3.ZeroExt(32, behind_sec) * USEC + z3.SignExt(32, behind_usec)
    step = whole - divide("rem64", behind, whole)
    low = z3.Extract(31, 0, step)
    step_sec = z3.Extract(31, 0, divide("step_sec", step, bv(USEC, 64)))
    big_ahead = (step_sec, low - step_sec * USEC)
    ahead_s = z3.If(small, small_ahead[0], big_ahead[0])
    ahead_u = z3.If(small, small_ahead[1], big_ahead[1])
    return timevaladd(ns, nu, ahead_s, ahead_u)
