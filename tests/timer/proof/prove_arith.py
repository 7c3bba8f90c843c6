#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Proofs of the time service's arithmetic on 32-bit words, with the z3 SMT solver.
#   prove_arith.py PROBE PROOF     PROOF: order, timeval, ranges, fit, choice, catch_up
#   prove_arith.py TICK_PROBE tick PROBE   the tick (tick_model.py) through tick_probe
# Each model (arith_models.py) follows its function in arch/mips/hal/timer.cpp line by
# line. A proof first ties the model to the compiled function: inputs on each side of
# and exactly at every comparison, carry and borrow of the model, as the solver finds
# them, then a random sample, go through both (the function through PROBE,
# arith_probe), which must agree; then it proves the function's properties on the
# model for every input in the service's contract. Every property is stated over the
# model's results against a definition of its own, over a domain that some input
# meets; one that the solver cannot take at once is proved in steps that rewrite it
# (proof_support.Step). check_vacuity.py shows that each can fail. Exits 1 on a
# difference or a counterexample.
import sys

import z3

from arith_models import INT32_MAX, M32, USEC, bv, exact_difference, normalised
import arith_models as m
import tick_model
from proof_support import Probe, Step, boundary_inputs, check, failures, tie


def prove_order(probe):
    ts, tu, us, uu, vs, vu, armed = z3.BitVecs("ts tu us uu vs vu armed", 32)
    domain = z3.And(normalised(tu), normalised(uu))
    reach = us - ts != bv(0x80000000)                 # less than 2^31 s apart either way
    inputs = boundary_inputs([ts, tu, us, uu], domain, lambda: m.earlier(ts, tu, us, uu),
                             [us == INT32_MAX, ts == INT32_MAX], 300)
    tie("earlier", probe, "earlier", lambda a, b, c, d: [z3.If(m.earlier(a, b, c, d), bv(1), bv(0))],
        inputs)
    slot = z3.Or(armed == 0, armed == 1)
    inputs = boundary_inputs([ts, tu, armed, us, uu], z3.And(domain, slot),
                             lambda: m.remaining(ts, tu, armed, us, uu), [armed == 0], 300)
    tie("remaining", probe, "remaining", lambda *w: list(m.remaining(*w)), inputs)

    check("earlier(t, u) exactly when u - t > 0, for times less than 2^31 s apart",
          m.earlier(ts, tu, us, uu) == (exact_difference(ts, tu, us, uu) > 0), z3.And(domain, reach))
    check("earlier is irreflexive", z3.Not(m.earlier(ts, tu, ts, tu)), domain)
    check("earlier is asymmetric",
          z3.Implies(m.earlier(ts, tu, us, uu), z3.Not(m.earlier(us, uu, ts, tu))), z3.And(domain, reach))
    span = z3.SignExt(32, us - ts) + z3.SignExt(32, vs - us)   # seconds from t to v, unwrapped
    check("earlier is transitive where the three times stay within its reach",
          z3.Implies(z3.And(m.earlier(ts, tu, us, uu), m.earlier(us, uu, vs, vu)), m.earlier(ts, tu, vs, vu)),
          z3.And(domain, normalised(vu), reach, span > -(2**31), span < 2**31 - 1))
    plain = z3.Or(ts < us, z3.And(ts == us, tu < uu))
    check("earlier agrees with the plain order where the difference of seconds does not wrap",
          m.earlier(ts, tu, us, uu) == plain,
          z3.And(domain, z3.BVSubNoOverflow(us, ts), z3.BVSubNoUnderflow(us, ts, True)))
    ls, lu = m.remaining(ts, tu, armed, us, uu)
    due = z3.Or(armed == 0, exact_difference(ts, tu, us, uu) <= 0)
    check("remaining is zero exactly when the slot is disarmed or due",
          z3.And(ls == 0, lu == 0) == due, z3.And(domain, reach, slot))
    borrow = z3.ULT(uu, tu)
    check("otherwise remaining is the expiry less the clock, normalised",
          z3.Implies(z3.Not(due), z3.And(lu == z3.If(borrow, uu + USEC - tu, uu - tu),
                                         ls == us - ts - z3.If(borrow, bv(1), bv(0)))),
          z3.And(domain, reach, slot))


