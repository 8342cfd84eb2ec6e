#!/usr/bin/python3
"""Reference totals for the eight-hour exposure tests (EightHourTest.cpp).

Whole body (ISO 2631-1): VDV_i = (V^4 T / Tv)^0.25 when Tv > 0 and 0 < T <= 1 day,
else 1.4 a T^0.25; A_i(8) = a (T / 8 h)^0.5; totals (sum VDV_i^4)^0.25, (sum A_i^2)^0.5.
Run: /usr/bin/python3 tools/eight_hour_reference.py
"""


def whole_body(vdv, vdv_minutes, magnitude, minutes):
    t = minutes * 60.0
    tv = vdv_minutes * 60.0
    partial = 0.0
    if tv > 0 and 0 < t <= 86400:
        partial = (vdv ** 4 * t / tv) ** 0.25
    if not partial > 0:
        partial = 1.4 * magnitude * t ** 0.25
    return partial, magnitude * (t / 28800.0) ** 0.5


def main():
    tasks = [(1.0, 10, 0.5, 160), (0, 0, 1, 480), (0.8, 30, 0.35, 95.5)]
    rows = [whole_body(*task) for task in tasks]
    for vdv, exposure in rows:
        print("task: VDV %r, A(8) %r (written %g, %g)" % (vdv, exposure, vdv, exposure))
    print("total VDV %r" % (sum(v ** 4 for v, _ in rows) ** 0.25))
    print("total A(8) %r" % (sum(a * a for _, a in rows) ** 0.5))


if __name__ == "__main__":
    main()
