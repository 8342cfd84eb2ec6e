#!/usr/bin/python3
"""Reference values of the ISO 2631-5:2018 lumbar-spine assessment (WBISO26315_2018).

Computed with numpy and scipy, independently of the C++ code, from the same closed-form
signals and synthetic transfer functions that the tests build:

  severity      the seat's z samples high-passed (0.4 Hz) then low-passed (100 Hz), second order
                Butterworth, one forward pass from rest (scipy butter, sosfilt): largest and
                smallest value.
  spine_filter  the recursive spine filter at 256 samples per second (scipy lfilter).
  interpolate   a transfer function on exposure frequencies (numpy interp on real and
                imaginary parts, 0 below 0.25 Hz and from the last table frequency on).
  normal_*      the normal path on a two-exposure, two-year scenario: transforms padded to the
                next 2^a 3^b 5^c length (numpy fft), bins fs/M apart, band 0.5 .. 100 Hz,
                inverse transforms of the kept bins as a real signal (numpy irfft), the
                magnitude class from the RMS of the band-limited signal rebuilt in the time
                domain, displacement spectra, interpolated transfer functions summed over
                inputs and directions, force series, half-wave peaks, doses and R per level.
  severe_*      the severe path: the runs of samples at or below 9.81 m/s² (each up to the
                sample above it, the last one to the end), zero insertion at 1120 Hz, 0.01 .. 80 Hz
                band-pass forward and backward twice at 1280 Hz (scipy butter, sosfilt),
                decimation by 5 keeping the last value, centring, Blackman-Harris tapers
                (scipy windows), the spine filter, segment and exposure doses and the
                probability of injury.

Writes Code/Sismara/tests/fixtures/LumbarSpine2018Reference.txt, one "<key> <values...>" line
per result. Run with Debian's interpreter: /usr/bin/python3 tools/lumbar_spine_2018_reference.py
"""
import math
import os

import numpy as np
from scipy import signal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "LumbarSpine2018Reference.txt")

TWO_PI = 6.283185307179586
SIXTH = 0.16666666666666666


def next_235(n):
    m = n
    while True:
        k = m
        for p in (2, 3, 5):
            while k % p == 0:
                k //= p
        if k == 1:
            return m
        m += 1


def text15(value):
    """A value as it travels through the tables: 15 significant digits."""
    return float("%.15g" % value)


# ---- Signals, shared with the tests (Iso2018TestSupport.cpp builds the same ones)

def tones(n, fs, parts):
    t = np.arange(n) / fs
    out = np.zeros(n)
    for amplitude, frequency, phase in parts:
        out += amplitude * np.sin(TWO_PI * frequency * t + phase)
    return out


def pulses(n, fs, parts):
    t = np.arange(n) / fs
    out = np.zeros(n)
    for amplitude, centre, width in parts:
        out += amplitude * np.exp(-((t - centre) / width) ** 2)
    return out


SEVERITY_SIGNAL = dict(n=3000, parts=[(3.0, 5.0, 0.0)], pulses=[(8.0, 1.2, 0.01)])

NORMAL_FS = 250
NORMAL_N = 2411
NORMAL_SIGNALS = {
    # exposure: {input id: (x parts, y parts, z parts)}
    "Loader": {
        0: ([(0.3, 1.9, 0.0), (0.2, 11.3, 0.3)], [(0.25, 2.7, 1.0)],
            [(1.1, 3.1, 0.0), (0.7, 7.3, 0.4), (0.3, 17.9, 2.0), (0.2, 0.2, 0.0)]),
        1: ([(0.15, 4.4, 0.0)], [(0.1, 5.6, 0.5)], [(0.6, 3.1, 0.2), (0.2, 9.9, 0.0)]),
    },
    "Truck": {
        0: ([(0.1, 6.1, 0.0)], [(0.1, 1.3, 0.0)], [(0.5, 4.2, 0.1), (0.35, 12.6, 0.0)]),
    },
}

SEVERE_SIGNALS = {
    # exposure: (fs, n, z tones, z pulses)
    "Shocks": (1120, 6720, [(2.0, 2.3, 0.0), (1.2, 9.7, 0.5)], [(14.0, 1.5, 0.02), (13.0, 4.0, 0.02)]),
    "Ride": (1280, 5120, [(1.5, 3.3, 0.2), (0.8, 6.1, 0.0)], []),
}