def prove_timeval(probe):
    as_, au, bs, bu, n = z3.BitVecs("as au bs bu n", 32)
    domain = z3.And(normalised(au), normalised(bu))
    inputs = boundary_inputs([as_, au, bs, bu], domain,
                             lambda: (m.timevaladd(as_, au, bs, bu), m.timevalsub(as_, au, bs, bu)),
                             [as_ == M32, bs == INT32_MAX], 300)
    tie("timevaladd", probe, "add", lambda *w: list(m.timevaladd(*w)), inputs)
    tie("timevalsub", probe, "sub", lambda *w: list(m.timevalsub(*w)), inputs)
    inputs = boundary_inputs([as_, au, n], normalised(au), lambda: m.advance(as_, au, n),
                             [n == M32], 300)
    tie("advance", probe, "advance", lambda *w: list(m.advance(*w)), inputs)

    total = z3.ZeroExt(32, au) + z3.ZeroExt(32, bu)
    s, u = m.timevaladd(as_, au, bs, bu)
    check("timevaladd: normalised, the exact sum modulo 2^32 s",
          z3.And(normalised(u), z3.ZeroExt(32, u) == z3.URem(total, bv(USEC, 64)),
                 s == as_ + bs + z3.Extract(31, 0, z3.UDiv(total, bv(USEC, 64)))), domain)
    s, u = m.timevalsub(as_, au, bs, bu)
    check("timevalsub: normalised, the exact difference modulo 2^32 s",
          z3.And(normalised(u), u == z3.If(z3.UGE(au, bu), au - bu, au + USEC - bu),
                 s == as_ - bs - z3.If(z3.UGE(au, bu), bv(0), bv(1))), domain)
    # The division by a second as it defines quotient and remainder: n is q seconds
    # and r microseconds, r below a second. The clock moves on by exactly that, with
    # one carry.
    q, r = z3.BitVecs("q r", 32)
    division = z3.And(z3.ULT(r, USEC), z3.ULT(q, 4295),
                      z3.ZeroExt(32, q) * USEC + z3.ZeroExt(32, r) == z3.ZeroExt(32, n))
    s, u = m.advance(as_, au, n, (q, r))
    carry = z3.UGE(au + r, USEC)
    check("advance: normalised, the clock plus any 32-bit count of microseconds modulo 2^32 s",
          z3.And(normalised(u), s == as_ + q + z3.If(carry, bv(1), bv(0)),
                 u == au + r - z3.If(carry, bv(USEC), bv(0))),
          z3.And(normalised(au), division))


