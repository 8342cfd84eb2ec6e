#!/usr/bin/python3
"""Unweighted one-third-octave band RMS values of broadband vibration, computed once with numpy,
for the whole-body ACGIH limit chart and the report's TLV table, which put these values beside
the threshold limit values. Writes Code/Sismara/tests/fixtures/UnweightedBandReference.txt:

    /usr/bin/python3 tools/unweighted_band_reference.py

The recording: 60 s at 1 kHz, on each axis the tests' LCG noise (spectra_reference.noise) times
sqrt(12), RMS 1, with the seeds 11 (x), 22 (y) and 33 (z). A band's value is the RMS of what lies
between its exact base-ten edges, without a window, from the one-sided bin powers of a transform:
of the samples zero-padded to a power of two (spectra_reference.amplitude_bands, as the FFT view
computes its bands), and of the samples as they are (60000 points, whose length has no prime
factor above 5). Both are the band RMS of the same samples; where a band holds few bins they
differ by the bins' spacing (3.6 % at 1 Hz, below 0.6 % from 6.3 Hz on). The bands are those of
the TLV curves, 1 Hz to 80 Hz. The file's 0.01 Hz band limit takes less than 1e-8 of these bands
and is left out.
"""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from band_rms_reference import lcg_noise  # noqa: E402
from spectra_reference import CENTRES, amplitude_bands, band_edge  # noqa: E402

FS = 1000.0
SECONDS = 60
SEEDS = {1: 11, 2: 22, 3: 33}
FIRST, LAST = CENTRES.index(1), CENTRES.index(80)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Code", "Sismara", "tests", "fixtures",
                   "UnweightedBandReference.txt")


def unpadded_bands(x, fs):
    """amplitude_bands of the samples' own transform, N points."""
    n = len(x)
    power = np.abs(np.fft.rfft(x)) ** 2 * 2.0
    power[0] /= 2.0
    if n % 2 == 0:
        power[-1] /= 2.0
    power /= n * n
    f = np.arange(len(power)) * (fs / n)
    return [math.sqrt(float(np.sum(power[(f >= band_edge(b)) & (f < band_edge(b + 1))]))) for b in range(len(CENTRES))]


def main():
    lines = ["# axis centre padded unpadded: unweighted band RMS (m/s^2) of LCG noise of RMS 1 (seeds 11,",
             "# 22, 33 on x, y, z), 60 s at 1 kHz, no window, from the transform padded to a power of two",
             "# and from the samples' own; written by tools/unweighted_band_reference.py"]
    for axis, seed in SEEDS.items():
        x = lcg_noise(int(SECONDS * FS), seed) * math.sqrt(12.0)
        padded = amplitude_bands(x, FS, 0.0, 1e9)
        unpadded = unpadded_bands(x, FS)
        for b in range(FIRST, LAST + 1):
            lines.append("%d %g %.12g %.12g" % (axis, CENTRES[b], padded[b], unpadded[b]))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
