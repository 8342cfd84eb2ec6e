#!/usr/bin/python3
"""Reference rotations for the orientation filter tests, computed once with scipy.

Writes Code/Utils/tests/fixtures/rotations.txt: one rotation per line, as
  m00 m01 m02 m10 m11 m12 m20 m21 m22  qx qy qz qw  ux uy uz  yaw pitch roll
where m is the rotation matrix (row-major), q = Rotation.as_quat() (scalar last, w >= 0),
u the unit rotation axis (from as_rotvec) and (yaw, pitch, roll) = as_euler('YZX'),
the intrinsic Y, then Z, then X angles, so that m = Ry(yaw) Rz(pitch) Rx(roll).

Run with Debian's interpreter:  /usr/bin/python3 tools/rotation_reference.py
"""
import os

import numpy as np
from scipy.spatial.transform import Rotation

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Code", "Utils", "tests", "fixtures", "rotations.txt")


def main():
    # Near half turns about each axis, both senses, so that every component in turn is the
    # largest of the quaternion; then uniformly random rotations.
    special = []
    for axis in np.eye(3):
        for sign in (1.0, -1.0):
            special.append(Rotation.from_rotvec(sign * np.radians(170.0) * axis))
    special.append(Rotation.from_rotvec(np.radians(160.0) * np.array([1.0, -2.0, 0.5]) / np.sqrt(5.25)))
    special.append(Rotation.from_rotvec(np.radians(20.0) * np.array([-0.3, 0.4, 0.866])))
    randoms = Rotation.random(40, random_state=20240611)
    rotations = special + [randoms[i] for i in range(len(randoms))]

    lines = []
    for r in rotations:
        rotvec = r.as_rotvec()
        angle = np.linalg.norm(rotvec)
        # The axis is ill-defined near no turn and near a half turn; keep clear of both.
        if angle < 0.1 or angle > np.pi - 0.05:
            continue
        m = r.as_matrix()
        q = r.as_quat()
        if q[3] < 0:
            q = -q
        axis = rotvec / angle
        euler = r.as_euler("YZX")
        # The decomposition is singular where the middle angle is near +-90 degrees.
        if abs(m[1, 0]) > 0.99:
            continue
        values = list(m.reshape(-1)) + list(q) + list(axis) + list(euler)
        lines.append(" ".join("%.17g" % v for v in values))

    with open(OUT, "w") as f:
        f.write("# m00 m01 m02 m10 m11 m12 m20 m21 m22 qx qy qz qw ux uy uz yaw pitch roll"
                " (tools/rotation_reference.py)\n")
        f.write("\n".join(lines) + "\n")
    print("wrote %d rotations to %s" % (len(lines), os.path.relpath(OUT)))


if __name__ == "__main__":
    main()