def prove_ranges(probe):
    sec, usec, count = z3.BitVecs("sec usec count", 32)
    inputs = boundary_inputs([sec, usec], z3.BoolVal(True),
                             lambda: (m.in_range(sec, usec), m.raise_to_shortest(sec, usec)),
                             [sec == M32, usec == M32, z3.And(sec == 1, usec == 1)], 300)
    tie("in_range", probe, "in_range", lambda s, u: [z3.If(m.in_range(s, u), bv(1), bv(0))], inputs)
    tie("raise_to_shortest", probe, "raise", lambda s, u: list(m.raise_to_shortest(s, u)), inputs)
    rule = z3.And(sec >= 0, z3.ULE(sec, 100000000), z3.ULT(usec, 1000000), usec >= 0)
    check("in_range: tv_sec 0 to 100000000 and tv_usec 0 to 999999, negative words refused",
          m.in_range(sec, usec) == rule, z3.BoolVal(True))
    rs, ru = m.raise_to_shortest(sec, usec)
    raised = z3.And(sec == 0, z3.UGE(usec, 1), z3.ULE(usec, 999))
    check("raise_to_shortest: 0 s and 1 to 999 us become 1000 us, all else unchanged",
          z3.And(rs == sec, ru == z3.If(raised, bv(1000), usec)), z3.BoolVal(True))

    # settimeofday: the clock it leaves, from {7, 7}, with the board's count taken off.
    inputs = boundary_inputs([sec, usec, count], z3.BoolVal(True), lambda: m.settimeofday(sec, usec, count),
                             [usec == M32, usec == 0x80000000, count == M32], 300)
    tie("settimeofday", probe, "settod", lambda *w: list(m.settimeofday(*w)), inputs)
    # The count divided by a second as the definition has it (see advance).
    q, r = z3.BitVecs("q r", 32)
    division = z3.And(z3.ULT(r, USEC), z3.ULT(q, 4295),
                      z3.ZeroExt(32, q) * USEC + z3.ZeroExt(32, r) == z3.ZeroExt(32, count))
    result, cs, cu = m.settimeofday(sec, usec, count, (q, r))
    accepted = z3.And(usec >= 0, usec < USEC)
    check("settimeofday: refuses tv_usec outside 0 to 999999, with -1 and the clock unchanged",
          z3.If(accepted, result == 0, z3.And(result == M32, cs == 7, cu == 7)), division)
    # The clock plus the count, with one carry, is the time set.
    carry = z3.UGE(cu + r, USEC)
    check("settimeofday: otherwise the clock, normalised, plus the board's count is the time set",
          z3.Implies(accepted, z3.And(normalised(cu), cu + r - z3.If(carry, bv(USEC), bv(0)) == usec,
                                      cs + q + z3.If(carry, bv(1), bv(0)) == sec)),
          division)


def table_of(probe):
    table = [int(x) for x in probe.run(["table"])[0].split()][:-1]
    width, slots = (int(x) for x in probe.run(["masks"])[0].split())
    return m.Table(table, width, slots)


def prove_fit(probe):
    t = table_of(probe)
    target = z3.BitVec("target", 32)
    high = z3.UGE(target, 2**31)
    inputs = boundary_inputs([target], z3.BoolVal(True), lambda: m.fitting_lengths(t, target),
                             [target == M32, high], 200, cross=[high])
    tie("fitting_lengths", probe, "fit", lambda x: [m.fitting_lengths(t, x)], inputs)
    mask = m.fitting_lengths(t, target)
    for i, length in enumerate(t.lengths):
        bit = z3.Extract(t.bit(i), t.bit(i), mask) == 1
        fits = z3.BoolVal(True) if length == t.shortest else \
            z3.Or(target == length, z3.And(z3.UGT(target, length), z3.URem(target, bv(length)) == 0))
        check(f"fit mask bit {t.bit(i)} set exactly when {length} us fits the target", bit == fits,
              z3.BoolVal(True))
    check("no bit set outside the table's entries", mask & ~bv(t.all_entries()) == 0, z3.BoolVal(True))


def stored_interval(is_, iu):
    """An interval as setitimer stores it: in range and raised."""
    return z3.And(z3.ULE(is_, 100000000), normalised(iu), z3.Not(z3.And(is_ == 0, z3.ULT(iu - 1, 999))))


