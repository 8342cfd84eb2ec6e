#!/usr/bin/env python3
"""Reference rotations for the modelling service's tests, computed with scipy once and
committed as Code/Corvane/tests/fixtures/RotationReference.txt.

Three tables, one row per line, quaternions written scalar first (w x y z):
  euler_to_quaternion  heading attitude bank -> w x y z
      intrinsic Z, X', Z'' rotations (scipy "ZXZ"), as the Euler-to-quaternion box composes them;
  quaternion_to_euler  w x y z -> heading attitude bank
      intrinsic Y, Z', X'' angles (scipy "YZX"), the decomposition of the quaternion-to-Euler
      box, for rotations away from its two singular attitudes (+-90 degrees);
  node  px py pz  qw qx qy qz  tx ty tz  rw rx ry rz -> position(3) orientation(4)
      a node at offset (t, r) from a segment at (p, q): position p + q t q*, orientation q r.

Run from the source root:  /usr/bin/python3 tools/corvane_rotation_reference.py
"""
import os

import numpy as np
from scipy.spatial.transform import Rotation

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Code", "Corvane", "tests", "fixtures",
                   "RotationReference.txt")


def wxyz(rotation):
    x, y, z, w = rotation.as_quat()
    # One sign for the double cover: w >= 0.
    return [w, x, y, z] if w >= 0 else [-w, -x, -y, -z]


def row(name, values):
    return name + " " + " ".join("%.9f" % v for v in values)


def main():
    rng = np.random.default_rng(26)
    lines = []
    for _ in range(8):
        angles = rng.uniform(-3.0, 3.0, 3)
        lines.append(row("euler_to_quaternion", list(angles) + wxyz(Rotation.from_euler("ZXZ", angles))))
    for _ in range(8):
        angles = [rng.uniform(-3.0, 3.0), rng.uniform(-1.2, 1.2), rng.uniform(-3.0, 3.0)]
        rotation = Rotation.from_euler("YZX", angles)
        lines.append(row("quaternion_to_euler", wxyz(rotation) + list(rotation.as_euler("YZX"))))
    for _ in range(6):
        p = rng.uniform(-2.0, 2.0, 3)
        q = Rotation.random(random_state=rng)
        t = rng.uniform(-1.0, 1.0, 3)
        r = Rotation.random(random_state=rng)
        lines.append(row("node", list(p) + wxyz(q) + list(t) + wxyz(r) + list(p + q.apply(t)) + wxyz(q * r)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
