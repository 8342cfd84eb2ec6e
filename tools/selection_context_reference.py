#!/usr/bin/python3
"""Reference values of the weighted-acceleration analyses on a selection of two stretches.

A selected stretch is a measurement window on a vibration that went on before and after it:
its values are those of the same stretch cut from the whole recording's weighted signal. This
script computes that with numpy and scipy, independently of the C++ code:
  1. the whole recording of an axis, its mean taken out, band-limited with the default
     Butterworth band limit, order 2 from 0.01 Hz to 500 Hz (scipy.signal.butter, sosfilt, one
     forward pass from rest; an upper edge at or above half the rate means a high-pass);
  2. transformed zero-padded to M, the smallest 2^a 3^b 5^c >= L (numpy rfft), every bin
     weighted with the factor of the one-third-octave band it lies in (band boundaries at the
     geometric means of neighbouring nominal centres; 0 below the first band, below 0.1 Hz and
     above the last band centre), inverted (irfft) and cut to the L samples;
  3. the two stretches cut out of it, samples [trunc(fs t0), trunc(fs t1)) each, and joined;
  4. RMS, peak, crest factor, VDV = (sum a^4 / fs)^(1/4) and MTVV (largest RMS over every
     trunc(fs) samples of the joined stretches).

The weighting tables are written out here from the standards' descriptions: ISO 2631-1 Wd, Wk
from its Annex A rounded as Table 3 (tools/frequency_weightings.py); BS 6841 Wb, Wd as the
straight-line forms at the nominal centres; the ACGIH whole-body and hand-arm tables; ISO
5349-1 Wh. Applications: ISO 2631-1 health (x, y Wd; z Wk), BS 6841 health, seat surface
(x, y Wd; z Wb).

Layouts: "short", 60 s with the stretches 9.922-19.902 s and 30-40 s (less than a minute of
recording before the first and after the last); "long", 300 s with the stretches 70-80.5 s and
220-230 s, each minutes from the recording's ends and from the other.

Recordings, rebuilt in the test from the same formulas:
  tones   sines of 1 m/s2 RMS, x 8 Hz, y 4 Hz, z 6.3 Hz (hand-arm at 5 kHz: 8, 16, 63 Hz);
  drift   the tones plus a linear drift of 0.3 m/s2 over the recording on every axis, and gravity
          (9.81 m/s2) on z;
  noise   broadband: 200 sines of equal amplitude, evenly spaced over 0.5-80 Hz at 1 kHz
          (5-1000 Hz at 5 kHz), phases from the 32-bit LCG state = 1664525 state + 1013904223
          seeded with the axis number, 1 m/s2 RMS in all.
Whole-body analyses read the 1 kHz recordings (and, in the short layout, the 5 kHz noise),
hand-arm ones the 5 kHz recordings; the long layout has tones and noise alone.

Writes Code/Sismara/tests/fixtures/SelectionContextReference.txt:
  <layout> <analysis> <recording> <axis> <rms> <peak> <crest> <vdv> <mtvv>
and prints, per row, how far today's way of weighting the stretches on their own (each started
from rest, its mean taken out, the joined stretches transformed as one) and a drift are off.

Run with Debian's interpreter: /usr/bin/python3 tools/selection_context_reference.py
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frequency_weightings as fw  # noqa: E402
from weighted_acceleration_reference import next_235, step_weights  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "SelectionContextReference.txt")

# Layout -> (seconds of recording, selected sections). "short": the recording around the two
# sections is shorter than a minute on either side; "long": each section lies a few minutes
# inside the recording and the sections are minutes apart.
LAYOUTS = {
    "short": (60, [(9.922, 19.902), (30.0, 40.0)]),
    "long": (300, [(70.0, 80.5), (220.0, 230.0)]),
}
BAND = (2, 0.01, 500.0)

WHOLE_BODY_CENTRES = [0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08] + fw.CENTRES
HAND_ARM_CENTRES = [0.0] * 23 + [float(f) for f in fw.WH_CENTRES]


def iso(name):
    exact = fw.magnitude(fw.CENTRES, **fw.PARAMETERS[name])
    return [0.0] * 7 + [fw.table3_rounding(v) for v in exact]


def bs6841(name):
    """BS 6841's straight-line weightings at the nominal centres 0.5 Hz to 80 Hz, 3 decimals."""
    values = []
    for i, f in enumerate(WHOLE_BODY_CENTRES):
        if i < 14 or i > 36:
            values.append(0.0)
        elif name == "Wb":
            values.append(round(0.4 if f <= 2 else f / 5 if f <= 4 else 1.0 if f <= 16 else 16 / f, 3))
        else:  # Wd
            values.append(round(1.0 if f <= 2 else 2 / f, 3))
    return values


