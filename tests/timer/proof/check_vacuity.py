#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Every property of prove_arith.py can fail: each model changed as a fault would
# change its function, and the properties it breaks checked on the changed model
# alone (no tie), must each find a counterexample; and every property is broken by
# one change at least. A property that no change can fail would prove nothing. And
# check itself refuses a domain that no input meets and a proof that takes a condition
# from outside its domain.
#   check_vacuity.py PROBE
import sys

import z3

import arith_models as m
import prove_arith
import proof_support
from arith_models import INT32_MAX, INT32_MIN, USEC, bv
from proof_support import Settings, failures

# The models as they are, for the changed ones built on them.
original = type("Models", (), {name: staticmethod(getattr(m, name)) for name in
                               ("remaining", "settimeofday", "fitting_lengths", "longest_supported_tick",
                                "reselect_tick", "carried")})


def earlier_or_equal(ts, tu, us, uu):
    ahead = us - ts
    return z3.If(ahead != 0, ahead, uu - tu) >= 0


def earlier_in_16_bits(ts, tu, us, uu):
    ahead = z3.SignExt(16, z3.Extract(15, 0, us - ts))
    return z3.If(ahead != 0, ahead, uu - tu) > 0


def remaining_armed_or_not(ns, nu, is_armed, es, eu):
    return original.remaining(ns, nu, bv(1), es, eu)


def remaining_without_borrow(ns, nu, is_armed, es, eu):
    ahead = es - ns
    zero = z3.Not(z3.And(is_armed != 0, ahead >= 0, z3.Not(z3.And(ahead == 0, eu <= nu))))
    return z3.If(zero, bv(0), ahead), z3.If(zero, bv(0), eu - nu)


def saturating(carried):
    """A carry that stops at INT32_MAX, a borrow that stops at INT32_MIN."""
    def changed(condition, seconds, step):
        limit = INT32_MAX if step > 0 else INT32_MIN
        return z3.If(z3.And(condition, seconds != limit), seconds + step, seconds)
    return changed


def signed_usec_check(sec, usec):
    return z3.And(z3.ULE(sec, 100000000), usec < USEC)


def raise_zero_too(sec, usec):
    return sec, z3.If(z3.And(sec == 0, z3.ULE(usec, 999)), bv(1000), usec)


def settimeofday_signed_check(sec, usec, elapsed, division=None):
    result, cs, cu = original.settimeofday(sec, z3.If(usec < 0, bv(0), usec), elapsed, division)
    return z3.If(usec < 0, bv(0), result), z3.If(usec < 0, sec, cs), z3.If(usec < 0, usec, cu)


def settimeofday_without_borrow(sec, usec, elapsed, division=None):
    quotient, remainder = m.split(elapsed, division)
    refused = z3.UGE(usec, USEC)
    big = z3.UGE(elapsed, USEC)
    sec = z3.If(big, sec - quotient, sec)
    usec = usec - z3.If(big, remainder, elapsed)
    return z3.If(refused, bv(m.M32), bv(0)), z3.If(refused, bv(7), sec), z3.If(refused, bv(7), usec)


def fitting_signed(table, target):
    lengths = bv(1 << table.bit(len(table.lengths) - 1))
    target = z3.If(target == 0, bv(1), target)
    for i, length in enumerate(table.lengths[:-1]):
        lengths = z3.If(z3.SRem(target, bv(length)) == 0, lengths | (1 << table.bit(i)), lengths)
    return lengths


def fitting_without_shortest(table, target):
    return original.fitting_lengths(table, target) & ~bv(1 << table.bit(len(table.lengths) - 1))


def fitting_extra_bit(table, target):
    return original.fitting_lengths(table, target) | 1


def fit_target_from_an_hour(is_, iu, eu, maxtick):
    target = is_ * USEC + iu
    return z3.If(is_ >= 3600, maxtick, z3.If(target == 0, eu, target))


def longest_equal_passed_over(table, board_longest):
    return original.longest_supported_tick(table, board_longest - 1)


def longest_for_one_entry_fewer(table, board_longest):
    length, entries = original.longest_supported_tick(table, board_longest)
    return length, z3.LShR(entries, 1)


