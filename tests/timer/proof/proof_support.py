# SPDX-License-Identifier: Apache-2.0
# What the proofs share: the probe that runs the compiled functions, the tie of a
# model to its function on the inputs the solver names, and the check of a property.
import random
import subprocess
import time

import z3

import arith_models as m

failures = []


class Settings:
    """check_vacuity.py runs the properties alone (no tie), or only those named."""
    tie = True
    only = None        # names of the properties to check; None: all
    seen = None        # a list that gets the name of every property met, checked or not
    quiet = False


def say(text):
    if not Settings.quiet:
        print(text)


class Probe:
    def __init__(self, path):
        self.path = path

    def run(self, lines):
        out = subprocess.run([self.path], input="\n".join(lines) + "\n", capture_output=True,
                             text=True, check=True).stdout.split("\n")
        return out[: len(lines)]


def check(name, claim, domain):
    """Proves claim for every input satisfying domain; records a counterexample."""
    if Settings.seen is not None:
        Settings.seen.append(name)
    if Settings.only is not None and name not in Settings.only:
        return
    solver = z3.Solver()
    solver.set("timeout", 240000)
    solver.add(domain, z3.Not(claim))
    started = time.monotonic()
    verdict = solver.check()
    seconds = time.monotonic() - started
    if verdict == z3.unsat:
        say(f"proved: {name} ({seconds:.1f} s)")
        return
    what = solver.model() if verdict == z3.sat else "solver gave up"
    failures.append(f"{name}: counterexample {what}")
    say(f"NOT PROVED: {name}: {what}")


def boundary_conditions(notes):
    """For each comparison, its two sides one apart either way and equal; for each
    carry or borrow, the seconds at the limit it crosses, with it and without."""
    conditions = []
    for note in notes:
        if note[0] == "compare":
            _, a, b = note
            conditions += [a == b, a == b + 1, a + 1 == b]
        else:
            _, condition, seconds, step = note
            limit = m.INT32_MAX if step > 0 else m.INT32_MIN
            conditions += [z3.And(condition, seconds == limit), z3.And(z3.Not(condition), seconds == limit)]
    return conditions


def boundary_inputs(variables, domain, build, extra, count, cross=(), timeout=10000):
    """Inputs in domain: at each boundary of the model that build() makes on the
    variables, and at each extra condition, each also under every condition of cross
    (those the solver can meet), then count random ones."""
    if not Settings.tie:
        return []
    corners = boundary_conditions(m.recording(build)) + list(extra)
    corners += [z3.And(corner, c) for c in cross for corner in corners]
    found, unmet, unknown = [], 0, 0
    solver = z3.Solver()
    solver.set("timeout", timeout)
    solver.add(domain)
    for corner in corners:
        solver.push()
        solver.add(corner)
        verdict = solver.check()
        if verdict == z3.sat:
            model = solver.model()
            found.append([model.eval(v, model_completion=True).as_long() for v in variables])
        elif verdict == z3.unsat:
            unmet += 1
        else:
            unknown += 1
        solver.pop()
    say(f"boundaries: {len(corners)} conditions, {len(found)} met, {unmet} unreachable in the domain, "
        f"{unknown} beyond the solver's time")
    rng = random.Random(20)
    sampled = 0
    while sampled < count:
        # Random words, kept where the domain allows them: each variable in turn, the
        # solver completing the rest.
        levels = 0
        for v in variables:
            guess = rng.choice([rng.getrandbits(32), rng.randrange(0, m.USEC), rng.randrange(0, 2)])
            solver.push()
            solver.add(v == guess)
            if solver.check() == z3.sat:
                levels += 1
            else:
                solver.pop()
        if solver.check() == z3.sat:
            model = solver.model()
            found.append([model.eval(v, model_completion=True).as_long() for v in variables])
            sampled += 1
        solver.pop(levels)
    return found


def tie(name, probe, call, model, inputs):
    """The compiled function and the model agree on every input."""
    if not Settings.tie:
        return
    lines = [(call + " " if call else "") + " ".join(str(x) for x in words) for words in inputs]
    answers = probe.run(lines)
    for words, line, answer in zip(inputs, lines, answers):
        expected = " ".join(str(z3.simplify(e).as_long()) for e in model(*[m.bv(x) for x in words]))
        if answer.strip() != expected:
            failures.append(f"{name}: '{line}' gives {answer!r}, the model {expected!r}")
            say(f"DIFFERENT: {name}: '{line}' gives {answer!r}, the model {expected!r}")
            return
    say(f"tied: {name}, {len(inputs)} inputs through the model and the compiled function")
