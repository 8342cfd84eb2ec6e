#!/usr/bin/python3
"""The whole path of bench/FullShiftBenchmark done with numpy and scipy, for its side-by-side
figures: read a delimited text recording (time stamp and three axes per line, comma
separated), evaluate ISO 2631-1 (health, seat surface: the default band limit, the
frequency-domain weighting Wd, Wd, Wk over the next 2-3-5 length, RMS and VDV, the combined
RMS with k = 1.4, 1.4, 1) and the Welch density of each axis (segments of 1024, 512 overlap,
the symmetric Hanning window, each segment's own mean taken out, density scaling). The text is parsed by numpy in one call
(numpy's own parser; pandas is not installed here).

    /usr/bin/python3 tools/full_shift_reference.py <file.csv>

Prints one line of JSON: the seconds of each step and of the whole, and the peak memory
numpy reports to tracemalloc, in MB.
"""
import json
import math
import os
import sys
import time
import tracemalloc

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from weighted_acceleration_benchmark import FS, evaluate  # noqa: E402

WEIGHTING = {1: "Wd", 2: "Wd", 3: "Wk"}
FACTOR = {1: 1.4, 2: 1.4, 3: 1.0}


def read(path):
    with open(path, "rb") as f:
        text = f.read()
    values = np.fromstring(text.replace(b"\n", b","), dtype=float, sep=",")
    del text
    table = values.reshape(-1, 4)
    fs = round(1.0 / (table[1, 0] - table[0, 0]))
    return fs, [np.ascontiguousarray(table[:, c]) for c in (1, 2, 3)]


def main():
    tracemalloc.start()  # numpy reports its buffers to tracemalloc
    start = time.perf_counter()
    fs, axes = read(sys.argv[1])
    read_s = time.perf_counter() - start
    if fs != FS:
        sys.exit(f"the evaluation is written for {FS} Hz, the file has {fs}")
    t = time.perf_counter()
    results = {d: evaluate(axes[d - 1], WEIGHTING[d]) for d in (1, 2, 3)}
    evaluate_s = time.perf_counter() - t
    t = time.perf_counter()
    window = signal.windows.hann(1024, sym=True)
    for x in axes:
        signal.welch(x, fs=fs, window=window, nperseg=1024, noverlap=512, nfft=1024, detrend="constant",
                     scaling="density")
    welch_s = time.perf_counter() - t
    total_s = time.perf_counter() - start
    peak = tracemalloc.get_traced_memory()[1] / 1048576.0
    rms4 = math.sqrt(sum((FACTOR[d] * results[d][0]) ** 2 for d in (1, 2, 3)))
    print(json.dumps({"read_s": read_s, "evaluate_s": evaluate_s, "welch_s": welch_s, "total_s": total_s,
                      "peak_MB": peak, "rms4": rms4}))


if __name__ == "__main__":
    main()