def prove_choice(probe):
    """The tick length's choice: fit targets, the board's longest tick, the re-selection."""
    t = table_of(probe)
    is_, iu, es, eu, b, sup, armed = z3.BitVecs("is iu es eu board supported armed", 32)
    fits = z3.BitVecs(" ".join(f"fit{i}" for i in range(t.slots)), 32)

    maxtick = z3.Or([b == length for length in t.lengths])
    domain = z3.And(stored_interval(is_, iu), normalised(eu), maxtick)
    inputs = boundary_inputs([is_, iu, es, eu, b], domain, lambda: m.fit_target(is_, iu, eu, b), [], 200)
    tie("fit_target", probe, "fit_target", lambda *w: [m.fit_target(w[0], w[1], w[3], w[4])], inputs)
    target = m.fit_target(is_, iu, eu, b)
    period = z3.If(z3.And(is_ >= 1, is_ <= 3600), is_ * USEC + iu,
                   z3.If(is_ > 3600, b, z3.If(iu != 0, iu, eu)))
    check("fit_target: the interval up to an hour, maxtick above, a one-shot slot's expiry microseconds",
          target == period, domain)

    inputs = boundary_inputs([b], z3.BoolVal(True), lambda: m.longest_supported_tick(t, b),
                             [b == M32, b == 0], 100)
    tie("longest_supported_tick", probe, "longest", lambda x: list(m.longest_supported_tick(t, x)), inputs)
    length, entries = m.longest_supported_tick(t, b)
    supported_board = z3.UGE(b, t.shortest)
    check("longest_supported_tick: the longest entry not above the board's longest tick, 0 below every one",
          z3.If(supported_board,
                z3.And(z3.Or([length == x for x in t.lengths]), z3.ULE(length, b),
                       z3.And([z3.Implies(z3.ULE(x, b), z3.ULE(x, length)) for x in t.lengths])),
                length == 0),
          z3.BoolVal(True))
    # (The bits below the table's entries are set with the shortest one's: no fit mask
    # holds them, so that they never count.)
    check("longest_supported_tick: the entries given are those not above the board's longest tick",
          z3.And([(z3.Extract(t.bit(i), t.bit(i), entries) == 1) == z3.ULE(x, b)
                  for i, x in enumerate(t.lengths)]),
          supported_board)

    # The re-selection over what timerstart and setitimer leave: `supported` the entries
    # up to maxtick, each armed slot's mask with the shortest entry's bit.
    shortest_bit = 1 << t.bit(t.lengths.index(t.shortest))
    masks = z3.And([z3.And(f & ~bv(t.all_entries()) == 0, f & shortest_bit != 0) for f in fits])
    supported = z3.Or([sup == m.longest_supported_tick(t, bv(x))[1] for x in t.lengths])
    domain = z3.And(masks, supported, z3.ULT(armed, 1 << t.slots))
    inputs = boundary_inputs([sup, armed] + fits, domain, lambda: m.reselect_tick(t, sup, armed, fits),
                             [armed == 0, armed == (1 << t.slots) - 1], 200)
    tie("reselect_tick", probe, "reselect", lambda s, a, *f: [m.reselect_tick(t, s, a, list(f))], inputs)
    chosen = m.reselect_tick(t, sup, armed, fits)
    common = sup
    for i, f in enumerate(fits):
        common = common & z3.If(z3.Extract(i, i, armed) == 1, f, bv(M32))
    fits_all = [z3.Extract(t.bit(i), t.bit(i), common) == 1 for i in range(len(t.lengths))]
    longest = z3.Or([z3.And(chosen == x, fits_all[i], z3.Not(z3.Or(fits_all[:i] + [z3.BoolVal(False)])))
                     for i, x in enumerate(t.lengths)])
    check("reselect_tick: the longest supported entry that every armed slot's mask holds (maxtick with none)",
          longest, domain)


def accepted_interval(is_, iu):
    return z3.And(z3.ULE(is_, 100000000), normalised(iu), z3.Or(is_ != 0, z3.UGE(iu, 1000)))


