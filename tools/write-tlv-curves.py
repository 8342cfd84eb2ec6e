#!/usr/bin/env python3
"""Writes the whole-body ACGIH threshold-limit-value curves that the whole-body ACGIH view
draws under the weighted spectra: data/TVL/tlvwhvxy.dat (x and y axes) and
data/TVL/tlvwhvz.dat (z axis).

Layout read by the view: one line per one-third-octave band from 1 Hz to 80 Hz (20 lines),
nine tab-separated values per line in m/s², one per exposure duration in this order:
24 h, 16 h, 8 h, 4 h, 2.5 h, 1 h, 25 min, 16 min, 1 min.

The 8-hour curve is the ACGIH whole-body TLV table (one-third-octave band accelerations for
an 8-hour day). The other durations keep its shape and scale it by the ISO 2631 (1985)
fatigue-decreased-proficiency boundary of that duration at the flat, most sensitive part of
the curve (z: 4 Hz to 8 Hz, x and y: 1 Hz to 2 Hz) divided by the 8-hour boundary there.

Run from anywhere:  /usr/bin/python3 tools/write-tlv-curves.py
The files are committed; a build needs no Python.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "data", "TVL")

# Band centre (Hz), x and y (m/s²), z (m/s²): the 8-hour ACGIH table.
EIGHT_HOURS = [
    (1.0, 0.224, 0.63),
    (1.25, 0.224, 0.56),
    (1.6, 0.224, 0.5),
    (2.0, 0.224, 0.45),
    (2.5, 0.28, 0.4),
    (3.15, 0.355, 0.355),
    (4.0, 0.45, 0.315),
    (5.0, 0.56, 0.315),
    (6.3, 0.71, 0.315),
    (8.0, 0.9, 0.315),
    (10.0, 1.12, 0.4),
    (12.5, 1.4, 0.5),
    (16.0, 1.8, 0.63),
    (20.0, 2.24, 0.8),
    (25.0, 2.8, 1.0),
    (31.5, 3.55, 1.25),
    (40.0, 4.5, 1.6),
    (50.0, 5.6, 2.0),
    (63.0, 7.1, 2.5),
    (80.0, 9.0, 3.15),
]

# Fatigue-decreased-proficiency boundaries at the flat part of each curve (m/s²), in the
# order of the durations: 24 h, 16 h, 8 h, 4 h, 2.5 h, 1 h, 25 min, 16 min, 1 min.
FLAT_XY = [0.1, 0.15, 0.224, 0.355, 0.5, 0.85, 1.25, 1.5, 2.0]
FLAT_Z = [0.14, 0.212, 0.315, 0.53, 0.71, 1.18, 1.8, 2.12, 2.8]
EIGHT_HOUR_INDEX = 2


def value_text(value):
    # Six significant digits: the 8-hour column reads exactly as the table prints it.
    return "%.6g" % value


def write(name, column, flat):
    lines = []
    for band in EIGHT_HOURS:
        eight_hours = band[column]
        values = [
            eight_hours if k == EIGHT_HOUR_INDEX else eight_hours * flat[k] / flat[EIGHT_HOUR_INDEX]
            for k in range(len(flat))
        ]
        lines.append("\t".join(value_text(v) for v in values) + "\n")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w", newline="\n") as out:
        out.writelines(lines)


def main():
    assert len(FLAT_XY) == len(FLAT_Z) == 9
    # The flat parts of the 8-hour table are the 8-hour boundaries themselves.
    assert min(b[1] for b in EIGHT_HOURS) == FLAT_XY[EIGHT_HOUR_INDEX]
    assert min(b[2] for b in EIGHT_HOURS) == FLAT_Z[EIGHT_HOUR_INDEX]
    write("tlvwhvxy.dat", 1, FLAT_XY)
    write("tlvwhvz.dat", 2, FLAT_Z)


if __name__ == "__main__":
    main()