ACGIH_HORIZONTAL = [1.0, 1.0, 1.0, 1.0, 0.8, 0.63, 0.5, 0.4, 0.315, 0.25, 0.2, 0.16, 0.125, 0.1, 0.08,
                    0.063, 0.05, 0.04, 0.0315, 0.025]
ACGIH_VERTICAL = [0.5, 0.56, 0.63, 0.71, 0.8, 0.9, 1.0, 1.0, 1.0, 1.0, 0.8, 0.63, 0.5, 0.4, 0.315, 0.25, 0.2,
                  0.16, 0.125, 0.1]
ACGIH_HAND_ARM = [0, 0, 1, 1, 1, 1, 1, 0.8, 0.63, 0.5, 0.4, 0.3, 0.25, 0.2, 0.16, 0.125, 0.1, 0.08, 0.063,
                  0.05, 0.04, 0.03, 0.025, 0.02, 0.016, 0.0125]


def acgih_whole_body(curve):
    return [0.0] * 17 + curve + [0.0] * 7


# Analysis -> (band centres, weighting of x, y, z).
ANALYSES = {
    "iso2631": (WHOLE_BODY_CENTRES, [iso("Wd"), iso("Wd"), iso("Wk")]),
    "bs6841": (WHOLE_BODY_CENTRES, [bs6841("Wd"), bs6841("Wd"), bs6841("Wb")]),
    "wbacgih": (WHOLE_BODY_CENTRES, [acgih_whole_body(ACGIH_HORIZONTAL)] * 2 + [acgih_whole_body(ACGIH_VERTICAL)]),
    "iso5349": (HAND_ARM_CENTRES, [[0.0] * 23 + fw.WH_VALUES] * 3),
    "haacgih": (HAND_ARM_CENTRES, [[0.0] * 23 + ACGIH_HAND_ARM] * 3),
}
HAND_ARM = ("iso5349", "haacgih")


def band_limit(x, fs):
    order, low, high = BAND
    if high >= fs / 2:
        sos = signal.butter(order, low, "highpass", fs=fs, output="sos")
    else:
        sos = signal.butter(order, [low, high], "bandpass", fs=fs, output="sos")
    return signal.sosfilt(sos, x)


def weight(y, fs, centres, weights):
    n = len(y)
    m = next_235(n)
    spectrum = np.fft.rfft(y, m)
    freqs = np.arange(len(spectrum)) * fs / m
    return np.fft.irfft(spectrum * step_weights(freqs, centres, weights), m)[:n]


def stretches(fs, n, sections):
    return [(math.trunc(fs * t0), min(n, math.trunc(fs * t1))) for t0, t1 in sections]


def cut_from_whole(x, fs, centres, weights, sections):
    a = weight(band_limit(x - np.mean(x), fs), fs, centres, weights)
    return np.concatenate([a[s:e] for s, e in stretches(fs, len(x), sections)])


def on_their_own(x, fs, centres, weights, sections):
    """The stretches weighted as if the vibration started and stopped at their edges."""
    joined = np.concatenate([x[s:e] - np.mean(x[s:e]) for s, e in stretches(fs, len(x), sections)])
    return weight(band_limit(joined, fs), fs, centres, weights)


