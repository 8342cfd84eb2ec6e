#!/usr/bin/python3
"""Reference values of the ISO 2631-5:2004 lumbar-spine analysis.

Computed with numpy and scipy independently of the C++ code:
  - decimation k = trunc(fs / 160), every k-th sample, no anti-alias filter;
  - horizontal (x, y) response: scipy.signal.lfilter with b = [0.0192752, 0.00433451,
    -0.0167763], a = [1, -1.957115, 0.963949] over u[2:], started (scipy.signal.lfiltic)
    from the past inputs u[1], u[0] and past outputs 0, 0, where u (N div k + 20 entries,
    0 at first) holds d[0] in its first twenty, overwritten from u[1] by d[1], d[1 + k], ...
    while 19 + (m - 1) k < N; the response
    keeps N div k + 1 values, its first two 0;
  - vertical (z) response: the recurrent network (7 tanh units over the past 4 outputs and
    past 8 inputs, numpy matrix products) over u = d[0], d[0], d[k], d[2k], ...;
  - summaries: RMS, peak, crest factor, acceleration dose (sixth-power sum of the extreme of
    each half-wave, a half-wave ending where two neighbours have opposite signs);
  - Sed and R from the doses and the exposure.

The analysis ("analysis") feeds each model its input less the mean of the samples that model
reads (horizontal: d[0], d[1], d[1 + k], ... as far as they are written; vertical: d[0], d[k],
d[2k], ...); the entries of u no sample reaches stay 0. The models' series ("responses") are
those of the samples as they are.

What the analysis as a whole gives ("analysis") differs from the models' series where the
rate is not a whole multiple of 160: each axis is then first resampled to 160 Hz, value j at
j / 160 s, floor((N - 1) 160 / fs) + 1 values, by a Blackman-windowed sinc (cut-off 0.9 x 80
Hz, 16 zero crossings a side, weights scaled to sum to one) over the recording padded at both
ends by odd reflection (2 x[0] - x[i], as scipy.signal.filtfilt pads), and the models take
every value of it (k = 1).

The recordings are rebuilt in the test from the same integer generator (a 31-bit LCG).
Writes Code/Sismara/tests/fixtures/LumbarSpine2004Reference.json.
Run with Debian's interpreter: /usr/bin/python3 tools/lumbar_spine_2004_reference.py
"""
import json
import math
import os

import numpy as np
from scipy import signal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "Code", "Sismara", "tests", "fixtures", "LumbarSpine2004Reference.json")

B = [0.0192752, 0.00433451, -0.0167763]
A = [1.0, -1.957115, 0.963949]

W = np.array([
    [0.0013, 0.01841, -0.00336, 0.01471, 0.00174, 0.00137, 0.00145],
    [-0.00646, -0.00565, -0.00539, 0.01544, -0.00542, 0.00381, 0.00497],
    [-0.00091, -0.02073, 0.00708, -0.00091, 0.00255, -0.00216, 0.01001],
    [0.00898, -0.02626, 0.00438, -0.00595, -0.00774, -0.00034, 0.01283],
    [0.00201, 0.00579, 0.0033, -0.00065, -0.00459, -0.00417, -0.00468],
    [0.00158, 0.00859, 0.00166, 0.0049, -0.00546, 0.00057, -0.00797],
    [0.00361, 0.0049, 0.00452, 0.00079, -0.00604, -0.00638, -0.00529],
    [0.00167, -0.00098, 0.00743, 0.00795, -0.01095, 0.00627, -0.00341],
    [-0.00078, -0.00261, 0.00771, 0.006, -0.00908, 0.00504, 0.00135],
    [-0.00405, -0.0021, 0.0052, 0.00176, -0.00465, -0.00198, 0.00451],
    [-0.00563, 0.00218, -0.00105, 0.00195, 0.00296, -0.0019, 0.00306],
    [-0.00372, 0.00037, -0.00045, -0.00197, 0.00289, -0.00448, 0.00216],
])
W_BIAS = np.array([-0.31088, -0.95883, -0.67105, 0.14423, 0.04063, 0.07029, 1.033])
V = np.array([57.96539, 52.32773, 49.78227, 53.16885, 56.02619, -27.7955, 72.34446])
V_BIAS = 21.51959


def recording(seed, count, amplitude):
    """(x / 2^31 - 0.5) * amplitude for the LCG x <- (1103515245 x + 12345) mod 2^31."""
    values = []
    x = seed
    for _ in range(count):
        x = (1103515245 * x + 12345) % 2147483648
        values.append((x / 2147483648.0 - 0.5) * amplitude)
    return np.array(values)


def horizontal_read(d, k):
    """The samples the horizontal recurrence reads: d[0], then d[1], d[1 + k], ... as written."""
    n = len(d)
    read = [d[0]]
    m = 1
    while 19 + (m - 1) * k < n:
        read.append(d[1 + (m - 1) * k])
        m += 1
    return np.array(read)


def horizontal(d, k, mean=0.0):
    n = len(d)
    c = n // k
    u = np.zeros(c + 20)
    u[:20] = d[0] - mean
    m = 1
    while 19 + (m - 1) * k < n:
        u[m] = d[1 + (m - 1) * k] - mean
        m += 1
    written = m - 1
    y = np.zeros(max(c + 1, written + 2))
    if written >= 1:
        zi = signal.lfiltic(B, A, y=[0.0, 0.0], x=[u[1], u[0]])
        y[2:written + 2], _ = signal.lfilter(B, A, u[2:written + 2], zi=zi)
    return y[:c + 1]


