#!/usr/bin/python3
"""Reference spectra of a recording that holds a constant: what every spectrum view shows.

A constant in the samples (gravity on the vertical axis of a DC-coupled sensor, a sensor's zero)
is no vibration: each spectrum is that of the samples with their mean taken out. This script
computes, with numpy and scipy and independently of the C++ code, the spectra of the recording

  x_i = 0.5 sqrt(12) (s_i / 2^32 - 0.5) + sqrt(2) sin(2 pi 8 i / 1000),  i = 0 .. 59,999

(60 s at 1 kHz: uniform noise of 0.5 m/s2 RMS from the 32-bit LCG s_i = 1664525 s_(i-1) +
1013904223 mod 2^32, s_(-1) = 59, and an 8 Hz tone of 1 m/s2 RMS), its mean taken out, as each
view shows them with its default settings:

  FFT view      band limit order 2 from 0.1 Hz to half the rate (a high-pass there; scipy
                butter, sosfilt, one forward pass from rest), then the normalised periodic
                window of each of the six the panel offers; "bands": the 50 one-third-octave
                band RMS values (the bin powers 2|X_k|^2 / (N P) between the exact base-ten
                edges, N samples zero-padded to the power of two P, over the window's mean
                square); "narrow": the RMS amplitude sqrt(2) |X_k| / N of bin k = 1 .. P/2 - 1,
                at sampled bins;
  PSD view      no band limit; the periodogram through the symmetric Hanning window and through
                the panel's "Flattop" (scipy periodogram, nfft P, no detrending) and Welch's
                density (1024-sample segments, 512 shared, at most the panel's 8 averages,
                symmetric Hanning, each segment's own mean taken out; scipy welch with
                detrend="constant"): the points at sampled bins and the 43 band mean squares
                (points in [lower, upper) of each band times the resolution);
  weighted bars the ISO 2631-1 health bands of the same samples band-limited as in the FFT view
                and transformed unwindowed, zero-padded to M, the smallest 2^a 3^b 5^c >= N,
                times Wd and Wk.

Writes Code/Sismara/tests/fixtures/MeanFreeSpectraReference.txt, one value a line:
  <spectrum> <window> <index> <frequency> <value>
with the window by its name in the panel (or "-"), the index of the band or bin.

Run with Debian's interpreter: /usr/bin/python3 tools/mean_free_spectra_reference.py
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spectra_reference import (CENTRES, amplitude_bands, band_pass, density_bands, next_pow2,  # noqa: E402
                               noise, periodic_window, symmetric_window)
from weighted_acceleration_reference import next_235, table  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "MeanFreeSpectraReference.txt")

FS = 1000.0
N = 60000
SEED = 59
# The panel's windows in its order: name, window type.
WINDOWS = [("Hanning", 1), ("Hamming", 2), ("Blackman-Harris", 5), ("Exact Blackman", 4), ("Blackman", 3),
           ("Flattop", 6)]
BAND = (2, 0.1, FS / 2)


def recording():
    i = np.arange(N, dtype=float)
    return 0.5 * math.sqrt(12.0) * noise(N, SEED) + math.sqrt(2.0) * np.sin(2.0 * math.pi * 8.0 * i / FS)


def sampled_bins(count, peak, every=2048):
    """The lowest 64 bins, where a constant leaks, 16 around the tone and every `every`th."""
    bins = set(range(min(count, 64)))
    bins.update(k for k in range(peak - 8, peak + 8) if 0 <= k < count)
    bins.update(range(0, count, every))
    return sorted(bins)


def fft_rows(x, windows):
    """The FFT view's bands and amplitude curve of `x` (already without its mean) through each of
    `windows` (name, type), after the default band limit."""
    limited = band_pass(x, BAND[0], BAND[1], BAND[2], FS)
    p = next_pow2(len(x))
    rows = []
    for name, kind in windows:
        w = periodic_window(kind, len(x))
        w = w / np.mean(w)
        windowed = limited * w
        for b, v in enumerate(amplitude_bands(windowed, FS, BAND[1], BAND[2], float(np.mean(w ** 2)), p)):
            rows.append(("fft_bands", name, b, CENTRES[b], v))
        a = math.sqrt(2.0) * np.abs(np.fft.rfft(windowed, p)) / len(x)
        points = a[1:p // 2]  # bins 1 .. P/2 - 1
        for k in sampled_bins(len(points), int(round(8.0 * p / FS)) - 1):
            rows.append(("fft_narrow", name, k, (k + 1) * FS / p, float(points[k])))
    return rows


def periodogram_rows(x, windows):
    """The PSD view's periodogram of `x` (already without its mean) through each of `windows`:
    points at sampled bins and the 43 bands."""
    p = next_pow2(len(x))
    rows = []
    for name, kind in windows:
        f, d = signal.periodogram(x, fs=FS, window=symmetric_window(kind, len(x)), nfft=p, detrend=False,
                                  return_onesided=True, scaling="density")
        for k in sampled_bins(len(d), int(round(8.0 * p / FS))):
            rows.append(("periodogram", name, k, float(f[k]), float(d[k])))
        for b, v in enumerate(density_bands(f, d)):
            rows.append(("periodogram_bands", name, b, CENTRES[7 + b], v))
    return rows


def welch_rows(x, name, kind, averages, spectrum):
    """The PSD view's Welch density of `x` through the window (name, type): the panel's
    1024-sample segments, 512 shared, at most `averages` of them (0: all that fit), each
    segment's own mean taken out; points at sampled bins as `spectrum`, bands as
    `spectrum`_bands."""
    length, overlap = 1024, 512
    step = length - overlap
    k = (len(x) - overlap) // step
    if averages > 0:
        k = min(averages, k)
    f, d = signal.welch(x[: (k - 1) * step + length], fs=FS, window=symmetric_window(kind, length), nperseg=length,
                        noverlap=overlap, nfft=length, detrend="constant", return_onesided=True, scaling="density",
                        average="mean")
    rows = [(spectrum, name, j, float(f[j]), float(d[j])) for j in sampled_bins(len(d), int(round(8.0 * length / FS)), 16)]
    rows.extend((spectrum + "_bands", name, b, CENTRES[7 + b], v) for b, v in enumerate(density_bands(f, d)))
    return rows


def write_rows(path, rows, what, script):
    with open(path, "w") as out:
        out.write("# spectrum window index frequency value: %s;\n" % what)
        out.write("# written by tools/%s\n" % script)
        for spectrum, window, index, frequency, value in rows:
            out.write("%s %s %d %.9g %.7g\n" % (spectrum, window.replace(" ", "_"), index, frequency, value))
    print("%d values" % len(rows))


def main():
    x = recording()
    x = x - np.mean(x)
    rows = fft_rows(x, WINDOWS)
    rows += periodogram_rows(x, (("Hanning", 1), ("Flattop", 6)))
    rows += welch_rows(x, "Hanning", 1, 8, "welch")

    limited = band_pass(x, BAND[0], BAND[1], BAND[2], FS)
    bands = amplitude_bands(limited, FS, BAND[1], BAND[2], padded=next_235(N))
    for weighting in ("Wd", "Wk"):
        _, weights = table(weighting)
        for b, w in enumerate(weights):
            rows.append(("weighted_" + weighting, "-", b, CENTRES[b], bands[b] * w))

    write_rows(FIXTURE, rows, "the spectra of the recording without its mean", "mean_free_spectra_reference.py")


if __name__ == "__main__":
    main()
