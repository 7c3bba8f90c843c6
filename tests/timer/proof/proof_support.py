# SPDX-License-Identifier: Apache-2.0
# What the proofs share: the probe that runs the compiled functions, the tie of a
# model to its function on the inputs the solver names, and the check of a property.
import random
import subprocess
import time

import z3
from z3 import z3util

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


def conjuncts(condition):
    """The conditions that condition is the conjunction of, nested ones opened."""
    if z3.is_and(condition):
        return [part for child in condition.children() for part in conjuncts(child)]
    return [condition]


def mentions(expression, variable):
    return any(v.eq(variable) for v in z3util.get_vars(expression))


def satisfiable(domain, defined):
    """Some input satisfies domain. A variable that defined gives by a term (a quotient,
    a remainder, each term over the inputs and the variables before it) takes that
    term's value at the input that the solver finds for the rest of the domain."""
    names = [v for v, _ in defined]
    solver = z3.Solver()
    solver.set("timeout", 60000)
    solver.add([c for c in conjuncts(domain) if not any(mentions(c, v) for v in names)])
    if solver.check() != z3.sat:
        return False
    model = solver.model()
    values = [(v, model.eval(v, model_completion=True)) for v in z3util.get_vars(domain)
              if not any(v.eq(n) for n in names)]
    for variable, term in defined:
        values.append((variable, z3.simplify(z3.substitute(term, values))))
    return z3.is_true(z3.simplify(z3.substitute(domain, values)))


class Step:
    """A step of a proof by rewriting: old == new wherever the conditions in using
    hold, each of them a condition of the property's domain; the claim then has old
    replaced by new. With general, pairs (variable, term): the step is proved for every
    value of those variables, then each term put in its variable's place (in old, new
    and using alike)."""

    def __init__(self, old, new, using, general=()):
        put = (lambda e: z3.substitute(e, *general)) if general else (lambda e: e)
        self.fact, self.using = old == new, z3.And(using)
        self.old, self.new, self.put_using = put(old), put(new), [put(c) for c in using]


_proved = []  # (fact, using) of the steps proved, shared by the properties that take them


def _unproved(claim, domain):
    """None when claim holds wherever domain does, else what the solver found."""
    solver = z3.Solver()
    solver.set("timeout", 240000)
    solver.add(domain, z3.Not(claim))
    verdict = solver.check()
    if verdict == z3.unsat:
        return None
    return f"counterexample {solver.model()}" if verdict == z3.sat else "solver gave up"


def check(name, claim, domain, steps=(), using=None, defined=()):
    """Proves claim for every input satisfying domain, after showing that some input
    satisfies it (see satisfiable); records a counterexample. With steps (see Step),
    each is proved and then rewrites the claim, in turn; the claim so rewritten is
    proved where the conditions in using hold (all of domain's when not given)."""
    if Settings.seen is not None:
        Settings.seen.append(name)
    if Settings.only is not None and name not in Settings.only:
        return
    started = time.monotonic()
    parts = conjuncts(domain)
    within = lambda conditions: all(any(c.eq(p) for p in parts) for c in conjuncts(z3.And(conditions)))
    problem = None if satisfiable(domain, defined) else "the domain holds for no input"
    for i, step in enumerate(steps):
        if problem is not None:
            break
        if not within(step.put_using):
            problem = f"step {i + 1} uses a condition outside the domain"
        elif not any(f.eq(step.fact) and u.eq(step.using) for f, u in _proved):
            problem = _unproved(step.fact, step.using)
            if problem is None:
                _proved.append((step.fact, step.using))
            else:
                problem = f"step {i + 1} not proved, {problem}"
        claim = z3.substitute(claim, (step.old, step.new))
    if problem is None and using is not None and not within(using):
        problem = "the proof uses a condition outside the domain"
    if problem is None:
        if steps:
            claim = z3.simplify(claim, som=True)   # sums of products: what the steps cancel
        problem = _unproved(claim, z3.And(using) if using is not None else domain)
    seconds = time.monotonic() - started
    if problem is None:
        say(f"proved: {name} ({seconds:.1f} s)")
        return
    failures.append(f"{name}: {problem}")
    say(f"NOT PROVED: {name}: {problem}")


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
