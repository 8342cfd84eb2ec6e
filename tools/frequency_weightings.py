#!/usr/bin/python3
"""Frequency weightings of ISO 2631-1:1997 (Wc, Wd, Wk) and ISO 5349-1 (Wh).

ISO 2631-1 Table 3 lists its weightings at the nominal one-third-octave centres, 0.1 Hz to
400 Hz, multiplied by 1000. The values follow from the analogue filters of its Annex A
(band limiting high-pass and low-pass, acceleration-velocity transition, upward step),
evaluated at the nominal centres. This script evaluates them, rounds them as Table 3
prints them, checks them against the published values we were given, and writes

  Code/Sismara/tests/fixtures/WholeBodyWeightings.txt   (exact and rounded values)

and prints the rounded vectors as C++ initialisers for the weighting tables.

It also checks that the ISO 5349-1 Wh factors we use follow that standard's Annex A at the
exact centres 10^(n/10).

Run with Debian's interpreter: /usr/bin/python3 tools/frequency_weightings.py
"""
import math
import os

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "WholeBodyWeightings.txt")

CENTRES = [0.1, 0.125, 0.16, 0.2, 0.25, 0.315, 0.4, 0.5, 0.63, 0.8, 1.0, 1.25, 1.6, 2.0, 2.5, 3.15, 4.0,
           5.0, 6.3, 8.0, 10.0, 12.5, 16.0, 20.0, 25.0, 31.5, 40.0, 50.0, 63.0, 80.0, 100.0, 125.0, 160.0,
           200.0, 250.0, 315.0, 400.0]

INF = math.inf

# ISO 2631-1:1997 Annex A, Table A.2: f1, f2 band limits; f3, f4, Q4 the a-v transition;
# f5, Q5, f6, Q6 the upward step (absent when infinite).
PARAMETERS = {
    "Wc": dict(f1=0.4, f2=100.0, f3=8.0, f4=8.0, q4=0.63, f5=INF, q5=None, f6=INF, q6=None),
    "Wd": dict(f1=0.4, f2=100.0, f3=2.0, f4=2.0, q4=0.63, f5=INF, q5=None, f6=INF, q6=None),
    "Wk": dict(f1=0.4, f2=100.0, f3=12.5, f4=12.5, q4=0.63, f5=2.37, q5=0.91, f6=3.35, q6=0.91),
}

# ISO 5349-1 Annex A: band limiting 6.31 Hz to 1258.9 Hz, a-v transition at 15.915 Hz.
WH = dict(f1=6.310, f2=1258.9, f3=15.915, f4=15.915, q4=0.64, f5=INF, q5=None, f6=INF, q6=None)


def magnitude(f, f1, f2, f3, f4, q4, f5, q5, f6, q6):
    p = 2j * math.pi * np.asarray(f, dtype=float)
    w1, w2, w3, w4 = (2 * math.pi * x for x in (f1, f2, f3, f4))
    hh = 1.0 / (1.0 + math.sqrt(2.0) * w1 / p + (w1 / p) ** 2)
    hl = 1.0 / (1.0 + math.sqrt(2.0) * p / w2 + (p / w2) ** 2)
    ht = (1.0 + (p / w3 if f3 != INF else 0.0)) / (1.0 + p / (q4 * w4) + (p / w4) ** 2)
    h = hh * hl * ht
    if f5 != INF:
        w5, w6 = 2 * math.pi * f5, 2 * math.pi * f6
        hs = (1.0 + p / (q5 * w5) + (p / w5) ** 2) / (1.0 + p / (q6 * w6) + (p / w6) ** 2) * (w5 / w6) ** 2
        h = h * hs
    return np.abs(h)


def table3_rounding(value):
    """A factor rounded as Table 3 prints it (x 1000): three significant figures, at most two
    decimals, and the values from 1000 on as whole numbers."""
    scaled = value * 1000.0
    if scaled >= 100.0:
        printed = round(scaled)
    elif scaled >= 10.0:
        printed = round(scaled, 1)
    else:
        printed = round(scaled, 2)
    return printed / 1000.0


# The published factors we were given: frequency -> {weighting: factor}.
PUBLISHED = {
    0.1: {"Wc": 0.0624, "Wd": 0.0624, "Wk": 0.0312},
    1.0: {"Wc": 0.991, "Wd": 1.011, "Wk": 0.482},
    4.0: {"Wc": 1.024, "Wd": 0.512, "Wk": 0.967},
    10.0: {"Wc": 0.776, "Wd": 0.202, "Wk": 0.988},
    400.0: {"Wc": 0.00125, "Wd": 0.00031, "Wk": 0.00195},
}

WH_CENTRES = [4, 5, 6.3, 8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400,
              500, 630, 800, 1000, 1250]
WH_VALUES = [0.375, 0.545, 0.727, 0.873, 0.951, 0.958, 0.896, 0.782, 0.647, 0.519, 0.411, 0.324, 0.256,
             0.202, 0.16, 0.127, 0.101, 0.0799, 0.0634, 0.0503, 0.0398, 0.0314, 0.0245, 0.0186, 0.0135,
             0.00894]


def main():
    exact = {name: magnitude(CENTRES, **par) for name, par in PARAMETERS.items()}
    rounded = {name: [table3_rounding(v) for v in values] for name, values in exact.items()}

    for f, factors in PUBLISHED.items():
        i = CENTRES.index(f)
        for name, value in factors.items():
            assert abs(rounded[name][i] - value) < 1e-12, (f, name, rounded[name][i], value)

    # Wh: the factors we use round Annex A at the exact centres 10^(n/10), n = 6 .. 31.
    exact_centres = [10 ** (n / 10.0) for n in range(6, 32)]
    wh = magnitude(exact_centres, **WH)
    for f, given, computed in zip(WH_CENTRES, WH_VALUES, wh):
        digits = 3 - int(math.floor(math.log10(given))) - 1
        assert abs(round(computed, digits) - given) < 1e-12, (f, given, computed)

    with open(FIXTURE, "w") as out:
        out.write("# ISO 2631-1:1997 Annex A at the nominal centres: frequency (Hz), then exact and\n")
        out.write("# Table 3 rounded factors of Wc, Wd and Wk. Written by tools/frequency_weightings.py.\n")
        for i, f in enumerate(CENTRES):
            fields = [repr(f)]
            for name in ("Wc", "Wd", "Wk"):
                fields += ["%.12g" % exact[name][i], "%.6g" % rounded[name][i]]
            out.write(" ".join(fields) + "\n")

    for name in ("Wc", "Wd", "Wk"):
        print("// %s, 0.1 Hz to 400 Hz" % name)
        values = ["%.6g" % v for v in rounded[name]]
        for start in range(0, len(values), 8):
            print("    " + ", ".join(values[start:start + 8]) + ",")


if __name__ == "__main__":
    main()
