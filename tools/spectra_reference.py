#!/usr/bin/python3
"""Reference values for Tremdex's spectrum calculators, computed once with numpy/scipy.

Writes JSON files into Code/Tremdex/tests/fixtures/spectra/. Run with Debian's interpreter:

    /usr/bin/python3 tools/spectra_reference.py

Test signals come from a 32-bit linear congruential generator whose values k / 2^32 - 0.5 are
exact in double precision, so the C++ tests rebuild the same samples bit for bit
(SpectraReference.h holds the twin). Tones use sin() in both languages and agree to rounding.
"""

import json
import math
import os

import numpy as np
from scipy import signal

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Code", "Tremdex", "tests", "fixtures",
                   "spectra")

CENTRES = [0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2, 0.25, 0.315, 0.4, 0.5, 0.63,
           0.8, 1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100, 125,
           160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600]
DENSITY_CENTRES = CENTRES[7:]

# Cosine-sum coefficients a0, a1, ... of w(x) = a0 - a1 cos x + a2 cos 2x - ...
PERIODIC = {
    1: [0.5, 0.5],
    2: [0.5434782608695652, 0.4565217391304348],  # 25/46, 21/46
    3: [0.42, 0.5, 0.08],
    4: [0.4265907136715391, 0.4965606190885641, 0.07684866723989682],
    5: [0.35875, 0.48829, 0.14128, 0.01168],
    6: [0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368],
}


def noise(n, seed):
    """x_j = s_j / 2^32 - 0.5 with s_j = 1664525 s_(j-1) + 1013904223 mod 2^32, s_(-1) = seed."""
    out = np.empty(n)
    s = seed
    for j in range(n):
        s = (1664525 * s + 1013904223) % 4294967296
        out[j] = s / 4294967296.0 - 0.5
    return out


def tones(n, fs, parts):
    """sum of a sin(2 pi f j / fs) over the (f, a) pairs."""
    j = np.arange(n, dtype=float)
    return sum(a * np.sin(2.0 * math.pi * f * j / fs) for f, a in parts)


def next_pow2(n):
    p = 1
    while p < n:
        p *= 2
    return p


def optimal_dft_size(n):
    m = n
    while True:
        r = m
        for f in (2, 3, 5):
            while r % f == 0:
                r //= f
        if r == 1:
            return m
        m += 1


def periodic_window(kind, n):
    if kind == 2:
        return signal.windows.general_hamming(n, PERIODIC[2][0], sym=False)
    return signal.windows.general_cosine(n, PERIODIC[kind], sym=False)


def symmetric_window(kind, n):
    """The density windows: 0 and any unnamed type rectangular, Hamming in its 0.54 form."""
    if kind == 0:
        return np.ones(n)
    if kind == 1:
        return signal.windows.hann(n, sym=True)
    if kind == 2:
        return signal.windows.general_hamming(n, 0.54, sym=True)
    if kind == 3:
        return signal.windows.blackman(n, sym=True)
    return signal.windows.general_cosine(n, PERIODIC[kind], sym=True)


