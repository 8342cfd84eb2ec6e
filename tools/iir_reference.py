#!/usr/bin/python3
"""Reference outputs of IIR filters, computed once with scipy.signal.

Writes Code/Utils/tests/fixtures/IirReference.txt, read by IirFiltersTest and FilterTest.
Run with Debian's interpreter (it has python3-scipy):

    /usr/bin/python3 tools/iir_reference.py

Every case filters the same 4096 input samples, which the test program regenerates bit for
bit: a 64-bit linear congruential generator (Knuth's MMIX constants), its top 53 bits scaled
to [-1, 1), plus a DC offset of 0.5 so that high-pass and band designs see a step at the
start, as they do on a real accelerometer axis. The output is one forward pass from rest
(sosfilt / lfilter with zero initial state).

Line format (space separated):
    name family form type order f1 f2 fs param tol maxabs y[i] for i in INDICES
family: butter | cheby1 | cheby2 | bessel | mkfilter; form: vector | window.
For mkfilter, f1 and f2 are the corners as fractions of the sampling rate (fs = 1) and the
reference is the textbook transfer function, rescaled to the gain normalisation the
mkfilter method uses (DC for low-pass, Nyquist for high-pass, e^(j*pi*(a1+a2)) for
band-pass, sqrt(|H(1)*H(-1)|) for band-stop).
"""

import os

import numpy as np
from scipy import signal

N_SAMPLES = 4096
INDICES = list(range(32)) + list(range(128, N_SAMPLES, 128)) + [N_SAMPLES - 1]

MASK64 = (1 << 64) - 1


def input_samples():
    state = 0x2545F4914F6CDD1D
    out = []
    for _ in range(N_SAMPLES):
        state = (state * 6364136223846793005 + 1442695040888963407) & MASK64
        out.append((state >> 11) * (2.0 ** -53) * 2.0 - 1.0 + 0.5)
    return np.array(out)


VECTOR_RIPPLE_DB = 0.01       # the vector forms of Chebyshev I take no ripple argument
VECTOR_ATTENUATION_DB = 48.0  # nor do those of Chebyshev II


def design_sos(family, btype, order, edges, fs, param):
    if family == "butter":
        return signal.butter(order, edges, btype, fs=fs, output="sos")
    if family == "cheby1":
        return signal.cheby1(order, param, edges, btype, fs=fs, output="sos")
    if family == "cheby2":
        return signal.cheby2(order, param, edges, btype, fs=fs, output="sos")
    if family == "bessel":
        return signal.bessel(order, edges, btype, norm="delay", fs=fs, output="sos")
    raise ValueError(family)


def reference_design(family, btype, order, f1, f2, fs, param):
    """The band designs have no upper limit when the upper edge reaches half the rate:
    band-pass becomes the high-pass, band-stop the low-pass, at the lower edge."""
    if btype in ("bandpass", "bandstop"):
        if f2 >= fs / 2:
            return design_sos(family, "highpass" if btype == "bandpass" else "lowpass", order, f1, fs, param)
        return design_sos(family, btype, order, [f1, f2], fs, param)
    return design_sos(family, btype, order, f1, fs, param)


def mkfilter_reference(btype, order, a1, a2, x):
    if btype in ("lowpass", "highpass"):
        b, a = signal.butter(order, 2 * a1, btype)
    else:
        b, a = signal.butter(order, [2 * a1, 2 * a2], btype)

    def response(z):
        return np.polyval(b, z) / np.polyval(a, z)

    if btype == "lowpass":
        gain = abs(response(1.0))
    elif btype == "highpass":
        gain = abs(response(-1.0))
    elif btype == "bandpass":
        gain = abs(response(np.exp(1j * np.pi * (a1 + a2))))
    else:
        gain = abs(np.sqrt(response(1.0) * response(-1.0)))
    return signal.lfilter(b / gain, a, x)


