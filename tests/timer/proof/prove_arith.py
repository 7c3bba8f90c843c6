#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Proofs of the time service's arithmetic on 32-bit words, with the z3 SMT solver.
#   prove_arith.py PROBE PROOF     PROOF: order, timeval, ranges, fit, catch_up
# Each model below follows its function in arch/mips/hal/timer.cpp line by line. A
# proof first ties the model to the compiled function: the solver's corner cases and
# random inputs go through both (the function through PROBE, arith_probe), which must
# agree; then it proves the function's properties on the model for every input in
# the service's contract. Exits 1 on a difference or a counterexample.
import random
import subprocess
import sys
import time

import z3

USEC = 1000000
M32 = 0xFFFFFFFF


def bv(value, bits=32):
    return z3.BitVecVal(value, bits)


def u32(expr):
    return z3.simplify(expr).as_long()


class Probe:
    def __init__(self, path):
        self.path = path

    def run(self, lines):
        out = subprocess.run([self.path], input="\n".join(lines) + "\n", capture_output=True,
                             text=True, check=True).stdout.split("\n")
        return out[: len(lines)]


failures = []


def check(name, claim, domain):
    """Proves claim for every input satisfying domain; records a counterexample."""
    solver = z3.Solver()
    solver.set("timeout", 240000)
    solver.add(domain, z3.Not(claim))
    started = time.monotonic()
    verdict = solver.check()
    seconds = time.monotonic() - started
    if verdict == z3.unsat:
        print(f"proved: {name} ({seconds:.1f} s)")
        return
    what = solver.model() if verdict == z3.sat else "solver gave up"
    failures.append(f"{name}: counterexample {what}")
    print(f"NOT PROVED: {name}: {what}")


def corner_inputs(variables, domain, corners, count):
    """Inputs in domain: one for each corner condition the solver can meet, then random."""
    found = []
    for corner in corners:
        solver = z3.Solver()
        solver.add(domain, corner)
        if solver.check() == z3.sat:
            model = solver.model()
            found.append([model.eval(v, model_completion=True).as_long() for v in variables])
    rng = random.Random(20)
    while len(found) < len(corners) + count:
        # Random words, kept where the domain allows them: each variable in turn, the
        # solver completing the rest.
        solver = z3.Solver()
        solver.add(domain)
        for v in variables:
            guess = rng.choice([rng.getrandbits(32), rng.randrange(0, USEC), rng.randrange(0, 2)])
            solver.push()
            solver.add(v == guess)
            if solver.check() != z3.sat:
                solver.pop()
        if solver.check() == z3.sat:
            model = solver.model()
            found.append([model.eval(v, model_completion=True).as_long() for v in variables])
    return found


def tie(name, probe, call, model, inputs):
    """The compiled function and the model agree on every input."""
    lines = [call + " " + " ".join(str(x) for x in words) for words in inputs]
    answers = probe.run(lines)
    for words, line, answer in zip(inputs, lines, answers):
        expected = " ".join(str(u32(e)) for e in model(*[bv(x) for x in words]))
        if answer.strip() != expected:
            failures.append(f"{name}: '{line}' gives {answer!r}, the model {expected!r}")
            print(f"DIFFERENT: {name}: '{line}' gives {answer!r}, the model {expected!r}")
            return
    print(f"tied: {name}, {len(inputs)} inputs through the model and the compiled function")


def normalised(usec):
    return z3.ULT(usec, USEC)


# ---------------------------------------------------------------------------
# Models, line by line.

def earlier(ts, tu, us, uu):
    ahead = us - ts                                   # wrapping_sub(u.tv_sec, t.tv_sec)
    decides = z3.If(ahead != 0, ahead, uu - tu)       # ahead != 0 ? ahead : u.usec - t.usec
    return decides > 0                                # signed


def remaining(ns, nu, is_armed, es, eu):
    ahead = es - ns
    left_sec, left_usec = ahead, eu - nu
    negative = left_usec < 0
    left_usec = z3.If(negative, left_usec + USEC, left_usec)
    left_sec = z3.If(negative, ahead - 1, left_sec)
    zero = z3.Not(z3.And(is_armed != 0, (ahead | left_sec) >= 0))
    return z3.If(zero, bv(0), left_sec), z3.If(zero, bv(0), left_usec)