def reselect_three_slots(table, supported, armed, fits):
    return original.reselect_tick(table, supported, armed & 7, fits)


def catch_up_changed(change):
    def changed(ns, nu, es, eu, is_, iu, divide=None):
        if divide is None:
            divide = lambda kind, n, d: z3.UDiv(n, d) if kind == "step_sec" else z3.URem(n, d)
        behind_usec = nu - eu
        small = z3.And(is_ == 0, z3.URem(bv(USEC), iu) == 0)
        if change == "millisecond multiples small":
            small = z3.And(is_ == 0, z3.URem(iu, bv(1000)) == 0)
        rest = divide("rem32", behind_usec + (0 if change == "no second added" else USEC), iu)
        small_ahead = (bv(0), rest if change == "remainder as the step" else iu - rest)
        whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
        extend = z3.ZeroExt if change == "behind zero-extended" else z3.SignExt
        behind = z3.ZeroExt(32, ns - es) * USEC + extend(32, behind_usec)
        if change == "a microsecond more divided":       # the remainder a microsecond off
            behind = behind + 1
        step = whole - divide("rem64", behind, whole)
        if change == "a step a microsecond longer":      # no longer whole intervals
            step = step + 1
        low = z3.Extract(31, 0, step)
        step_sec = z3.Extract(31, 0, divide("step_sec", step, bv(USEC, 64)))
        ahead_s = z3.If(small, small_ahead[0], step_sec)
        ahead_u = z3.If(small, small_ahead[1], low - step_sec * USEC)
        return m.timevaladd(ns, nu, ahead_s, ahead_u)
    changed.__name__ = f"catch_up, {change}"
    return changed


CATCH_SMALL = ("catch_up, an interval that divides a second: it divides the distance behind the clock "
               "less whole seconds")
CATCH_DIVIDES = "catch_up, every other interval: it divides the exact distance behind the clock by the interval"
CATCH_GRID = "catch_up, every other interval: the new expiry q + 1 intervals after the old, q the quotient"
# (proof, model, changed model, the properties it must break)
changes = [
    ("order", "earlier", earlier_or_equal,
     ["earlier(t, u) exactly when u - t > 0, for times less than 2^31 s apart", "earlier is irreflexive",
      "earlier is asymmetric"]),
    ("order", "earlier", earlier_in_16_bits,
     ["earlier is transitive where the three times stay within its reach",
      "earlier agrees with the plain order where the difference of seconds does not wrap"]),
    ("order", "remaining", remaining_armed_or_not, ["remaining is zero exactly when the slot is disarmed or due"]),
    ("order", "remaining", remaining_without_borrow, ["otherwise remaining is the expiry less the clock, normalised"]),
    ("timeval", "carried", saturating(original.carried),
     ["timevaladd: normalised, the exact sum modulo 2^32 s", "timevalsub: normalised, the exact difference modulo 2^32 s",
      "advance: normalised, the clock plus any 32-bit count of microseconds modulo 2^32 s"]),
    ("ranges", "in_range", signed_usec_check,
     ["in_range: tv_sec 0 to 100000000 and tv_usec 0 to 999999, negative words refused"]),
    ("ranges", "raise_to_shortest", raise_zero_too,
     ["raise_to_shortest: 0 s and 1 to 999 us become 1000 us, all else unchanged"]),
    ("ranges", "settimeofday", settimeofday_signed_check,
     ["settimeofday: refuses tv_usec outside 0 to 999999, with -1 and the clock unchanged"]),
    ("ranges", "settimeofday", settimeofday_without_borrow,
     ["settimeofday: otherwise the clock, normalised, plus the board's count is the time set"]),
    ("fit", "fitting_lengths", fitting_signed, None),   # every bit but the shortest's: filled in below
    ("fit", "fitting_lengths", fitting_without_shortest, None),
    ("fit", "fitting_lengths", fitting_extra_bit, ["no bit set outside the table's entries"]),
    ("choice", "fit_target", fit_target_from_an_hour,
     ["fit_target: the interval up to an hour, maxtick above, a one-shot slot's expiry microseconds"]),
    ("choice", "longest_supported_tick", longest_equal_passed_over,
     ["longest_supported_tick: the longest entry not above the board's longest tick, 0 below every one"]),
    ("choice", "longest_supported_tick", longest_for_one_entry_fewer,
     ["longest_supported_tick: the entries given are those not above the board's longest tick"]),
    ("choice", "reselect_tick", reselect_three_slots,
     ["reselect_tick: the longest supported entry that every armed slot's mask holds (maxtick with none)"]),
    ("catch_up", "catch_up", catch_up_changed("no second added"), [CATCH_SMALL]),
    ("catch_up", "catch_up", catch_up_changed("remainder as the step"),
     ["catch_up, an interval that divides a second: the clock plus the interval less the remainder"]),
    ("catch_up", "catch_up", catch_up_changed("behind zero-extended"), [CATCH_DIVIDES]),
    ("catch_up", "catch_up", catch_up_changed("millisecond multiples small"),
     ["catch_up, every other interval: the clock plus the step's seconds and microseconds, with one carry"]),
    ("catch_up", "catch_up", catch_up_changed("a microsecond more divided"), [CATCH_DIVIDES, CATCH_GRID]),
    ("catch_up", "catch_up", catch_up_changed("a step a microsecond longer"),
     [CATCH_GRID, "catch_up, every other interval: the new expiry 1 us to one interval after the clock"]),
]


