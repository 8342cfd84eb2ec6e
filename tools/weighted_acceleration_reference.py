#!/usr/bin/python3
"""Reference values of the frequency-weighted acceleration analyses.

The method, computed here with numpy and scipy independently of the C++ code:
  1. take the samples' mean out (every weighting passes nothing at 0 Hz, so a constant must
     change no result), then band-limit them with a Butterworth band-pass (scipy.signal.butter,
     sosfilt; one forward pass from rest); an upper edge at or above half the rate means a
     high-pass;
  2. transform the N samples zero-padded to M, the smallest 2^a 3^b 5^c >= N (numpy rfft);
  3. weight every bin with the factor of the one-third-octave band it lies in, the band
     boundaries at the geometric means of neighbouring nominal centres; 0 below the first
     band (and below 0.1 Hz) and above the last band centre;
  4. invert over M (numpy irfft) and keep the first N samples;
  5. RMS over N, peak, VDV = (sum a^4 / fs)^(1/4), MTVV = largest RMS over F = trunc(fs)
     samples starting at every j <= N - F: every one-second window that ends within the
     samples, the last one included.

Writes Code/Sismara/tests/fixtures/WeightedAccelerationReference.txt:
  <case> <rms> <peak> <vdv> <mtvv>

The test signals are rebuilt in the test from the same formulas (tones and an integer LCG).
Run with Debian's interpreter: /usr/bin/python3 tools/weighted_acceleration_reference.py
"""
import math
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frequency_weightings as fw  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "WeightedAccelerationReference.txt")

WHOLE_BODY_CENTRES = [0.02, 0.025, 0.032, 0.04, 0.05, 0.063, 0.08] + fw.CENTRES
HAND_ARM_CENTRES = [0.0] * 23 + [float(f) for f in fw.WH_CENTRES]


def table(name):
    if name == "Wh":
        return HAND_ARM_CENTRES, [0.0] * 23 + fw.WH_VALUES
    exact = fw.magnitude(fw.CENTRES, **fw.PARAMETERS[name])
    return WHOLE_BODY_CENTRES, [0.0] * 7 + [fw.table3_rounding(v) for v in exact]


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


def step_weights(freqs, centres, weights):
    bands = [(c, w) for c, w in list(zip(centres, weights))[7:] if c > 0]
    lowers = [max(0.1, bands[0][0] * 2 ** (-1 / 6))]
    for (c0, _), (c1, _) in zip(bands, bands[1:]):
        lowers.append(math.sqrt(c0 * c1))
    top = bands[-1][0]
    lowers = np.array(lowers)
    factors = np.array([w for _, w in bands])
    index = np.searchsorted(lowers, freqs, side="right") - 1
    result = factors[np.clip(index, 0, len(factors) - 1)]
    result[(index < 0) | (freqs > top)] = 0.0
    return result


def evaluate(x, fs, weighting, band=(2, 0.01, 500.0)):
    order, low, high = band
    if high >= fs / 2:
        sos = signal.butter(order, low, "highpass", fs=fs, output="sos")
    else:
        sos = signal.butter(order, [low, high], "bandpass", fs=fs, output="sos")
    y = signal.sosfilt(sos, np.asarray(x, dtype=float) - np.mean(x))
    n = len(y)
    m = next_235(n)
    spectrum = np.fft.rfft(y, m)
    freqs = np.arange(len(spectrum)) * fs / m
    centres, weights = table(weighting)
    a = np.abs(np.fft.irfft(spectrum * step_weights(freqs, centres, weights), m)[:n])
    rms = math.sqrt(np.sum(a * a) / n)
    peak = float(np.max(a))
    vdv = (np.sum(a ** 4) / fs) ** 0.25
    second = int(fs)
    mtvv = 0.0
    starts = n - second + 1 if second >= 1 and n >= second else 0
    if starts > 0:
        cumulative = np.concatenate(([0.0], np.cumsum(a * a)))
        sums = cumulative[second:second + starts] - cumulative[:starts]
        mtvv = float(np.max(np.sqrt(np.maximum(sums, 0.0) / second)))
    return rms, peak, vdv, mtvv


def tone(n, fs, frequency, amplitude=math.sqrt(2.0)):
    i = np.arange(n)
    return amplitude * np.sin(2 * math.pi * frequency * i / fs)


MIX_TONES = [(0.05, 0.5), (0.8, 0.4), (3.0, 0.7), (7.1, 0.6), (15.0, 0.5), (45.0, 0.3), (120.0, 0.2),
             (300.0, 0.1)]


def tail(n, fs, frequency):
    """A tone of 1 m/s2 RMS in the last second alone, silence before it: the loudest one-second
    window is the last."""
    x = np.zeros(n)
    x[n - int(fs):] = tone(int(fs), fs, frequency)
    return x


def mix(n, fs):
    """Tones plus uniform noise of +-0.15 from the LCG state = 1664525 state + 1013904223 mod 2^32."""
    i = np.arange(n)
    x = np.zeros(n)
    for phase_index, (frequency, amplitude) in enumerate(MIX_TONES):
        x += amplitude * np.sin(2 * math.pi * frequency * i / fs + 0.5 * phase_index)
    state = 12345
    noise = np.empty(n)
    for k in range(n):
        state = (1664525 * state + 1013904223) % 2 ** 32
        noise[k] = state / 2.0 ** 32 - 0.5
    return x + 0.3 * noise


CASES = [
    ("tone10_Wk_1024_8192", lambda: tone(8192, 1024, 10.0), 1024, "Wk"),
    ("tone10_Wk_1024_1025", lambda: tone(1025, 1024, 10.0), 1024, "Wk"),
    ("tone10_Wk_1024_8209", lambda: tone(8209, 1024, 10.0), 1024, "Wk"),
    ("tone10_Wd_1024_1025", lambda: tone(1025, 1024, 10.0), 1024, "Wd"),
    ("tone10_Wd_1024_8209", lambda: tone(8209, 1024, 10.0), 1024, "Wd"),
    ("tone7.1_Wd_1024_8192", lambda: tone(8192, 1024, 7.1), 1024, "Wd"),
    ("tail10_Wk_1024_8192", lambda: tail(8192, 1024, 10.0), 1024, "Wk"),
    ("mix_Wk_1000_30011", lambda: mix(30011, 1000), 1000, "Wk"),
    ("mix_Wd_1000_30011", lambda: mix(30011, 1000), 1000, "Wd"),
    ("mix_Wc_1000_30011", lambda: mix(30011, 1000), 1000, "Wc"),
    ("mix_Wh_5000_20011", lambda: mix(20011, 5000), 5000, "Wh"),
]


def main():
    with open(FIXTURE, "w") as out:
        out.write("# case rms peak vdv mtvv; written by tools/weighted_acceleration_reference.py\n")
        for name, make, fs, weighting in CASES:
            values = evaluate(make(), fs, weighting)
            out.write("%s %s\n" % (name, " ".join("%.12g" % v for v in values)))
            print(name, values)


if __name__ == "__main__":
    main()
