# SPDX-License-Identifier: Apache-2.0
# The tick as one step of a model, from what it is defined to do rather than how the
# code walks the slots: with the clock advanced, the due slots (armed, the clock not
# earlier than the expiry) are notified once each in slot order, by signal or
# handler; what a handler does (setitimer on its own slot, settimeofday) takes effect
# at once; then a slot that its handler re-armed stays as re-armed, a one-shot slot
# is disarmed, and a periodic slot's expiry moves on to the first expiry + k *
# interval (k >= 1) later than the clock. The tick length is the re-selection's when
# a handler called setitimer, maxtick once nothing is armed, otherwise unchanged.
# prove_arith.py ("tick") ties it to the compiled tick through tick_probe.
import z3

import arith_models as m
from arith_models import USEC, bv

SIGNALS = [14, 26, 27, 30]   # the slots' signals; the service's copy is itimersig
MAXTICK = 20000000           # the fake board's longest tick, a table entry
SLOT_WORDS = 10              # armed, expiry (2), interval (2), kind, a, b, c, d


def reload(es, eu, is_, iu, cs, cu):
    """The first expiry + k * interval, k >= 1, later than the clock."""
    whole = z3.ZeroExt(32, is_) * USEC + z3.ZeroExt(32, iu)
    behind = m.exact_difference(es, eu, cs, cu)
    k = z3.If(behind < 0, bv(1, 64), z3.UDiv(behind, whole) + 1)
    offset = k * whole
    return m.timevaladd(es, eu, z3.Extract(31, 0, z3.UDiv(offset, bv(USEC, 64))),
                        z3.Extract(31, 0, z3.URem(offset, bv(USEC, 64))))


def is_zero(s, u):
    return z3.And(s == 0, u == 0)


def choice(table, slots):
    """setitimer's tick length over the slots as they stand: (armed, expiry usec, interval)."""
    fits = [m.fitting_lengths(table, m.fit_target(is_, iu, eu, bv(MAXTICK))) for _, eu, is_, iu in slots]
    armed = sum(z3.If(a, bv(1 << i), bv(0)) for i, (a, _, _, _) in enumerate(slots))
    supported = m.longest_supported_tick(table, bv(MAXTICK))[1]
    return m.reselect_tick(table, supported, armed, fits)


def tick(table, words):
    """The probe's answer, word for word, for one line of its input."""
    cs, cu = words[0], words[1]
    slots = []
    for i in range(4):
        armed, es, eu, is_, iu, kind, a, b, c, d = words[2 + SLOT_WORDS * i: 2 + SLOT_WORDS * (i + 1)]
        slots.append({"armed": armed != 0, "es": es, "eu": eu, "is": is_, "iu": iu, "kind": kind,
                      "a": a, "b": b, "c": c, "d": d})
    length = z3.simplify(choice(table, [(s["armed"], s["eu"], s["is"], s["iu"]) for s in slots]))
    order = bv(0)
    notes = []
    for i, s in enumerate(slots):
        due = z3.And(s["armed"], z3.Not(m.earlier(cs, cu, s["es"], s["eu"])))
        handler = s["kind"] != 0
        order = z3.If(due, order + 1, order)
        late_s, late_u = m.timevalsub(cs, cu, s["es"], s["eu"])
        with_handler = z3.And(due, handler)
        notes += [z3.If(due, order, bv(0)), z3.If(z3.And(due, z3.Not(handler)), bv(SIGNALS[i]), bv(0)),
                  z3.If(with_handler, late_s, bv(0)), z3.If(with_handler, late_u, bv(0))]
        rearmed = z3.And(with_handler, s["kind"] == 2)
        clock_set = z3.And(with_handler, z3.UGE(s["kind"], 3))   # once or twice, to the same effect
        # The handler's setitimer: armed from the clock, or disarmed by a zero value.
        new_s, new_u = m.timevaladd(cs, cu, s["a"], s["b"])
        rearm_armed = z3.Not(is_zero(s["a"], s["b"]))
        cs, cu = z3.If(clock_set, s["a"], cs), z3.If(clock_set, s["b"], cu)
        one_shot = is_zero(s["is"], s["iu"])
        next_s, next_u = reload(s["es"], s["eu"], s["is"], s["iu"], cs, cu)
        stays = z3.Not(due)
        s["armed"] = z3.If(stays, s["armed"], z3.If(rearmed, rearm_armed, z3.Not(one_shot)))
        s["es"] = z3.If(stays, s["es"], z3.If(rearmed, new_s, next_s))
        s["eu"] = z3.If(stays, s["eu"], z3.If(rearmed, new_u, next_u))
        s["is"], s["iu"] = z3.If(rearmed, s["c"], s["is"]), z3.If(rearmed, s["d"], s["iu"])
        for key in ("armed", "es", "eu", "is", "iu"):
            s[key] = z3.simplify(s[key])          # constants stay constants, for the tie
        cs, cu, rearmed = z3.simplify(cs), z3.simplify(cu), z3.simplify(rearmed)
        if not z3.is_false(rearmed):
            now = choice(table, [(x["armed"], x["eu"], x["is"], x["iu"]) for x in slots])
            length = z3.If(rearmed, now, length)
    reports = []
    for s in slots:
        left_s, left_u = m.remaining(cs, cu, z3.If(s["armed"], bv(1), bv(0)), s["es"], s["eu"])
        reports += [s["is"], s["iu"], left_s, left_u, z3.If(s["kind"] != 0, bv(1), bv(0))]
    none_armed = z3.Not(z3.Or([s["armed"] for s in slots]))
    return notes + reports + [z3.If(none_armed, bv(MAXTICK), length), cs, cu]