def vertical(d, k, mean=0.0):
    u = np.concatenate(([d[0]], d[::k])) - mean
    y = np.zeros(len(u))
    for t in range(9, len(u)):
        past_outputs = y[t - 4:t][::-1]        # y[t-1] ... y[t-4]
        past_inputs = u[t - 8:t][::-1]         # u[t-1] ... u[t-8]
        x = W_BIAS + W[:4].T @ past_outputs + W[4:].T @ past_inputs
        y[t] = V_BIAS + V @ np.tanh(x)
    return y


def resample_to_160(d, rate):
    """Band-limited resampling to 160 Hz with odd reflection beyond both ends."""
    n = len(d)
    cutoff = 0.9 * min(1.0, 160.0 / rate)
    half_width = 16.0 / cutoff
    reach = int(math.ceil(half_width))
    count = int(math.floor((n - 1) * 160.0 / rate)) + 1
    out = np.zeros(count)
    for j in range(count):
        position = j * rate / 160.0
        base = int(math.floor(position))
        fraction = position - base
        index = np.arange(base - reach, base + reach + 1)
        distance = fraction - (index - base)
        ratio = distance / half_width
        window = np.where(np.abs(ratio) < 1.0,
                          0.42 + 0.5 * np.cos(np.pi * ratio) + 0.08 * np.cos(2.0 * np.pi * ratio), 0.0)
        weights = np.sinc(cutoff * distance) * window
        before = index < 0
        after = index >= n
        inside = np.clip(index, 0, n - 1)
        samples = d[inside]
        samples[before] = 2.0 * d[0] - d[np.minimum(-index[before], n - 1)]
        samples[after] = 2.0 * d[n - 1] - d[np.maximum(2 * (n - 1) - index[after], 0)]
        out[j] = np.dot(weights, samples) / weights.sum()
    return out


def dose(x):
    signs = np.sign(x)
    ends = [j for j in range(1, len(x) - 1) if signs[j] * signs[j + 1] < 0]
    total = 0.0
    start = 0
    for j in ends:
        part = x[start:j + 1]
        peak = part.min() if x[j] < 0 else part.max()
        total += abs(peak) ** 6
        start = j + 1
    return total ** (1.0 / 6.0)


def summary(x):
    rms = math.sqrt(float(np.mean(x * x)))
    peak = float(np.max(np.abs(x)))
    return [rms, peak, peak / rms, dose(x)]


def sed_and_r(doses, hours, days, years, age, duration):
    f = (hours * 3600.0 / duration) ** (1.0 / 6.0)
    sed = ((0.015 * f * doses[0]) ** 6 + (0.035 * f * doses[1]) ** 6 + (0.032 * f * doses[2]) ** 6) ** (1.0 / 6.0)
    total = 0.0
    i = 1
    while i <= years:
        total += (days ** (1.0 / 6.0) * sed / (6.75 - 0.066 * (age + i) - 0.25)) ** 6
        i += 1
    return sed, total ** (1.0 / 6.0)


CASES = [
    # name, rate, count, seeds x y z, amplitude, exposure hours, days, years, age
    ("rate160", 160.0, 400, (11, 22, 33), 8.0, (8.0, 240.0, 5.0, 30.0)),
    ("rate1000", 1000.0, 2000, (101, 202, 303), 20.0, (4.0, 200.0, 10.0, 25.0)),
    # k = 12: one value of the horizontal recurrence lies beyond the response.
    ("rate2000", 2000.0, 611, (5, 6, 7), 12.0, (2.5, 220.0, 1.0, 40.0)),
    # k = 24: two values lie beyond it.
    ("rate3840", 3840.0, 742, (9, 10, 12), 12.0, (1.0, 100.0, 3.5, 50.0)),
    # Every sample used to be taken, read as 160 Hz.
    ("rate256", 256.0, 700, (14, 15, 16), 10.0, (3.0, 180.0, 6.0, 35.0)),
]


def main():
    cases = []
    for name, rate, count, seeds, amplitude, exposure in CASES:
        k = int(math.trunc(rate / 160.0))
        axes = [recording(seed, count, amplitude) for seed in seeds]
        responses = [horizontal(axes[0], k), horizontal(axes[1], k), vertical(axes[2], k)]
        if rate % 160.0 == 0.0:
            series, kk = axes, k
        else:
            series, kk = [resample_to_160(axis, rate) for axis in axes], 1
        analysed = [horizontal(series[0], kk, float(np.mean(horizontal_read(series[0], kk)))),
                    horizontal(series[1], kk, float(np.mean(horizontal_read(series[1], kk)))),
                    vertical(series[2], kk, float(np.mean(series[2][::kk])))]
        summaries = [summary(r) for r in analysed]
        hours, days, years, age = exposure
        sed, r = sed_and_r([s[3] for s in summaries], hours, days, years, age, count / rate)
        cases.append({
            "name": name, "rate": rate, "count": count, "seeds": list(seeds), "amplitude": amplitude,
            "factor": k,
            "responses": [list(map(float, resp)) for resp in responses],
            "exposure": {"hours": hours, "days": days, "years": years, "age": age},
            "analysis": {"summaries": summaries, "Sed": sed, "R": r},
        })
        cases[-1]["analysis"]["responses"] = [list(map(float, resp)) for resp in analysed]
    with open(FIXTURE, "w") as out:
        json.dump({"generator": "tools/lumbar_spine_2004_reference.py", "cases": cases}, out, indent=0)
        out.write("\n")
    for case in cases:
        analysis = case["analysis"]
        print(case["name"], "k", case["factor"], "lengths",
              [len(r) for r in analysis["responses"]],
              "Sed", analysis["Sed"], "R", analysis["R"])
        print("   summaries", analysis["summaries"])


if __name__ == "__main__":
    main()