def summaries(a, fs):
    a = np.abs(a)
    n = len(a)
    rms = math.sqrt(np.sum(a * a) / n)
    peak = float(np.max(a))
    vdv = (np.sum(a ** 4) / fs) ** 0.25
    second = int(fs)
    starts = n - second + 1
    cumulative = np.concatenate(([0.0], np.cumsum(a * a)))
    sums = cumulative[second:second + starts] - cumulative[:starts]
    mtvv = float(np.max(np.sqrt(np.maximum(sums, 0.0) / second)))
    return [rms, peak, peak / rms, vdv, mtvv]


def tone(n, fs, frequency):
    return math.sqrt(2.0) * np.sin(2 * math.pi * frequency * np.arange(n) / fs)


def noise(n, fs, low, high, seed, count=200):
    t = np.arange(n) / fs
    state = seed
    x = np.zeros(n)
    for k in range(count):
        frequency = low + (high - low) * (k + 0.5) / count
        state = (1664525 * state + 1013904223) % 2 ** 32
        x += np.sin(2 * math.pi * frequency * t + 2 * math.pi * state / 2.0 ** 32)
    return x * math.sqrt(2.0 / count)


def recording(name, seconds):
    """(fs, [x, y, z]) of the recording named "<signal>" (1 kHz) or "<signal>_5k" (5 kHz)."""
    fs = 5000 if name.endswith("_5k") else 1000
    n = seconds * fs
    kind = name.split("_")[0]
    if kind == "noise":
        low, high = (5.0, 1000.0) if fs == 5000 else (0.5, 80.0)
        return fs, [noise(n, fs, low, high, axis) for axis in (1, 2, 3)]
    tones = [tone(n, fs, f) for f in ((8.0, 16.0, 63.0) if fs == 5000 else (8.0, 4.0, 6.3))]
    if kind == "tones":
        return fs, tones
    drift = 0.3 * np.arange(n) / n
    return fs, [tones[0] + drift, tones[1] + drift, tones[2] + 9.81 + drift]


def cases():
    """(layout, analysis, recording) in the order of the table."""
    for analysis in ANALYSES:
        if analysis in HAND_ARM:
            names = ("tones_5k", "drift_5k", "noise_5k")
        else:
            names = ("tones", "drift", "noise", "noise_5k")
        for name in names:
            yield "short", analysis, name
    for analysis in ANALYSES:
        for name in ("tones_5k", "noise_5k") if analysis in HAND_ARM else ("tones", "noise"):
            yield "long", analysis, name


def main():
    names = ("rms", "peak", "crest", "vdv", "mtvv")
    signals = {}
    with open(FIXTURE, "w") as out:
        out.write("# layout analysis recording axis rms peak crest vdv mtvv: the selected stretches cut\n")
        out.write("# from the whole recording's weighted signal; written by\n")
        out.write("# tools/selection_context_reference.py\n")
        for layout, analysis, name in cases():
            seconds, sections = LAYOUTS[layout]
            centres, weights = ANALYSES[analysis]
            if (name, seconds) not in signals:
                signals[(name, seconds)] = recording(name, seconds)
            fs, axes = signals[(name, seconds)]
            for axis in range(3):
                reference = summaries(cut_from_whole(axes[axis], fs, centres, weights[axis], sections), fs)
                out.write("%s %s %s %d %s\n" % (layout, analysis, name, axis + 1,
                                                 " ".join("%.12g" % v for v in reference)))
                own = summaries(on_their_own(axes[axis], fs, centres, weights[axis], sections), fs)
                off = max(abs(o / r - 1) for o, r in zip(own, reference))
                line = "%-5s %-8s %-9s %s %s  stretches on their own off by %.1f %%" % (
                    layout, analysis, name, "xyz"[axis], " ".join("%s %.3f" % p for p in zip(names, reference)),
                    100 * off)
                if name.startswith("drift"):
                    plain_axes = recording(name.replace("drift", "tones"), seconds)[1]
                    plain = summaries(cut_from_whole(plain_axes[axis], fs, centres, weights[axis], sections), fs)
                    line += ", drift moves it by %.2f %%" % (100 * max(abs(r / p - 1) for r, p in zip(reference, plain)))
                print(line)


if __name__ == "__main__":
    main()
