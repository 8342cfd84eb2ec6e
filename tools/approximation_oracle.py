#!/usr/bin/python3
"""Reference cases for approximation::AreEqual on doubles.

Away from zero the framework's rule is "the difference relative to the larger magnitude
is at most the tolerance", which is Python's math.isclose with abs_tol=0. Pairs whose
relative difference lies within 1e-9 (relative) of the tolerance are skipped: there the
two formulas may round differently.

    /usr/bin/python3 tools/approximation_oracle.py > Code/Utils/tests/fixtures/approximation_isclose.csv
"""
import math

import numpy as np

rng = np.random.default_rng(20240611)
print("a,b,tolerance,equal")
rows = 0
while rows < 300:
    tolerance = float(10.0 ** rng.uniform(-9, -1))
    magnitude = float(10.0 ** rng.uniform(-3, 12))  # away from zero: above every tolerance
    a = magnitude * (1.0 if rng.random() < 0.5 else -1.0)
    relative = float(tolerance * 10.0 ** rng.uniform(-1.5, 1.5))
    b = a * (1.0 + relative * (1.0 if rng.random() < 0.5 else -1.0))
    measured = abs(a - b) / max(abs(a), abs(b))
    if abs(measured - tolerance) <= 1e-9 * tolerance:
        continue
    if min(abs(a), abs(b)) <= tolerance:
        continue
    equal = math.isclose(a, b, rel_tol=tolerance, abs_tol=0.0)
    print("%r,%r,%r,%d" % (a, b, tolerance, 1 if equal else 0))
    rows += 1