def prove_catch_up(probe):
    ns, nu, es, eu, is_, iu = z3.BitVecs("ns nu es eu is iu", 32)
    # The clock and the expiry normalised, the expiry not later than the clock and
    # less than 2^31 s behind it.
    behind = exact_difference(es, eu, ns, nu)
    domain = z3.And(normalised(nu), normalised(eu), z3.Not(m.earlier(ns, nu, es, eu)), z3.ULT(ns - es, 2**31),
                    accepted_interval(is_, iu))
    divisors = [d for d in range(1000, USEC) if USEC % d == 0]
    # Each kind of interval: a divisor of a second, a multiple of 1 ms that is none, one
    # of a second and more, and the seconds of the clock at the wrap.
    # each with the clock one and several seconds ahead, the longest also just under
    # 2^31 s ahead.
    multiples = [z3.And(is_ == 0, iu == 3000), z3.And(is_ == 0, iu == 7000), z3.And(is_ == 0, iu == 1500)]
    longer = [z3.And(is_ == 1, iu == 0), z3.And(is_ == 2, iu == 500000), z3.And(is_ == 4294, iu == 967296),
              z3.And(is_ == 100000000, iu == USEC - 1)]
    kinds = [z3.And(kind, ns - es == far) for kind in multiples + longer for far in (1, 12345)]
    kinds += [z3.And(kind, ns - es == 2**31 - 1) for kind in longer]
    kinds += [z3.And(is_ == 0, iu == d, ns - es == 12345) for d in divisors]
    kinds += [ns == 0x80000000, ns == INT32_MAX, es == INT32_MAX]
    inputs = boundary_inputs([ns, nu, es, eu, is_, iu], domain, lambda: m.catch_up(ns, nu, es, eu, is_, iu),
                             kinds, 300, timeout=500)
    tie("catch_up", probe, "catch_up", lambda *w: list(m.catch_up(*w)), inputs)

    # The first expiry on the old one's grid later than the clock, by the divisions the
    # code makes, each by its definition over the operands that the model gives it. On
    # the 32-bit path the dividend is the distance behind the clock less whole seconds,
    # which are whole intervals of an interval that divides a second, and the new
    # expiry is the clock plus the interval less the remainder. On the 64-bit path the
    # dividend is the exact distance, q whole intervals and the remainder rem; the step,
    # the interval less rem, is step_sec seconds and step_usec microseconds; the new
    # expiry is then q + 1 intervals after the old and 1 us to one interval after the
    # clock.
    operands = {}
    rest, k = z3.BitVec("rest", 32), z3.BitVec("k", 11)
    rem, q, step_sec = z3.BitVecs("rem q step_sec", 64)

    def divide(kind, dividend, divisor):
        operands[kind] = (dividend, divisor)
        return {"rem32": rest, "rem64": rem, "step_sec": step_sec}[kind]

    rs, ru = m.catch_up(ns, nu, es, eu, is_, iu, divide)
    small = z3.And(is_ == 0, z3.Or([iu == d for d in divisors]))
    n, d32 = operands["rem32"]
    remainder32 = z3.And(z3.ULT(rest, d32), n == z3.ZeroExt(21, k) * d32 + rest)
    defined32 = [(k, z3.Extract(10, 0, z3.UDiv(n, d32))), (rest, z3.URem(n, d32))]

    def clock_plus(sec, usec, span, most):
        carry = z3.UGE(nu + usec, USEC)
        return z3.And(normalised(ru), z3.UGT(span, 0), z3.ULE(span, most),
                      rs == ns + sec + z3.If(carry, bv(1), bv(0)), ru == nu + usec - z3.If(carry, bv(USEC), bv(0)))

    # The seconds behind, less than 2^31, read signed or not: the same.
    unsigned_behind = Step(z3.SignExt(32, ns - es), z3.ZeroExt(32, ns - es), [z3.ULT(ns - es, 2**31)])
    check("catch_up, an interval that divides a second: it divides the distance behind the clock less "
          "whole seconds", z3.ZeroExt(32, n) + (z3.ZeroExt(32, ns - es) - 1) * USEC == behind,
          z3.And(domain, small), steps=[unsigned_behind])
    check("catch_up, an interval that divides a second: the clock plus the interval less the remainder",
          clock_plus(bv(0), iu - rest, iu - rest, iu), z3.And(domain, small, remainder32), defined=defined32)

    whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
    dividend, divisor = operands["rem64"]
    step, million = operands["step_sec"]
    step_usec = step - step_sec * million
    below = z3.ULT(rem, divisor)
    # The products without overflow: then only the quotient and the remainder meet
    # these conditions.
    remainder64 = [below, z3.BVMulNoOverflow(q, divisor, False), z3.ULE(q * divisor, dividend),
                   rem == dividend - q * divisor]
    step_split = [z3.BVMulNoOverflow(step_sec, million, False), z3.ULE(step_sec * million, step),
                  z3.ULT(step_usec, million)]
    big = z3.And(domain, z3.Not(small), *remainder64, *step_split)
    defined64 = [(rem, z3.URem(dividend, divisor)), (q, z3.UDiv(dividend, divisor)),
                 (step_sec, z3.UDiv(step, million))]
    interval = [z3.Not(small), accepted_interval(is_, iu)]

    check("catch_up, every other interval: it divides the exact distance behind the clock by the interval",
          z3.And(dividend == behind, divisor == whole), z3.And(domain, z3.Not(small)), steps=[unsigned_behind])

    # The new expiry in words, for any remainder: the clock plus the step, one carry.
    def carry_of(usec):
        return z3.If(z3.UGE(nu + z3.Extract(31, 0, usec), USEC), bv(1), bv(0))

    carry = carry_of(step_usec)
    new_sec = ns + z3.Extract(31, 0, step_sec) + carry
    new_usec = nu + z3.Extract(31, 0, step_usec) - carry * USEC
    in_words = [normalised(nu), step_split[2]] + interval
    check("catch_up, every other interval: the clock plus the step's seconds and microseconds, with one carry",
          z3.And(normalised(ru), rs == new_sec, ru == new_usec), big, using=in_words, defined=defined64)

    # The exact distances, from the words through steps: the z3 solver alone gives up on
    # a product of the model's seconds by 10^6. Rewritten by them, the distance from the
    # old expiry is the dividend plus the step, in which q * interval stays.
    words = [Step(rs, new_sec, in_words), Step(ru, new_usec, in_words)]
    x = z3.BitVec("x", 64)                            # any microseconds below a second
    usec_exact = Step(z3.SignExt(32, nu + z3.Extract(31, 0, x) - carry_of(x) * USEC),
                      z3.SignExt(32, nu) + x - z3.ZeroExt(32, carry_of(x)) * USEC,
                      [normalised(nu), z3.ULT(x, million)], general=[(x, step_usec)])
    seconds = [z3.ULT(ns - es, 2**31), below] + step_split[:2] + [accepted_interval(is_, iu)]
    sec_from_old = Step(z3.ZeroExt(32, new_sec - es), z3.ZeroExt(32, ns - es) + step_sec + z3.ZeroExt(32, carry),
                        seconds)
    sec_from_clock = Step(z3.SignExt(32, new_sec - ns), step_sec + z3.ZeroExt(32, carry), seconds)
    # From the old expiry to the new: less than 2^31 s behind and at most an interval
    # ahead, less than 2^32 s, its seconds read unsigned.
    after_old = z3.ZeroExt(32, rs - es) * USEC + z3.SignExt(32, ru) - z3.SignExt(32, eu)
    check("catch_up, every other interval: the new expiry q + 1 intervals after the old, q the quotient",
          after_old == (q + 1) * whole, big,
          steps=words + [sec_from_old, usec_exact, Step(rem, dividend - q * divisor, remainder64[-1:])],
          using=[normalised(nu), normalised(eu)], defined=defined64)
    after_clock = exact_difference(ns, nu, rs, ru)
    check("catch_up, every other interval: the new expiry 1 us to one interval after the clock",
          z3.And(after_clock >= 1, after_clock <= whole), big, steps=words + [sec_from_clock, usec_exact],
          using=[below, accepted_interval(is_, iu)], defined=defined64)