def cases():
    out = []

    def add(name, family, btype, order, f1, f2, fs, param=0.0, form="vector", tol=1e-9):
        out.append((name, family, form, btype, order, f1, f2, fs, param, tol))

    for n in range(1, 11):
        add(f"ButterLowPass{n}", "butter", "lowpass", n, 100.0, 0.0, 1000.0)
    add("ButterHighPass2At0p4", "butter", "highpass", 2, 0.4, 0.0, 1280.0)
    add("ButterLowPass2At100", "butter", "lowpass", 2, 100.0, 0.0, 1280.0)
    add("ButterBandPass2From0p01To80", "butter", "bandpass", 2, 0.01, 80.0, 1280.0, tol=1e-7)
    add("ButterBandPass4From1To80", "butter", "bandpass", 4, 1.0, 80.0, 1000.0)
    add("ButterBandStop3From40To60", "butter", "bandstop", 3, 40.0, 60.0, 500.0)
    add("ButterHighPass7At30", "butter", "highpass", 7, 30.0, 0.0, 1000.0)
    add("ButterBandPass3From5To20", "butter", "bandpass", 3, 5.0, 20.0, 200.0)
    add("ButterBandPass10From5To20", "butter", "bandpass", 10, 5.0, 20.0, 200.0)
    add("ButterBandStop10From30To70", "butter", "bandstop", 10, 30.0, 70.0, 1000.0)
    # Upper edge at or above half the rate: no upper limit.
    add("ButterBandPass2From0p01To500", "butter", "bandpass", 2, 0.01, 500.0, 1000.0, tol=1e-7)
    add("ButterBandPass4From1To600", "butter", "bandpass", 4, 1.0, 600.0, 1000.0)
    add("ButterBandStop2From40To500", "butter", "bandstop", 2, 40.0, 500.0, 1000.0)

    for fam, tag, vparam, wparam in (("cheby1", "ChebyI", VECTOR_RIPPLE_DB, 1.0),
                                     ("cheby2", "ChebyII", VECTOR_ATTENUATION_DB, 30.0),
                                     ("bessel", "Bessel", 0.0, 0.0)):
        for n in range(1, 11):
            add(f"{tag}LowPass{n}", fam, "lowpass", n, 100.0, 0.0, 1000.0, vparam)
        add(f"{tag}HighPass2At0p4", fam, "highpass", 2, 0.4, 0.0, 1280.0, vparam)
        add(f"{tag}HighPass5At30", fam, "highpass", 5, 30.0, 0.0, 1000.0, vparam)
        add(f"{tag}BandPass4From1To80", fam, "bandpass", 4, 1.0, 80.0, 1000.0, vparam)
        add(f"{tag}BandPass3From5To20", fam, "bandpass", 3, 5.0, 20.0, 200.0, vparam)
        add(f"{tag}BandStop3From40To60", fam, "bandstop", 3, 40.0, 60.0, 500.0, vparam)
        add(f"{tag}BandPass2From1To500", fam, "bandpass", 2, 1.0, 500.0, 1000.0, vparam)
        if fam != "bessel":
            # The window forms take the ripple / attenuation as an argument.
            add(f"{tag}WindowLowPass5", fam, "lowpass", 5, 100.0, 0.0, 1000.0, wparam, "window")
            add(f"{tag}WindowHighPass4", fam, "highpass", 4, 50.0, 0.0, 1000.0, wparam, "window")
            add(f"{tag}WindowBandPass3", fam, "bandpass", 3, 5.0, 20.0, 200.0, wparam, "window")
            add(f"{tag}WindowBandStop2", fam, "bandstop", 2, 40.0, 60.0, 500.0, wparam, "window")

    add("MkfilterLowPass4At0p1", "mkfilter", "lowpass", 4, 0.1, 0.1, 1.0)
    add("MkfilterLowPass1At0p25", "mkfilter", "lowpass", 1, 0.25, 0.25, 1.0)
    add("MkfilterHighPass3At0p15", "mkfilter", "highpass", 3, 0.15, 0.15, 1.0)
    add("MkfilterBandPass2From0p1To0p2", "mkfilter", "bandpass", 2, 0.1, 0.2, 1.0)
    add("MkfilterBandStop2From0p1To0p2", "mkfilter", "bandstop", 2, 0.1, 0.2, 1.0)
    add("MkfilterBandPass3From0p05To0p3", "mkfilter", "bandpass", 3, 0.05, 0.3, 1.0)
    return out


def main():
    x = input_samples()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "Code", "Utils", "tests", "fixtures", "IirReference.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("# Written by tools/iir_reference.py (scipy %s); do not edit.\n" % __import__("scipy").__version__)
        f.write("# name family form type order f1 f2 fs param tol maxabs then y at indices: %s\n"
                % " ".join(str(i) for i in INDICES))
        for (name, family, form, btype, order, f1, f2, fs, param, tol) in cases():
            if family == "mkfilter":
                y = mkfilter_reference(btype, order, f1, f2, x)
            else:
                y = signal.sosfilt(reference_design(family, btype, order, f1, f2, fs, param), x)
            assert np.all(np.isfinite(y))
            fields = [name, family, form, btype, str(order)] + ["%.17g" % v for v in (f1, f2, fs, param, tol)]
            fields.append("%.17g" % np.max(np.abs(y)))
            fields += ["%.17g" % y[i] for i in INDICES]
            f.write(" ".join(fields) + "\n")
    print("wrote", path)


if __name__ == "__main__":
    main()
