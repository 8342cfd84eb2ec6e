#!/usr/bin/python3
"""Reference weighted band spectra of vibration that changes over time.

The weighted band spectrum is meant to show where the weighted RMS (aRMS) of an exposure lies in
frequency: every moment of the selection counts alike, so the root sum of squares of the
weighted bands is the aRMS, within what the weighting's variation inside each band makes of it.
This script computes both with numpy and scipy, independently of the C++ code, for the whole of
each recording:
  1. the samples' mean taken out, band-limited as the FFT view's defaults do (Butterworth order 2
     from 0.1 Hz to half the rate, a high-pass there; scipy butter, sosfilt, one forward pass
     from rest);
  2. aRMS: the band-limited samples transformed zero-padded to M, the smallest 2^a 3^b 5^c >= N
     (numpy rfft), every bin weighted with the factor of the band it lies in (boundaries at the
     geometric means of neighbouring nominal centres, 0 below 0.1 Hz and above the last centre),
     inverted (irfft) and cut to the N samples, whose RMS it is;
  3. bands: the same transform, unwindowed: each one-third-octave band the square root of the
     power of its bins, 2|X_k|^2 / (N M), between the exact base-ten edges 10^((n -+ 1/2)/10) Hz;
     times the weighting of the band; the root sum of squares of the bars a result tab draws
     (every band but the first and the last, which only bound their neighbours' bars).

Recordings (the LCG of tools/spectra_reference.py, s = 1664525 s + 1013904223 mod 2^32 seeded
with the axis number 1, 2, 3, u = s / 2^32 - 0.5, one value per sample whatever the amplitude):
  bursts   120 s at 1 kHz: sqrt(12) u (1 m/s2 RMS) in 0-30 s and 90-120 s, 0 between; 9.81 m/s2
           of gravity on z;
  shock    60 s at 1 kHz: 0.1 sqrt(12) u, but 3 sqrt(12) u from 3 s to 5 s;
  steady   60 s at 1 kHz: sqrt(12) u;
  tool     60 s at 5 kHz, the tool running the first 4 s of every 10: 2 sqrt(2) sin(2 pi 125 t)
           + sqrt(12) u, 0 while it rests;
  tones    60 s at 1 kHz: tones of 1 m/s2 RMS, x 16.01 Hz, y 31.49 Hz, z 10.01 Hz, each at least 1 Hz
           from its band's edges and between two bins of the transform (no noise);
  tones5k  60 s at 5 kHz: x 63.01 Hz, y 125.01 Hz, z 250.01 Hz.
Whole-body analyses (ISO 2631-1 and BS 6841 health on the seat, ACGIH) read the 1 kHz recordings,
hand-arm ones (ISO 5349-1, ACGIH) the 5 kHz ones.

Writes Code/Sismara/tests/fixtures/WeightedBandsReference.txt:
  <recording> <analysis> <axis> <aRMS> <root sum of squares of the bars> <largest bar>
  <largest other bar>
and prints what a Hanning window over the whole recording made of the bars.

Run with Debian's interpreter: /usr/bin/python3 tools/weighted_bands_reference.py
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selection_context_reference import ANALYSES, HAND_ARM  # noqa: E402
from spectra_reference import amplitude_bands, band_pass, next_pow2, noise, periodic_window  # noqa: E402
from weighted_acceleration_reference import next_235, step_weights  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "WeightedBandsReference.txt")

LOW_CUTOFF = 0.1
ROOT12 = math.sqrt(12.0)


def recording(name):
    """(fs, [x, y, z])."""
    fs = 5000.0 if name in ("tool", "tones5k") else 1000.0
    seconds = 120 if name == "bursts" else 60
    n = int(seconds * fs)
    t = np.arange(n) / fs
    axes = []
    for axis in (1, 2, 3):
        if name == "tones":
            axes.append(math.sqrt(2.0) * np.sin(2 * math.pi * (16.01, 31.49, 10.01)[axis - 1] * np.arange(n) / fs))
            continue
        if name == "tones5k":
            axes.append(math.sqrt(2.0) * np.sin(2 * math.pi * (63.01, 125.01, 250.01)[axis - 1] * np.arange(n) / fs))
            continue
        u = ROOT12 * noise(n, axis)
        if name == "bursts":
            x = u * ((t < 30.0) | (t >= 90.0)) + (9.81 if axis == 3 else 0.0)
        elif name == "shock":
            x = u * np.where((t >= 3.0) & (t < 5.0), 3.0, 0.1)
        elif name == "steady":
            x = u
        else:  # tool
            running = (np.arange(n) % int(10 * fs)) < int(4 * fs)
            x = (2.0 * math.sqrt(2.0) * np.sin(2 * math.pi * 125.0 * np.arange(n) / fs) + u) * running
        axes.append(x)
    return fs, axes


def band_limit(x, fs):
    return band_pass(x - np.mean(x), 2, LOW_CUTOFF, fs / 2, fs)


def bands(y, fs, padded, window=None):
    if window is None:
        return np.array(amplitude_bands(y, fs, LOW_CUTOFF, fs / 2, padded=padded))
    w = window / np.mean(window)
    return np.array(amplitude_bands(y * w, fs, LOW_CUTOFF, fs / 2, float(np.mean(w ** 2)), padded))


def evaluate(x, fs, centres, weights):
    y = band_limit(x, fs)
    n = len(y)
    m = next_235(n)
    spectrum = np.fft.rfft(y, m)
    freqs = np.arange(len(spectrum)) * fs / m
    a = np.fft.irfft(spectrum * step_weights(freqs, centres, weights), m)[:n]
    rms = math.sqrt(float(np.mean(a * a)))
    bars = bands(y, fs, m)[: len(weights)] * np.array(weights)
    inner = bars[1:-1]
    largest = int(np.argmax(inner))
    others = np.delete(inner, largest)
    hann = bands(y, fs, next_pow2(n), periodic_window(1, n))[: len(weights)] * np.array(weights)
    return rms, math.sqrt(float(np.sum(inner ** 2))), float(inner[largest]), float(np.max(others)), \
        math.sqrt(float(np.sum(hann[1:-1] ** 2)))


def main():
    rows = []
    for name in ("bursts", "shock", "steady", "tool", "tones", "tones5k"):
        fs, axes = recording(name)
        for analysis, (centres, weights) in ANALYSES.items():
            if (analysis in HAND_ARM) != (fs == 5000.0):
                continue
            for axis in range(3):
                rms, rss, largest, other, hann = evaluate(axes[axis], fs, centres, weights[axis])
                rows.append((name, analysis, axis + 1, rms, rss, largest, other))
                print("%-7s %-8s %s aRMS %.4f bars %.4f (%+.1f %%), largest %.4f, next %.1f %% of it; "
                      "through Hanning %.4f (%+.1f %%)" % (name, analysis, "xyz"[axis], rms, rss,
                                                           100 * (rss / rms - 1), largest, 100 * other / largest,
                                                           hann, 100 * (hann / rms - 1)))
    with open(FIXTURE, "w") as out:
        out.write("# recording analysis axis aRMS bars_rss largest_bar largest_other_bar: the whole recording;\n")
        out.write("# written by tools/weighted_bands_reference.py\n")
        for row in rows:
            out.write("%s %s %d %.9g %.9g %.9g %.9g\n" % row)


if __name__ == "__main__":
    main()
