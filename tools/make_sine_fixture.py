#!/usr/bin/env python3
"""Writes the "sine fixture" that the view tests open: 60 s at 1000 Hz, sines of amplitude
1 m/s^2 at 8 Hz on X, 4 Hz on Y and 16 Hz on Z, and (DataLOG only) a digital marker channel.

Standard library only. The build runs it into build/tests/fixtures/sine:

    python3 tools/make_sine_fixture.py <folder> [seconds]

Files:
  sine_xyz.txt          three tab-separated columns X, Y, Z (the rate is typed in the dialog)
  sine_time_xyz.csv     four comma-separated columns: time stamp (s), X, Y, Z
  sine.log              DataLOG version 2: channels "ACC X", "ACC Y", "ACC Z" at 1000 Hz,
                        scaled so that raw 10000 is 1 m/s^2 (multiplier 4000, exponent -4),
                        and a digital channel at 100 Hz that is 0 for the first 10 s, 1 for
                        the next 10 s, and so on.
Every value is written with enough digits that the reader gets the sine back to 1e-6 (text)
or to the 16-bit step of 1e-4 m/s^2 (DataLOG).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_recording_fixtures import Channel, datalog, write  # noqa: E402

RATE = 1000
DIGITAL_RATE = 100
FREQUENCIES = (8.0, 4.0, 16.0)  # X, Y, Z


def sine(frequency, i):
    return math.sin(2.0 * math.pi * frequency * i / RATE)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_sine_fixture.py <folder> [seconds]")
    folder = sys.argv[1]
    seconds = int(sys.argv[2]) if len(sys.argv) == 3 else 60
    count = seconds * RATE
    os.makedirs(folder, exist_ok=True)

    rows = [[sine(f, i) for f in FREQUENCIES] for i in range(count)]
    write(folder, "sine_xyz.txt", "".join("%.9f\t%.9f\t%.9f\n" % tuple(r) for r in rows))
    write(folder, "sine_time_xyz.csv",
          "".join("%.3f,%.9f,%.9f,%.9f\n" % ((i / RATE,) + tuple(r)) for i, r in enumerate(rows)))

    channels = [Channel(axis, [int(round(10000 * r[axis])) for r in rows], period=2, multiplier=4000,
                        exponent=-4, title="ACC " + "XYZ"[axis]) for axis in range(3)]
    digital = [(i // (10 * DIGITAL_RATE)) % 2 for i in range(seconds * DIGITAL_RATE)]
    write(folder, "sine.log", datalog(2, channels, digital=digital, digital_period=2000 // DIGITAL_RATE))


if __name__ == "__main__":
    main()