def timevaladd(as_, au, bs, bu):
    sec = as_ + bs
    usec = au + bu
    carry = usec >= USEC                              # signed compare with usec_per_sec
    return z3.If(carry, sec + 1, sec), z3.If(carry, usec - USEC, usec)


def timevalsub(as_, au, bs, bu):
    sec = as_ - bs
    usec = au - bu
    borrow = usec < 0
    return z3.If(borrow, sec - 1, sec), z3.If(borrow, usec + USEC, usec)


def advance(ts, tu, usec, quotient=None, remainder=None):
    """quotient/remainder: usec / 1000000 and usec % 1000000 as the proof sees them."""
    big = z3.UGE(usec, USEC)
    ts = z3.If(big, ts + (z3.UDiv(usec, bv(USEC)) if quotient is None else quotient), ts)
    usec = z3.If(big, z3.URem(usec, bv(USEC)) if remainder is None else remainder, usec)
    tu = tu + usec
    carry = tu >= USEC
    return z3.If(carry, ts + 1, ts), z3.If(carry, tu - USEC, tu)


def in_range(sec, usec):
    return z3.And(z3.ULE(sec, 100000000), z3.ULT(usec, USEC))


def raise_to_shortest(sec, usec):
    raise_it = z3.And(sec == 0, z3.ULT(usec - 1, 1000 - 1))
    return sec, z3.If(raise_it, bv(1000), usec)


def fitting_lengths(table, target):
    shortest = table.index(1000)
    lengths = bv(0x8000 >> shortest)
    target = z3.If(target == 0, bv(1), target)
    entry_bit = 0x8000
    for length in table[:shortest]:                   # until *res == shortest_tick
        lengths = z3.If(z3.URem(target, bv(length)) == 0, lengths | entry_bit, lengths)
        entry_bit >>= 1
    return lengths


def catch_up(ns, nu, es, eu, is_, iu, rem64=None, step_sec64=None, rem32=None):
    """rem64/step_sec64/rem32: the remainder and quotients as the proofs see them, the
    solver's own division where not given."""
    behind_sec = ns - es
    behind_usec = nu - eu
    small = z3.And(is_ == 0, z3.URem(bv(USEC), iu) == 0)
    rest = z3.URem(behind_usec + USEC, iu) if rem32 is None else rem32
    small_ahead = (bv(0), iu - rest)
    whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
    behind = z3.ZeroExt(32, behind_sec) * USEC + z3.SignExt(32, behind_usec)
    step = whole - (z3.URem(behind, whole) if rem64 is None else rem64)
    low = z3.Extract(31, 0, step)
    step_sec = z3.Extract(31, 0, z3.UDiv(step, bv(USEC, 64)) if step_sec64 is None else step_sec64)
    big_ahead = (step_sec, low - step_sec * USEC)
    ahead_s = z3.If(small, small_ahead[0], big_ahead[0])
    ahead_u = z3.If(small, small_ahead[1], big_ahead[1])
    return timevaladd(ns, nu, ahead_s, ahead_u)


# ---------------------------------------------------------------------------
# Exact values, for the properties: times in 64-bit microseconds.

def exact_difference(fs, fu, ts, tu):
    """From f to t: the wrapped difference of seconds read signed, in microseconds."""
    return z3.SignExt(32, ts - fs) * USEC + z3.SignExt(32, tu) - z3.SignExt(32, fu)


