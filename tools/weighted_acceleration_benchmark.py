#!/usr/bin/python3
"""Times, side by side with bench/WeightedAccelerationBenchmark, the core of the ISO 2631-1
health evaluation of a full shift done with numpy and scipy on the same samples.

Three axes of 8 hours at 1 kHz (28.8 M samples each): noise s / 2^32 - 0.5 from the 32-bit
linear congruential sequence seeded with the axis number, plus two tones per axis. Per axis:
the default band limit (second order from 0.01 Hz; its 500 Hz upper edge lies at half the
rate, so a high-pass: scipy butter + sosfilt), the frequency-domain weighting (numpy rfft over
the next 2-3-5 length, Wd on x and y, Wk on z, band-step factors, irfft), RMS and VDV; then
the combined RMS with the health factors 1.4, 1.4, 1.

    /usr/bin/python3 tools/weighted_acceleration_benchmark.py
"""
import math
import os
import sys
import time
import tracemalloc

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import weighted_acceleration_reference as ref  # noqa: E402
from welch_benchmark import lcg  # noqa: E402

N = 8 * 3600 * 1000
FS = 1000.0
TONES = {1: (4.0, 1.0, 31.5, 0.25), 2: (2.0, 0.8, 12.5, 0.3), 3: (5.0, 1.2, 63.0, 0.2)}
WEIGHTING = {1: "Wd", 2: "Wd", 3: "Wk"}
FACTOR = {1: 1.4, 2: 1.4, 3: 1.0}


def axis(number):
    t = np.arange(N) / FS
    f1, a1, f2, a2 = TONES[number]
    x = lcg(N, number).astype(float) / 4294967296.0 - 0.5
    x += a1 * np.sin(2.0 * math.pi * f1 * t) + a2 * np.sin(2.0 * math.pi * f2 * t)
    return x


def evaluate(x, weighting):
    sos = signal.butter(2, 0.01, "highpass", fs=FS, output="sos")
    y = signal.sosfilt(sos, x)
    n = len(y)
    m = ref.next_235(n)
    spectrum = np.fft.rfft(y, m)
    del y
    centres, weights = ref.table(weighting)
    spectrum *= ref.step_weights(np.arange(len(spectrum)) * FS / m, centres, weights)
    a = np.abs(np.fft.irfft(spectrum, m)[:n])
    del spectrum
    squares = a * a
    rms = math.sqrt(np.sum(squares) / n)
    vdv = (np.sum(squares * squares) / FS) ** 0.25
    return rms, vdv


def main():
    axes = {d: axis(d) for d in (1, 2, 3)}
    tracemalloc.start()  # numpy reports its buffers to tracemalloc
    start = time.perf_counter()
    results = {d: evaluate(axes[d], WEIGHTING[d]) for d in (1, 2, 3)}
    elapsed = time.perf_counter() - start
    rms4 = math.sqrt(sum((FACTOR[d] * results[d][0]) ** 2 for d in (1, 2, 3)))
    peak = tracemalloc.get_traced_memory()[1] / 1048576.0
    tracemalloc.stop()
    print(f"numpy/scipy: {elapsed * 1000:.0f} ms for three axes ({3 * N / elapsed / 1e6:.2f} M samples/s); "
          f"RMS(4) = {rms4:.6g}; peak memory above the recording {peak:.0f} MB "
          f"({peak / (N * 8 / 1048576.0):.2f} axes)")
    for d in (1, 2, 3):
        print(f"  axis {d}: RMS {results[d][0]:.6g} VDV {results[d][1]:.6g}")


if __name__ == "__main__":
    main()