def transfer_value(d, o, l, k, f):
    """Synthetic transfer function of input d, direction o, disc level l (1..6), component k."""
    g = (1.0 + 0.5 * (d - 1)) * (1.0 + 0.25 * (o - 1)) * (1.0 + 0.1 * (l - 1)) * (6.0e4 if k == 3 else 1.0e4 * k)
    return g * complex(1.0, f / 12.0) / complex(1.0 + (f / 8.0) ** 2, f / 20.0)


def static_force(row, column):
    return (5.0 + 0.01 * row, -3.0, 300.0 + 2.0 * row)[column]


TABLE_FREQUENCIES = np.arange(121) * 0.25


def transfer_table(d, o, l, k):
    values = np.array([transfer_value(d, o, l, k, f) for f in TABLE_FREQUENCIES])
    return np.array([complex(text15(v.real), text15(v.imag)) for v in values])


def interpolate(ft, e, h):
    e = np.asarray(e, dtype=float)
    inside = (e >= 0.25) & (e < ft[-1])
    out = np.zeros(len(e), dtype=complex)
    out[inside] = np.interp(e[inside], ft, h.real) + 1j * np.interp(e[inside], ft, h.imag)
    return out


def half_wave_negative_peaks(x):
    """Smallest value of every run below the mean that a change of sign ends."""
    x = np.asarray(x, dtype=float)
    if len(x) == 0:
        return []
    d = x - np.sum(x) / len(x)
    if len(x) == 1:
        return [x[0]]
    d = d[d != 0.0]
    if len(d) == 0:
        return []
    signs = np.sign(d)
    starts = np.concatenate(([0], np.nonzero(np.diff(signs))[0] + 1))
    ends = np.concatenate((starts[1:], [len(d)]))
    peaks = []
    for a, b in zip(starts[:-1], ends[:-1]):  # the last run is not ended by a change of sign
        if signs[a] < 0:
            peaks.append(np.min(d[a:b]))
    return peaks


