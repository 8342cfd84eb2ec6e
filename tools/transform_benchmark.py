#!/usr/bin/python3
"""Times numpy's real transforms on the samples of bench/SpectraBenchmark, side by side with
its BM_Forward, BM_Inverse, BM_ForwardInverse and BM_AmplitudeSpectrum.

One axis of 8 hours at 1 kHz (28.8 M samples, already a 2-3-5 length), made as in
tools/welch_benchmark.py. Forward: rfft(x) / M; inverse: irfft(X) * M; amplitude spectrum:
sqrt(2) |rfft(x, P)| / P with P = 2^25. Peak memory as numpy reports it to tracemalloc, in units
of the input's samples, the input excluded.

    /usr/bin/python3 tools/transform_benchmark.py
"""
import math
import os
import sys
import time
import tracemalloc

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from welch_benchmark import lcg  # noqa: E402

N = 8 * 3600 * 1000
FS = 1000.0


def measured(name, call):
    best = math.inf
    peak = 0.0
    for _ in range(3):
        tracemalloc.start()
        start = time.perf_counter()
        result = call()
        best = min(best, time.perf_counter() - start)
        peak = max(peak, tracemalloc.get_traced_memory()[1] / (N * 8.0))
        tracemalloc.stop()
        del result
    print(f"{name:28}: best of 3 {best * 1000:.0f} ms; peak {peak:.2f} axes")


def main():
    t = np.arange(N) / FS
    x = lcg(N, 1).astype(float) / 4294967296.0 - 0.5
    x += np.sin(2.0 * math.pi * 4.0 * t) + 0.25 * np.sin(2.0 * math.pi * 31.5 * t)
    del t
    spectrum = np.fft.rfft(x) / N

    measured("rfft(x) / M", lambda: np.fft.rfft(x) / N)
    measured("irfft(X) * M", lambda: np.fft.irfft(spectrum, N) * N)
    measured("irfft(rfft(x) / M) * M", lambda: np.fft.irfft(np.fft.rfft(x) / N, N) * N)
    p = 1 << 25
    measured("sqrt(2) |rfft(x, 2^25)| / P", lambda: np.sqrt(2.0) * np.abs(np.fft.rfft(x, p)) / p)


if __name__ == "__main__":
    main()