def prove_order(probe):
    ts, tu, us, uu, vs, vu, armed = z3.BitVecs("ts tu us uu vs vu armed", 32)
    domain = z3.And(normalised(tu), normalised(uu))
    reach = z3.And(us - ts != bv(0x80000000))         # less than 2^31 s apart either way
    corners = [us == ts, uu == tu, us - ts == 1, ts - us == 1, us - ts == 0x7FFFFFFF,
               ts == 0x7FFFFFFF, us == 0x80000000, uu == USEC - 1, tu == 0]
    inputs = corner_inputs([ts, tu, us, uu], domain, corners, 300)
    tie("earlier", probe, "earlier", lambda a, b, c, d: [z3.If(earlier(a, b, c, d), bv(1), bv(0))], inputs)
    inputs = corner_inputs([ts, tu, armed, us, uu], z3.And(domain, z3.Or(armed == 0, armed == 1)),
                           corners + [armed == 0], 300)
    tie("remaining", probe, "remaining", lambda a, b, c, d, e: list(remaining(a, b, c, d, e)), inputs)

    check("earlier(t, u) exactly when u - t > 0, for times less than 2^31 s apart",
          earlier(ts, tu, us, uu) == (exact_difference(ts, tu, us, uu) > 0), z3.And(domain, reach))
    check("earlier is irreflexive", z3.Not(earlier(ts, tu, ts, tu)), domain)
    check("earlier is asymmetric", z3.Implies(earlier(ts, tu, us, uu), z3.Not(earlier(us, uu, ts, tu))),
          z3.And(domain, reach))
    span = z3.SignExt(32, us - ts) + z3.SignExt(32, vs - us)   # seconds from t to v, unwrapped
    check("earlier is transitive where the three times stay within its reach",
          z3.Implies(z3.And(earlier(ts, tu, us, uu), earlier(us, uu, vs, vu)), earlier(ts, tu, vs, vu)),
          z3.And(domain, normalised(vu), reach, span > -(2**31), span < 2**31 - 1))
    plain = z3.Or(ts < us, z3.And(ts == us, tu < uu))
    check("earlier agrees with the plain order where the difference of seconds does not wrap",
          earlier(ts, tu, us, uu) == plain,
          z3.And(domain, z3.BVSubNoOverflow(us, ts), z3.BVSubNoUnderflow(us, ts, True)))
    ls, lu = remaining(ts, tu, armed, us, uu)
    due = z3.Or(armed == 0, z3.Not(earlier(ts, tu, us, uu)))
    check("remaining is zero exactly when the slot is disarmed or due",
          z3.And(ls == 0, lu == 0) == due, z3.And(domain, reach, z3.Or(armed == 0, armed == 1)))
    borrow = z3.ULT(uu, tu)
    check("otherwise remaining is the expiry less the clock, normalised",
          z3.Implies(z3.Not(due), z3.And(lu == z3.If(borrow, uu + USEC - tu, uu - tu),
                                         ls == us - ts - z3.If(borrow, bv(1), bv(0)))),
          z3.And(domain, reach, z3.Or(armed == 0, armed == 1)))


def prove_timeval(probe):
    as_, au, bs, bu, n = z3.BitVecs("as au bs bu n", 32)
    domain = z3.And(normalised(au), normalised(bu))
    corners = [au + bu == USEC, au + bu == USEC - 1, au == bu, au == USEC - 1, bu == USEC - 1,
               as_ == M32, bs == 0x7FFFFFFF, au == 0]
    inputs = corner_inputs([as_, au, bs, bu], domain, corners, 300)
    tie("timevaladd", probe, "add", lambda *w: list(timevaladd(*w)), inputs)
    tie("timevalsub", probe, "sub", lambda *w: list(timevalsub(*w)), inputs)
    adv_corners = [n == M32, n == USEC, n == USEC - 1, au + z3.URem(n, bv(USEC)) == USEC, n == 0]
    inputs = corner_inputs([as_, au, n], normalised(au), adv_corners, 300)
    tie("advance", probe, "advance", lambda *w: list(advance(*w)), inputs)

    total = z3.ZeroExt(32, au) + z3.ZeroExt(32, bu)
    s, u = timevaladd(as_, au, bs, bu)
    check("timevaladd: normalised, the exact sum modulo 2^32 s",
          z3.And(normalised(u), z3.ZeroExt(32, u) == z3.URem(total, bv(USEC, 64)),
                 s == as_ + bs + z3.Extract(31, 0, z3.UDiv(total, bv(USEC, 64)))), domain)
    s, u = timevalsub(as_, au, bs, bu)
    check("timevalsub: normalised, the exact difference modulo 2^32 s",
          z3.And(normalised(u), u == z3.If(z3.UGE(au, bu), au - bu, au + USEC - bu),
                 s == as_ - bs - z3.If(z3.UGE(au, bu), bv(0), bv(1))), domain)
    # The division by a second as it defines quotient and remainder (q = 0, r = n
    # below a second): the clock moves on by q seconds and r microseconds, with one
    # carry. Since q * 1000000 + r is n, that is the exact sum.
    q, r = z3.BitVecs("q r", 32)
    division = z3.And(z3.ULT(r, USEC), z3.ULT(q, 4295),
                      z3.ZeroExt(32, q) * USEC + z3.ZeroExt(32, r) == z3.ZeroExt(32, n),
                      z3.Implies(z3.ULT(n, USEC), z3.And(q == 0, r == n)))
    s, u = advance(as_, au, n, q, r)
    carry = z3.UGE(au + r, USEC)
    check("advance: normalised, the clock plus any 32-bit count of microseconds modulo 2^32 s",
          z3.And(normalised(u), s == as_ + q + z3.If(carry, bv(1), bv(0)),
                 u == au + r - z3.If(carry, bv(USEC), bv(0))),
          z3.And(normalised(au), division))


