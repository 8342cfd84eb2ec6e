#!/usr/bin/python3
"""Reference quaternions of Euler angle triples in the twelve axis orders.

An EulerAngle applies heading, attitude and bank about moving axes, which is scipy's
intrinsic (upper-case) sequence. Quaternions are written scalar first.

    /usr/bin/python3 tools/euler_oracle.py > Code/Utils/tests/fixtures/euler_quaternions.csv
"""
import numpy as np
from scipy.spatial.transform import Rotation

AXIS_CODE = {"X": 1, "Y": 2, "Z": 4}
ORDERS = ["XYZ", "YZX", "ZXY", "XYX", "YZY", "ZXZ", "XZY", "YXZ", "ZYX", "XZX", "YXY", "ZYZ"]

rng = np.random.default_rng(1151)
print("convention,heading,attitude,bank,w,x,y,z")
for order in ORDERS:
    code = (AXIS_CODE[order[0]] << 8) | (AXIS_CODE[order[1]] << 4) | AXIS_CODE[order[2]]
    for _ in range(12):
        angles = rng.uniform(-np.pi, np.pi, 3)
        x, y, z, w = Rotation.from_euler(order, angles).as_quat()
        print("%d,%r,%r,%r,%r,%r,%r,%r" % (code, *(float(a) for a in angles), float(w), float(x), float(y), float(z)))
