#!/usr/bin/python3
"""Times scipy.signal.welch on the samples of bench/SpectraBenchmark's BM_WelchDensity.

One axis of 8 hours at 1 kHz (28.8 M samples): noise s / 2^32 - 0.5 from the same 32-bit
linear congruential sequence plus tones at 4 Hz (1.0) and 31.5 Hz (0.25); segments of
1024 samples, 512 overlap, the symmetric Hanning window, density scaling; without detrending
and with each segment's own mean taken out (detrend="constant"), as Quor's density takes it out.

    /usr/bin/python3 tools/welch_benchmark.py
"""

import math
import time

import numpy as np
from scipy import signal

N = 8 * 3600 * 1000
FS = 1000.0
A, C, MOD = 1664525, 1013904223, 2 ** 32


def lcg(n, seed):
    """The generator's states s_1 .. s_n, a block at a time: s_(j+k) = A^k s_j + C_k mod 2^32."""
    block = 4096
    first = np.empty(block, dtype=np.uint64)
    s = seed
    for j in range(block):
        s = (A * s + C) % MOD
        first[j] = s
    a_k, c_k = 1, 0
    for _ in range(block):
        a_k, c_k = (A * a_k) % MOD, (A * c_k + C) % MOD
    out = np.empty((n + block - 1) // block * block, dtype=np.uint64)
    out[:block] = first
    a_k, c_k = np.uint64(a_k), np.uint64(c_k)
    mask = np.uint64(MOD - 1)
    for b in range(1, len(out) // block):
        prev = out[(b - 1) * block:b * block]
        # (a_k * prev) mod 2^32 without overflow: split a_k into 16-bit halves.
        lo = (prev * (a_k & np.uint64(0xFFFF))) & mask
        hi = (((prev * (a_k >> np.uint64(16))) & mask) << np.uint64(16)) & mask
        out[b * block:(b + 1) * block] = (lo + hi + c_k) & mask
    return out[:n]


def main():
    t0 = time.perf_counter()
    t = np.arange(N) / FS
    x = lcg(N, 1).astype(float) / 4294967296.0 - 0.5
    x += np.sin(2.0 * math.pi * 4.0 * t) + 0.25 * np.sin(2.0 * math.pi * 31.5 * t)
    del t
    print(f"signal ready in {time.perf_counter() - t0:.1f} s")

    window = signal.windows.hann(1024, sym=True)
    for detrend in (False, "constant"):
        best = math.inf
        for _ in range(3):
            start = time.perf_counter()
            f, p = signal.welch(x, fs=FS, window=window, nperseg=1024, noverlap=512, nfft=1024, detrend=detrend,
                                scaling="density")
            best = min(best, time.perf_counter() - start)
        print(f"scipy.signal.welch detrend={detrend!s:8}: best of 3 {best * 1000:.0f} ms "
              f"({N / best / 1e6:.1f} M samples/s); p[4 Hz] = {p[np.argmin(abs(f - 4.0))]:.6g}")


if __name__ == "__main__":
    main()