def prove_ranges(probe):
    sec, usec = z3.BitVecs("sec usec", 32)
    corners = [sec == 100000000, sec == 100000001, usec == USEC - 1, usec == USEC, sec == M32,
               usec == M32, z3.And(sec == 0, usec == 0), z3.And(sec == 0, usec == 1),
               z3.And(sec == 0, usec == 999), z3.And(sec == 0, usec == 1000), z3.And(sec == 1, usec == 1)]
    inputs = corner_inputs([sec, usec], z3.BoolVal(True), corners, 300)
    tie("in_range", probe, "in_range", lambda s, u: [z3.If(in_range(s, u), bv(1), bv(0))], inputs)
    tie("raise_to_shortest", probe, "raise", lambda s, u: list(raise_to_shortest(s, u)), inputs)
    rule = z3.And(sec >= 0, z3.ULE(sec, 100000000), z3.ULT(usec, 1000000), usec >= 0)
    check("in_range: tv_sec 0 to 100000000 and tv_usec 0 to 999999, negative words refused",
          in_range(sec, usec) == rule, z3.BoolVal(True))
    rs, ru = raise_to_shortest(sec, usec)
    raised = z3.And(sec == 0, z3.UGE(usec, 1), z3.ULE(usec, 999))
    check("raise_to_shortest: 0 s and 1 to 999 us become 1000 us, all else unchanged",
          z3.And(rs == sec, ru == z3.If(raised, bv(1000), usec)), z3.BoolVal(True))


def prove_fit(probe):
    table = [int(x) for x in probe.run(["table"])[0].split()][:-1]
    target = z3.BitVec("target", 32)
    corners = [target == 0, target == 1, target == M32] + [target == length for length in table] + \
              [target == 2 * length for length in table] + [target == length + 1 for length in table]
    inputs = corner_inputs([target], z3.BoolVal(True), corners, 500)
    tie("fitting_lengths", probe, "fit", lambda t: [fitting_lengths(table, t)], inputs)
    shortest = table.index(1000)
    mask = fitting_lengths(table, target)
    for i, length in enumerate(table):
        bit = z3.Extract(15 - i, 15 - i, mask) == 1
        fits = z3.BoolVal(True) if i == shortest else \
            z3.Or(target == length, z3.And(z3.UGT(target, length), z3.URem(target, bv(length)) == 0))
        check(f"fit mask bit {15 - i} set exactly when {length} us fits the target", bit == fits,
              z3.BoolVal(True))
    check("no bit set outside the table's entries",
          mask & ~bv(sum(0x8000 >> i for i in range(len(table)))) == 0, z3.BoolVal(True))


def accepted_interval(is_, iu):
    return z3.And(z3.ULE(is_, 100000000), normalised(iu), z3.Or(is_ != 0, z3.UGE(iu, 1000)))