def guards_refusing():
    """What check refuses to call proved: a domain that no input meets (alone, or with
    a variable that it defines by the wrong term) and a step or a proof that takes a
    condition from outside the domain. The names of those it proves instead."""
    a, b = z3.BitVecs("a b", 32)
    cases = [("an empty domain", a == a, z3.And(z3.ULT(a, 3), z3.UGT(a, 5)), {}),
             ("a variable defined by another term", b == a + 1, z3.And(z3.ULT(a, 10), b == a + 1),
              {"defined": [(b, a + 2)]}),
             ("a step outside the domain", z3.ULT(a, 1), z3.ULT(a, 10),
              {"steps": [proof_support.Step(a, bv(0), [a == 0])]}),
             ("a proof outside the domain", z3.ULT(a, 3), z3.ULT(a, 10), {"using": [z3.ULT(a, 3)]})]
    proved = []
    for name, claim, domain, how in cases:
        failures.clear()
        Settings.only, Settings.seen = None, None
        proof_support.check(name, claim, domain, **how)
        if not any(f.startswith(name + ": ") for f in failures):
            proved.append(name)
    failures.clear()
    return proved


def property_names(proof, probe):
    """The names of the properties that a proof checks, none of them checked."""
    names = []
    Settings.only, Settings.seen = set(), names
    prove_arith.proofs[proof](probe)
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_vacuity.py PROBE")
    probe = proof_support.Probe(sys.argv[1])
    Settings.tie, Settings.quiet = False, True
    table = prove_arith.table_of(probe)
    every = {proof: property_names(proof, probe) for proof in prove_arith.proofs}
    shortest = f"fit mask bit {table.bit(len(table.lengths) - 1)} set exactly when {table.shortest} us fits the target"
    broken = set()
    problems = [f"check proves a claim over {case}" for case in guards_refusing()]
    for proof, name, model, expected in changes:
        if expected is None:
            bits = [p for p in every["fit"] if p.startswith("fit mask bit")]
            expected = [shortest] if model is fitting_without_shortest else [p for p in bits if p != shortest]
        original = getattr(m, name)
        setattr(m, name, model)
        failures.clear()
        Settings.only, Settings.seen = set(expected), []
        try:
            prove_arith.proofs[proof](probe)
        finally:
            setattr(m, name, original)
        for prop in expected:
            # A counterexample that the solver found to the claim itself: not a step
            # of its proof that failed, nor the solver giving up.
            if any(f.startswith(prop + ": counterexample ") for f in failures):
                broken.add(prop)
                print(f"can fail: {prop} ({model.__name__})")
            else:
                problems.append(f"{prop}: still proved with {name} changed ({model.__name__})")
    for proof, names in every.items():
        problems += [f"{prop}: no change breaks it" for prop in names if prop not in broken]
    for problem in problems:
        print(f"VACUOUS? {problem}")
    if problems:
        sys.exit(1)
    print(f"every one of the {len(broken)} properties can fail")


if __name__ == "__main__":
    main()