def prove_tick(probe, arith_probe):
    """The tick as a model step (tick_model.py) against the compiled tick."""
    t = table_of(arith_probe)
    words = z3.BitVecs(" ".join(["cs", "cu"] + [f"{n}{i}" for i in range(4) for n in
                                                ("armed", "es", "eu", "is", "iu", "kind", "a", "b", "c", "d")]), 32)
    cs, cu = words[0], words[1]
    slots = [words[2 + tick_model.SLOT_WORDS * i: 2 + tick_model.SLOT_WORDS * (i + 1)] for i in range(4)]
    near = lambda s: z3.ULT(s - cs + 2**29, 2**30)    # within 2^29 s of the clock
    domain = [normalised(cu)]
    for i, (armed, es, eu, is_, iu, kind, a, b, c, d) in enumerate(slots):
        domain += [z3.ULE(armed, 1), normalised(eu), near(es), stored_interval(is_, iu),
                   kind == 0 if i < 2 else z3.ULE(kind, 4),
                   z3.Implies(kind == 2, z3.And(z3.Or(z3.And(a == 0, b == 0), stored_interval(a, b)),
                                                z3.ULE(a, 1000), stored_interval(c, d))),
                   z3.Implies(z3.UGE(kind, 3), z3.And(near(a), normalised(b))),
                   z3.Implies(kind < 2, z3.And(a == 0, b == 0, c == 0, d == 0))]
    domain = z3.And(domain)

    def plus(s, u, ps, pu):
        return m.timevaladd(s, u, ps, pu)

    # At each slot's comparisons: the expiry at the clock, one microsecond either side;
    # after one and two intervals at and either side of it; a one-shot slot due; each
    # kind of handler, the clock set before and after the next slot's expiry; the
    # seconds at the wrap.
    corners = [z3.And([armed == 1 for armed, *_ in slots]), cs == m.INT32_MIN, cs == m.INT32_MAX]
    for i, (armed, es, eu, is_, iu, kind, a, b, c, d) in enumerate(slots):
        at = lambda ts, tu, offset: z3.And(armed == 1, m.exact_difference(ts, tu, cs, cu) == offset)
        one_s, one_u = plus(es, eu, is_, iu)
        two_s, two_u = plus(one_s, one_u, is_, iu)
        for offset in (-1, 0, 1):
            corners += [at(es, eu, offset), z3.And(at(one_s, one_u, offset), z3.Or(is_ != 0, iu != 0)),
                        z3.And(at(two_s, two_u, offset), z3.Or(is_ != 0, iu != 0))]
        corners += [z3.And(at(es, eu, 0), is_ == 0, iu == 0), z3.And(es == m.INT32_MAX, armed == 1, at(es, eu, 5)),
                    z3.And(at(es, eu, 7), is_ == 0, iu == 3000)]
        if i >= 2:
            for k in (1, 2, 3, 4):
                corners += [z3.And(at(es, eu, 3), kind == k), z3.And(at(es, eu, 3), kind == k, is_ == 0, iu == 0)]
            corners += [z3.And(at(es, eu, 3), kind == 2, a == 0, b == 0),
                        z3.And(at(es, eu, 0), kind == 4, is_ == 0, iu == 0, m.earlier(a, b, es, eu))]
        if i == 2:
            later = slots[3]
            corners += [z3.And(at(es, eu, 0), kind == 3, later[0] == 1, m.earlier(a, b, later[1], later[2])),
                        z3.And(at(es, eu, 0), kind == 3, later[0] == 1, m.earlier(later[1], later[2], a, b)),
                        z3.And(at(es, eu, 0), kind == 3, later[0] == 1, later[1] == a, later[2] == b)]
    inputs = boundary_inputs(words, domain, lambda: None, corners, 150)
    tie("clocktick", probe, "", lambda *w: tick_model.tick(t, list(w)), inputs)


proofs = {"order": prove_order, "timeval": prove_timeval, "ranges": prove_ranges,
          "fit": prove_fit, "choice": prove_choice, "catch_up": prove_catch_up}

if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[2] == "tick":
        prove_tick(Probe(sys.argv[1]), Probe(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[2] in proofs:
        proofs[sys.argv[2]](Probe(sys.argv[1]))
    else:
        sys.exit(f"usage: prove_arith.py PROBE {{{','.join(proofs)}}} | TICK_PROBE tick PROBE")
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print("all proved and tied")
