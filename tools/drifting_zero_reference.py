#!/usr/bin/python3
"""Reference spectra of a recording whose zero drifts: what the PSD and FFT views show.

A DC-coupled sensor's zero drifts with temperature over a shift. This script computes, with
numpy and scipy and independently of the C++ code, the spectra of the recording of
tools/mean_free_spectra_reference.py (60 s at 1 kHz: uniform noise of 0.5 m/s2 RMS from the
32-bit LCG seeded with 59 and an 8 Hz tone of 1 m/s2 RMS) plus a zero drifting from 0 to 2 m/s2
over the 60 s,

  d_i = 2 i / 60000,  i = 0 .. 59,999,

as the views show them (a constant added on top changes none of them):

  Welch         the panel's 1024-sample segments, 512 shared, at most 8 of them ("welch_8") or
                all that fit ("welch_all"), through the symmetric Hanning window and the panel's
                "Flattop", each segment's own mean taken out (scipy welch, detrend="constant");
  periodogram   the recording without its mean through the same two windows (scipy
                periodogram, nfft P, no detrending);
  FFT view      the recording without its mean, band-limited and through the same two windows
                as in tools/mean_free_spectra_reference.py;

each as points at sampled bins (the lowest 64, where a drift would show, those around the tone
and a spread of the rest) and as the 43 density bands or 50 amplitude bands.

Writes Code/Sismara/tests/fixtures/DriftingZeroSpectraReference.txt, one value a line:
  <spectrum> <window> <index> <frequency> <value>

Run with Debian's interpreter: /usr/bin/python3 tools/drifting_zero_reference.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mean_free_spectra_reference import (N, fft_rows, periodogram_rows, recording, welch_rows,  # noqa: E402
                                         write_rows)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "DriftingZeroSpectraReference.txt")

DRIFT = 2.0  # m/s2 over the recording
WINDOWS = (("Hanning", 1), ("Flattop", 6))


def main():
    x = recording() + DRIFT * np.arange(N, dtype=float) / N
    rows = []
    for name, kind in WINDOWS:
        for averages, label in ((8, "8"), (0, "all")):
            rows += welch_rows(x, name, kind, averages, "welch_" + label)
    free = x - np.mean(x)
    rows += periodogram_rows(free, WINDOWS)
    rows += fft_rows(free, WINDOWS)
    write_rows(FIXTURE, rows, "the spectra of the recording with a zero drifting by 2 m/s2 over its minute",
               "drifting_zero_reference.py")


if __name__ == "__main__":
    main()