def prove_catch_up(probe):
    ns, nu, es, eu, is_, iu = z3.BitVecs("ns nu es eu is iu", 32)
    # The clock and the expiry normalised, the expiry not later than the clock and
    # less than 2^31 s behind it.
    domain = z3.And(normalised(nu), normalised(eu), z3.Not(earlier(ns, nu, es, eu)),
                    z3.ULT(ns - es, 2**31), accepted_interval(is_, iu))
    corners = [ns == es, z3.And(ns == es, nu == eu), ns - es == 2**31 - 1, is_ == 100000000,
               z3.And(is_ == 100000000, iu == USEC - 1), z3.And(is_ == 0, iu == 1000),
               z3.And(is_ == 0, iu == 1500), z3.And(is_ == 0, iu == 500000), z3.And(is_ == 1, iu == 0),
               z3.And(is_ == 4294, iu == 967296), z3.And(is_ == 4294, iu == 967295), es == 0x7FFFFFFF,
               ns == 0x80000000, z3.And(is_ == 3600, iu == USEC - 1)]
    # Each interval that divides a second, with the clock's microseconds below, equal to
    # and above the expiry's.
    for d in (d for d in range(1000, USEC) if USEC % d == 0):
        corners += [z3.And(is_ == 0, iu == d, z3.ULT(nu, eu)), z3.And(is_ == 0, iu == d, nu == eu),
                    z3.And(is_ == 0, iu == d, z3.UGT(nu, eu), ns - es == 12345)]
    inputs = corner_inputs([ns, nu, es, eu, is_, iu], domain, corners, 500)
    tie("catch_up", probe, "catch_up", lambda *w: list(catch_up(*w)), inputs)

    # Intervals that divide a second, all at once, the remainder by its definition:
    # rest below the interval, and the microseconds behind (plus a second) less rest a
    # whole number of intervals. Later than the clock by 1 us to one interval, below a
    # second: in the same second or the next. Whole seconds are whole intervals, so
    # that whole intervals after the old expiry are microseconds that many intervals
    # apart: the clock's distance behind less rest, plus one interval, less a second
    # where the sum carried.
    rest = z3.BitVec("rest", 32)
    divides_a_second = z3.Or([iu == d for d in range(1000, USEC) if USEC % d == 0])
    rs, ru = catch_up(ns, nu, es, eu, is_, iu, rem32=rest)
    same_second = z3.And(rs == ns, z3.UGT(ru, nu), z3.ULE(ru - nu, iu))
    next_second = z3.And(rs == ns + 1, z3.UGT(ru + USEC, nu), z3.ULE(ru + USEC - nu, iu))
    whole_intervals = nu - eu + USEC - rest              # by the definition of rest
    apart = ru + USEC - eu
    check("catch_up, an interval that divides a second: later than the clock, at most one "
          "interval later, whole intervals after the old expiry",
          z3.And(normalised(ru), z3.Or(same_second, next_second),
                 z3.Or(apart == whole_intervals + iu, apart == whole_intervals + iu - USEC)),
          z3.And(domain, is_ == 0, divides_a_second, z3.ULT(rest, iu)))

    # Every other interval, by its 64-bit remainder and quotient as the division
    # defines them: rem below the interval with behind - rem whole intervals, and
    # step = step_sec seconds and step_usec microseconds (step_usec below a second).
    # The new expiry is then the clock plus step, in seconds and microseconds with one
    # carry, step being 1 us to one interval: later than the clock, at most one
    # interval later, and behind - rem + whole, whole intervals, after the old expiry.
    rem, step_sec = z3.BitVecs("rem step_sec", 64)
    whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
    behind = z3.ZeroExt(32, ns - es) * USEC + z3.SignExt(32, nu - eu)
    step = whole - rem
    step_usec = z3.Extract(31, 0, step) - z3.Extract(31, 0, step_sec) * USEC   # as the code has it
    division = z3.And(z3.ULT(rem, whole), z3.ULT(step_sec, 2**32), z3.ULT(step_usec, USEC),
                      step == step_sec * USEC + z3.ZeroExt(32, step_usec))
    rs, ru = catch_up(ns, nu, es, eu, is_, iu, rem64=rem, step_sec64=step_sec)
    large = z3.Not(divides_a_second)
    check("catch_up, the 64-bit path: the distance behind the clock is exact",
          behind == exact_difference(es, eu, ns, nu), domain)
    carry = z3.UGE(nu + step_usec, USEC)
    check("catch_up, the 64-bit path: the clock plus a step of 1 us to one interval, normalised",
          z3.And(normalised(ru), z3.UGT(step, 0), z3.ULE(step, whole),
                 rs == ns + z3.Extract(31, 0, step_sec) + z3.If(carry, bv(1), bv(0)),
                 ru == nu + step_usec - z3.If(carry, bv(USEC), bv(0))),
          z3.And(domain, large, division))

proofs = {"order": prove_order, "timeval": prove_timeval, "ranges": prove_ranges,
          "fit": prove_fit, "catch_up": prove_catch_up}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in proofs:
        sys.exit(f"usage: prove_arith.py PROBE {{{','.join(proofs)}}}")
    proofs[sys.argv[2]](Probe(sys.argv[1]))
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print("all proved and tied")