def inverse(spectrum):
    t = len(spectrum)
    return np.fft.irfft(spectrum[: t // 2 + 1], n=t) * t


# ---- Normal path

def normal_path():
    fs, n = NORMAL_FS, NORMAL_N
    m = n - (n % 2)
    big_m = next_235(m)
    t0, t1 = 0.0 / fs + 0.0, 1.0 / fs + 0.0
    rate = 1.0 / (t1 - t0)
    freqs = np.array([rate / big_m * k for k in range(m // 2)])
    kept = 1 + int(np.searchsorted(freqs, 100.0, side="left"))
    lowest = min(int(np.searchsorted(freqs, 0.5, side="left")), kept - 1)
    e = np.zeros(kept)
    e[: min(kept, len(freqs))] = freqs[:kept]

    limited = {}
    classes = {}
    for name, inputs in NORMAL_SIGNALS.items():
        limited[name] = {}
        for input_id, axes in inputs.items():
            spectra = []
            for parts in axes:
                x = tones(n, fs, parts)[:m]
                spectrum = np.fft.fft(np.concatenate((x, np.zeros(big_m - m)))) / big_m
                s = np.zeros(kept, dtype=complex)
                s[: min(kept, m // 2)] = spectrum[: min(kept, m // 2)]
                s[: lowest + 1] = 0.0
                spectra.append(s)
            limited[name][input_id] = spectra
            if input_id == 0:
                largest = 0.0
                for s in spectra:
                    full = np.zeros(big_m, dtype=complex)
                    full[:kept] = s
                    for k in range(1, kept):
                        if 2 * k != big_m:
                            full[big_m - k] = np.conj(s[k])
                    y = np.fft.ifft(full).real * big_m
                    largest = max(largest, math.sqrt(np.sum(y * y) / m))
                classes[name] = 1 if largest < 0.65 else (3 if largest > 1.35 else 2)

    areas = [1460.0, 1520.0, 1580.0, 1590.0, 1600.0, 1550.0]
    omega2 = (TWO_PI * e) ** 2

    def forces(name):
        total = {}
        for input_id, spectra in limited[name].items():
            for o, a in enumerate(spectra, start=1):
                disp = np.zeros(kept, dtype=complex)
                disp[1:] = a[1:] / (-omega2[1:])
                for level in range(6):
                    for k in (1, 2, 3):
                        h = transfer_table(input_id + 1, o, level + 1, k)
                        p = interpolate(TABLE_FREQUENCIES, e, h) * disp
                        p[0] = h[0]
                        total[(level, k)] = total.get((level, k), np.zeros(kept, dtype=complex)) + p
        for level in range(6):
            for k in (1, 2, 3):
                total[(level, k)][0] = transfer_table(1, 3, level + 1, k)[0]
        return {key: inverse(value) for key, value in total.items()}

    series = {name: forces(name) for name in limited}
    duration = n / fs

    # Scenario: two patterns, two years.
    birth = 1975
    patterns = {"DayA": [("Loader", 3600.0), ("Truck", 1800.0)], "DayB": [("Loader", 7200.0)]}
    years = [(2010, 70.0, 1.75, [("DayA", 150), ("DayB", 70)]), (2012, 85.0, 1.75, [("DayA", 200)])]

    def classes_of(weight, height):
        bmi = weight / (height * height)
        bmi_class = 1 if bmi <= 26.1 else 2
        limits = [65.0, 72.0, 80.0, 88.0] if bmi_class == 1 else [80.0, 87.0, 96.0, 109.0]
        return bmi_class, 1 + sum(1 for limit in limits if weight >= limit)

    sums = np.zeros(6)
    for year, weight, height, entries in years:
        bmi_class, weight_class = classes_of(weight, height)
        strength = 6.765024 - 0.067184 * (year - birth + 1)
        total_days = sum(days for _, days in entries)
        daily = np.zeros(6)
        static_z = np.zeros(6)
        for pattern, days in entries:
            accumulator = np.zeros(6)
            for name, seconds in patterns[pattern]:
                group = 2
                first = 60 * (group - 1) + 30 * (bmi_class - 1) + 6 * (weight_class - 1)
                for level in range(6):
                    row = [static_force(first + level, c) for c in range(3)]
                    z = series[name][(level, 3)]
                    z = row[2] + (z - np.mean(z))
                    static_z[level] = row[2] / areas[level]
                    stresses = -np.array(half_wave_negative_peaks(z)) / areas[level]
                    accumulator[level] += np.sum(stresses ** 6) * (seconds / duration)
            daily += accumulator * (days / total_days)
        annual = (total_days * daily) ** SIXTH
        sums += (annual / (strength - static_z)) ** 6
    r = sums ** SIXTH
    return classes, r


# ---- Severe path

def severe_segments(name, tapering_begin, tapering_end):
    fs, n, tone_parts, pulse_parts = SEVERE_SIGNALS[name]
    x = tones(n, fs, tone_parts) + pulses(n, fs, pulse_parts)
    threshold = 9.81
    runs = []  # [first, end) sample indices
    below = x[0] < threshold
    first = 0
    for i, value in enumerate(x):
        if value <= threshold:
            if not below:
                first = i
            below = True
        elif below:
            runs.append((first, i))
            below = False
    if below:
        runs.append((first, n))
    if not runs:
        runs.append((0, n))
    ranges = [(a / fs, b / fs) for a, b in runs]
    sos = signal.butter(2, [0.01, 80.0], btype="bandpass", fs=1280.0, output="sos")
    blocks = []
    for first, end in runs:
        segment = list(x[first:end])
        if fs == 1120:
            padded = []
            for i, value in enumerate(segment):
                if i > 0 and i % 7 == 0:
                    padded.append(0.0)
                padded.append(value)
            segment = padded
        elif fs != 1280:
            raise ValueError("the reference covers 1120 and 1280 Hz")
        y = np.array(segment)
        for _ in range(2):
            y = signal.sosfilt(sos, y)[::-1]
        keep = [i for i in range(len(y)) if i % 5 == 0 or i == len(y) - 1]
        y = y[keep]
        y = y - np.sum(y) / len(y)
        if tapering_begin > 0:
            count = int(min(len(y), tapering_begin * 256))
            y[:count] *= signal.windows.blackmanharris(count, sym=True)
        if tapering_end > 0:
            start = int(max(0.0, len(y) - tapering_end * 256))
            y[start:] *= signal.windows.blackmanharris(len(y) - start, sym=True)
        blocks.append(y)
    return ranges, blocks


SPINE_A = [1.0, -3.3232176, 4.25612615, -1.98041727, -1.48873547, 3.32951129, -2.94907214, 1.65340341,
           -0.6356778, 0.16751942, -0.02807698, 0.00234873]
SPINE_B = [-0.00000571, 0.00002001, 0.0013739, 0.01454192, 0.02515231, -0.01424205, -0.04426284, -0.00888851,
           0.01771572, 0.01021642, 0.00203074, 0.00005598]


def severe_path():
    tapering_begin, tapering_end = 0.5, 0.25
    doses = {}
    prepared = {}
    for name in SEVERE_SIGNALS:
        ranges, blocks = severe_segments(name, tapering_begin, tapering_end)
        prepared[name] = (ranges, blocks)
        dose = 0.0
        samples = 0
        for block in blocks:
            y = signal.lfilter(SPINE_B, SPINE_A, block)
            peaks = half_wave_negative_peaks(y)
            dose += 1.07 * (np.sum(np.array(peaks) ** 6) ** SIXTH if peaks else 0.0)
            samples += len(y)
        doses[name] = (dose, samples / 256.0)
    patterns = {"Shift": [("Shocks", 14400.0), ("Ride", 3600.0)]}
    pattern_doses = {p: sum(doses[e][0] ** 6 * t / doses[e][1] for e, t in entries) ** SIXTH
                     for p, entries in patterns.items()}
    birth = 1980
    years = [(2016, 82.0, [("Shift", 180)]), (2015, 80.0, [("Shift", 200)])]
    additional = 5.0
    share = 0.49
    area = 0.00116
    total = 0.0
    for year, weight, entries in sorted(years):
        k = (weight + additional) * share / area * 1e-6
        age = year - birth
        for pattern, days in entries:
            total += (days ** SIXTH * pattern_doses[pattern] * k / (6.75 - 0.052 * age - 9.81 * k)) ** 6
    r = total ** SIXTH
    p = 1.0 - math.exp(-((r / 1.613) ** 2.799))
    return prepared, r, p


def main():
    lines = ["# key values...; written by tools/lumbar_spine_2018_reference.py"]

    def put(key, values):
        lines.append(key + " " + " ".join("%.17g" % v for v in values))

    # Severity test of one recording.
    for fs in (1000, 150):
        n = SEVERITY_SIGNAL["n"]
        x = tones(n, fs, SEVERITY_SIGNAL["parts"]) + pulses(n, fs, SEVERITY_SIGNAL["pulses"])
        high = signal.sosfilt(signal.butter(2, 0.4, btype="highpass", fs=fs, output="sos"), x)
        low = high if 100.0 >= fs / 2 else signal.sosfilt(signal.butter(2, 100.0, btype="lowpass", fs=fs, output="sos"),
                                                           high)
        put("severity_%d" % fs, [np.max(low), np.min(low)])

    # Spine filter on a closed-form input.
    j = np.arange(300)
    x = np.sin(0.3 * j) + 0.5 * np.cos(1.7 * j) + np.where(j == 10, 3.0, 0.0)
    put("spine_filter", signal.lfilter(SPINE_B, SPINE_A, x))

    # Interpolation: a realistic frequency grid and one around the edges.
    h = np.array([complex(math.cos(0.1 * i) * (1 + i / 50.0), math.sin(0.07 * i)) for i in range(121)])
    grid = np.array([250.0 / 2430.0 * k for k in range(400)])
    edges = np.array([0.0, 0.1, 0.2499, 0.25, 0.3, 1.0, 7.125, 29.75, 29.99, 30.0, 30.5])
    for key, e in (("grid", grid), ("edges", edges)):
        value = interpolate(TABLE_FREQUENCIES, e, h)
        put("interpolate_%s_re" % key, value.real)
        put("interpolate_%s_im" % key, value.imag)

    classes, r = normal_path()
    put("normal_magnitude_class", [classes["Loader"], classes["Truck"]])
    put("normal_risk_factors", r)

    prepared, r_severe, p_severe = severe_path()
    for name, (ranges, blocks) in prepared.items():
        put("severe_ranges_%s" % name, [v for pair in ranges for v in pair])
        put("severe_segment_lengths_%s" % name, [len(b) for b in blocks])
        put("severe_prepared_%s" % name, np.concatenate(blocks))
    put("severe_risk", [r_severe, p_severe])

    with open(FIXTURE, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