def sample_bins(m):
    bins = set(range(min(m, 10)))
    bins.update(k for k in range(m // 2 - 3, m // 2 + 4) if 0 <= k < m)
    bins.update(range(max(0, m - 6), m))
    bins.update(range(0, m, max(1, m // 50)))
    return sorted(bins)


def floats(a):
    return [float(v) for v in a]


def band_edge(b):
    """Lower edge of band b of CENTRES (upper edge of band b - 1): the exact base-ten
    one-third-octave edge 10^((n - 1/2)/10) Hz of band number n = b - 17, whose exact centre
    10^(n/10) Hz the nominal centre labels (0.02 Hz is n = -17)."""
    return 10.0 ** ((b - 17 - 0.5) / 10.0)


def density_bands(f, p):
    """The mean square of each density band: the points in [lower, upper) times the resolution."""
    step = f[1] - f[0] if len(f) >= 2 else None
    out = []
    for b in range(7, len(CENTRES)):
        s = float(np.sum(p[(f >= band_edge(b)) & (f < band_edge(b + 1))]))
        out.append(s * step if step is not None else s)
    return out


def amplitude_bands(x, fs, lower, upper, window_power=1.0, padded=None):
    """The 50 band values: the RMS of the content between the exact edges, the square root of
    the sum of the one-sided bin powers 2|X_k|^2 / (N P) (not doubled at 0 and fs/2) of the N
    samples zero-padded to P (the next power of two unless `padded` is given), over the mean
    square of the factors the samples were multiplied by (the window over its mean)."""
    n = len(x)
    p = next_pow2(n) if padded is None else padded
    power = np.abs(np.fft.rfft(x, p)) ** 2 * 2.0
    power[0] /= 2.0
    if p % 2 == 0:
        power[-1] /= 2.0
    power /= n * p * window_power
    f = np.arange(p // 2 + 1) * (fs / p)
    out = []
    for b, fc in enumerate(CENTRES):
        v = math.sqrt(float(np.sum(power[(f >= band_edge(b)) & (f < band_edge(b + 1))])))
        if fc < lower or fc > upper:
            v = 0.0
        out.append(v)
    return out


def fft_reference():
    cases = []
    for n, seed in ((1000, 1), (1021, 2), (1025, 3), (70001, 4)):
        x = noise(n, seed) + 0.25
        m = optimal_dft_size(n)
        spectrum = np.fft.fft(x, m) / m
        bins = sample_bins(m)
        cases.append({"n": n, "seed": seed, "offset": 0.25, "m": m, "bins": bins,
                      "re": floats(spectrum.real[bins]), "im": floats(spectrum.imag[bins])})

    # The unscaled real inverse reads bins 0 .. n/2 and mirrors them: irfft times n.
    inverse = []
    for n, seed in ((16, 11), (17, 12), (1000, 13)):
        s = noise(n, seed) + 1j * noise(n, seed + 1)
        inverse.append({"n": n, "seed": seed, "x": floats(np.fft.irfft(s[: n // 2 + 1], n) * n)})

    amplitude = []
    for n, seed, scale in ((1000, 5, 1.0), (70001, 6, 3.0)):
        x = scale * noise(n, seed)
        p = next_pow2(n)
        a = np.sqrt(2.0) * np.abs(np.fft.fft(x, p)) / p
        bins = sample_bins(p)
        amplitude.append({"n": n, "seed": seed, "scale": scale, "p": p, "bins": bins, "rms": floats(a[bins])})
    return {"forward": cases, "inverse": inverse, "amplitude": amplitude}


def long_fft_reference():
    """Transforms long enough to be split into short ones (even lengths) or done in one piece
    (odd lengths): forward against fft(x, M)/M, inverse of a non-symmetric spectrum against
    irfft times n, amplitudes against sqrt(2)|fft(x, P)|/P, each at sampled indices."""
    forward = []
    for n, seed in ((500000, 21), (499001, 22), (253125, 23)):
        x = noise(n, seed) + 0.25
        m = optimal_dft_size(n)
        spectrum = np.fft.fft(x, m) / m
        bins = sample_bins(m)
        forward.append({"n": n, "seed": seed, "offset": 0.25, "m": m, "bins": bins,
                        "re": floats(spectrum.real[bins]), "im": floats(spectrum.imag[bins])})

    inverse = []
    for n, seed in ((500000, 24), (253125, 25)):
        s = noise(n, seed) + 1j * noise(n, seed + 1)
        x = np.fft.irfft(s[: n // 2 + 1], n) * n
        idx = sample_bins(n)
        inverse.append({"n": n, "seed": seed, "indices": idx, "x": floats(x[idx])})

    amplitude = []
    for n, seed, scale in ((300001, 27, 2.0),):
        x = scale * noise(n, seed)
        p = next_pow2(n)
        a = np.sqrt(2.0) * np.abs(np.fft.fft(x, p)) / p
        bins = sample_bins(p)
        amplitude.append({"n": n, "seed": seed, "scale": scale, "p": p, "bins": bins, "rms": floats(a[bins])})
    return {"forward": forward, "inverse": inverse, "amplitude": amplitude}


def prime_fft_reference():
    """Lengths with a large prime factor, which go through the chirp-z transform: the unpadded
    unscaled transform against fft(x) and the inverse of a lower half against irfft times n,
    at sampled indices. 180,001 and 270,001 are primes; 2 * 3 * 5 * 1009 has a prime factor of
    1009; 576,001 = 1 + 2^9 3^2 5^3 is a prime too."""
    forward = []
    for n, seed in ((180001, 31), (30270, 32), (576001, 33)):
        x = noise(n, seed) + 0.25
        spectrum = np.fft.fft(x)
        bins = [k for k in sample_bins(n) if 2 * k <= n]
        forward.append({"n": n, "seed": seed, "offset": 0.25, "bins": bins,
                        "re": floats(spectrum.real[bins]), "im": floats(spectrum.imag[bins])})
    inverse = []
    for n, seed in ((270001, 34), (30270, 35)):
        s = noise(n, seed) + 1j * noise(n, seed + 1)
        x = np.fft.irfft(s[: n // 2 + 1], n) * n
        idx = sample_bins(n)
        inverse.append({"n": n, "seed": seed, "indices": idx, "x": floats(x[idx])})
    return {"forward": forward, "inverse": inverse}


def window_reference():
    cases = []
    for kind in range(1, 7):
        for n in (2, 5, 16, 33):
            x = noise(n, 100 + n)
            w = periodic_window(kind, n)
            cases.append({"type": kind, "n": n, "seed": 100 + n,
                          "normalised": floats(x * w / np.mean(w)),
                          "symmetric": floats(symmetric_window(kind, n))})
    return {"cases": cases}


def density_reference():
    fs = 4000.0
    periodograms = []
    for n, seed in ((250, 21), (256, 22)):
        x = noise(n, seed) + tones(n, fs, [(500.0, 0.3), (1203.0, 0.1)])
        for kind in range(7):
            w = symmetric_window(kind, n)
            f, p = signal.periodogram(x, fs=fs, window=w, nfft=next_pow2(n), detrend=False,
                                      return_onesided=True, scaling="density")
            periodograms.append({"n": n, "seed": seed, "fs": fs, "type": kind, "points": floats(p),
                                 "bands": density_bands(f, p)})

    welch = []
    for n, seed, length, overlap, averages, kinds in ((5000, 31, 250, 125, 0, range(7)),
                                                      (5000, 31, 250, 125, 7, (1,)),
                                                      (5000, 31, 256, 0, 0, (2,)),
                                                      (5000, 31, 250, 249, 0, (3,))):
        x = noise(n, seed) + tones(n, fs, [(500.0, 0.3), (1203.0, 0.1)])
        step = length - overlap
        k = (n - overlap) // step
        if averages > 0:
            k = min(k, averages)
        used = x[: (k - 1) * step + length]
        for kind in kinds:
            w = symmetric_window(kind, length)
            f, p = signal.welch(used, fs=fs, window=w, nperseg=length, noverlap=overlap,
                                nfft=next_pow2(length), detrend="constant", return_onesided=True,
                                scaling="density", average="mean")
            welch.append({"n": n, "seed": seed, "fs": fs, "type": kind, "length": length, "overlap": overlap,
                          "averages": averages, "segments": k, "points": floats(p),
                          "bands": density_bands(f, p)})

    # Long enough that the low bands fill: 0.024 Hz resolution.
    low = []
    n, seed, fs_low = 4096, 41, 100.0
    x = noise(n, seed) + tones(n, fs_low, [(0.5, 1.0), (2.0, 0.5), (12.5, 0.2)])
    w = symmetric_window(1, n)
    f, p = signal.periodogram(x, fs=fs_low, window=w, nfft=n, detrend=False, scaling="density")
    low.append({"method": "periodogram", "n": n, "seed": seed, "fs": fs_low, "type": 1,
                "bands": density_bands(f, p)})
    f, p = signal.welch(x, fs=fs_low, window=symmetric_window(1, 1024), nperseg=1024, noverlap=512, nfft=1024,
                        detrend="constant", scaling="density")
    low.append({"method": "welch", "n": n, "seed": seed, "fs": fs_low, "type": 1, "length": 1024, "overlap": 512,
                "bands": density_bands(f, p)})
    return {"periodogram": periodograms, "welch": welch, "lowBands": low}


def band_pass(x, order, lower, upper, fs):
    """One forward pass of the Butterworth band-pass from rest; an upper edge at or above half
    the sampling rate leaves the high-pass at the lower edge."""
    if upper >= fs / 2:
        sos = signal.butter(order, lower, "highpass", fs=fs, output="sos")
    else:
        sos = signal.butter(order, [lower, upper], "bandpass", fs=fs, output="sos")
    return signal.sosfilt(sos, x)


def band_reference():
    cases = []
    parts = [(0.5, 1.0), (3.125, 0.5), (10.0, 2.0), (63.0, 0.8), (200.0, 0.3), (400.0, 0.6)]
    for n, fs, kind, order, lower, upper in ((16384, 1024.0, 0, 0, 0.01, 500.0),
                                             (16384, 1024.0, 0, 0, 1.0, 100.0),
                                             (16384, 1024.0, 1, 0, 0.01, 500.0),
                                             (16384, 1024.0, 6, 0, 0.02, 1600.0),
                                             (10000, 1000.0, 2, 0, 0.02, 1600.0),
                                             (16384, 1024.0, 1, 2, 1.0, 100.0),
                                             (10000, 1000.0, 0, 4, 0.5, 500.0),
                                             # Long enough for the split transform (P = 2^17).
                                             (100000, 1000.0, 3, 0, 0.02, 1600.0),
                                             (100000, 1000.0, 1, 2, 0.5, 400.0)):
        x = tones(n, fs, parts) + 0.01 * noise(n, 51)
        if order > 0:
            x = band_pass(x, order, lower, upper, fs)
        window = np.ones(n) if kind == 0 else periodic_window(kind, n) / np.mean(periodic_window(kind, n))
        cases.append({"n": n, "fs": fs, "type": kind, "order": order, "lower": lower, "upper": upper, "seed": 51,
                      "noise": 0.01, "tones": [[f, a] for f, a in parts],
                      "bands": amplitude_bands(x * window, fs, lower, upper, float(np.mean(window ** 2)))})
    return {"cases": cases}


def butterworth_reference():
    cases = []
    for order, lower, upper, fs in ((2, 1.0, 80.0, 1000.0), (4, 0.4, 10.0, 1280.0), (9, 20.0, 200.0, 2000.0),
                                    (2, 0.01, 500.0, 1000.0)):
        x = noise(600, 61)
        cases.append({"order": order, "lower": lower, "upper": upper, "fs": fs, "n": 600, "seed": 61,
                      "y": floats(band_pass(x, order, lower, upper, fs))})
    return {"cases": cases}


def write(name, data):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("fft.json", fft_reference())
    write("fft_long.json", long_fft_reference())
    write("fft_prime.json", prime_fft_reference())
    write("windows.json", window_reference())
    write("density.json", density_reference())
    write("bands.json", band_reference())
    write("butterworth.json", butterworth_reference())
