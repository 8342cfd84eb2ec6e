#!/usr/bin/python3
"""Reference band RMS values of tones and white noise at the lengths and rates of real
recordings, computed once with numpy. Writes Code/Tremdex/tests/fixtures/spectra/band_rms.json:

    /usr/bin/python3 tools/band_rms_reference.py

A band's value is the RMS of what lies between its exact base-ten edges (band_edge and
amplitude_bands of spectra_reference.py): the square root of the summed one-sided bin powers of
the N samples, windowed by the periodic window over its mean and zero-padded to a power of two,
over the window's mean square. The tests hold these values against ThirdOctaveBand::Calculate and
the closed forms against both: a tone of RMS 1 alone in its band reads 1, white noise reads
sqrt(PSD x bandwidth).

Tones: sqrt(2) sin(2 pi f j / fs), RMS 1, at 8 Hz and 630 Hz (far from band edges) and 7.1 Hz
(just above the 6.3/8 Hz edge 10^0.85 = 7.0795 Hz, between the nominal bands' edges 7.0715 and
7.1272 Hz). Lengths: a power of two, 60 s and 1 h, at 160 Hz, 1 kHz and 5 kHz (630 Hz only at
5 kHz, below half the rate); windows none, Hanning and flat top. One hour at 5 kHz (18 M samples)
is kept to the Hanning window, to keep the test's time to seconds.

Noise: the tests' LCG noise (spectra_reference.noise) times sqrt(12), RMS 1, at 1 kHz for 60 s
and 1 h, through the three windows.
"""

import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spectra_reference import OUT, amplitude_bands, periodic_window, tones  # noqa: E402

WINDOWS = (0, 1, 6)  # none, Hanning, flat top
POWER_OF_TWO = {160.0: 16384, 1000.0: 65536, 5000.0: 262144}


def lcg_noise(n, seed):
    """spectra_reference.noise, vectorised by blocks: s_j = 1664525 s_(j-1) + 1013904223 mod 2^32."""
    out = np.empty(n)
    s = seed
    a, c, m = 1664525, 1013904223, 2 ** 32
    block = 4096
    # The multipliers and increments of s_(j) from s_(start - 1) for j = start .. start + block - 1.
    mult = np.empty(block, dtype=object)
    inc = np.empty(block, dtype=object)
    am, ac = 1, 0
    for i in range(block):
        am, ac = (am * a) % m, (ac * a + c) % m
        mult[i], inc[i] = am, ac
    mult = mult.astype(np.uint64)
    inc = inc.astype(np.uint64)
    for start in range(0, n, block):
        count = min(block, n - start)
        # (mult * s + inc) mod 2^32 with uint64: split s to keep the products below 2^64.
        lo, hi = np.uint64(s & 0xFFFF), np.uint64(s >> 16)
        values = (mult[:count] * lo + ((mult[:count] * hi) % np.uint64(m >> 16)) * np.uint64(65536)
                  + inc[:count]) % np.uint64(m)
        out[start:start + count] = values / 4294967296.0 - 0.5
        s = int(values[count - 1])
    return out


def bands(x, fs, kind):
    n = len(x)
    if kind == 0:
        return amplitude_bands(x, fs, 0.0, 1e9)
    w = periodic_window(kind, n)
    w = w / np.mean(w)
    return amplitude_bands(x * w, fs, 0.0, 1e9, float(np.mean(w ** 2)))


def short(values):
    return [float("%.12g" % v) for v in values]


def main():
    tone_cases = []
    for frequency in (8.0, 7.1, 630.0):
        for fs in (160.0, 1000.0, 5000.0):
            if frequency >= fs / 2:
                continue
            for n in (POWER_OF_TWO[fs], int(60 * fs), int(3600 * fs)):
                x = tones(n, fs, [(frequency, math.sqrt(2.0))])
                for kind in WINDOWS:
                    if n == 3600 * 5000 and kind != 1:
                        continue
                    tone_cases.append({"frequency": frequency, "fs": fs, "n": n, "type": kind,
                                       "bands": short(bands(x, fs, kind))})
                    print(frequency, fs, n, kind, file=sys.stderr)
    noise_cases = []
    for seconds in (60, 3600):
        n = 1000 * seconds
        x = lcg_noise(n, 71) * math.sqrt(12.0)
        for kind in WINDOWS:
            noise_cases.append({"fs": 1000.0, "n": n, "seed": 71, "scale": math.sqrt(12.0), "type": kind,
                                "bands": short(bands(x, 1000.0, kind))})
    with open(os.path.join(OUT, "band_rms.json"), "w") as f:
        json.dump({"tones": tone_cases, "noise": noise_cases}, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
