#!/usr/bin/python3
"""Reference texts of printf's "%.20f", the number format of the variant text forms.

Each line: the kind ("double", or "float" for a value first rounded to single precision,
as the components of Qt's vectors and quaternions are), the value as repr(), the text.

    /usr/bin/python3 tools/text_form_oracle.py > Code/Utils/tests/fixtures/fixed20.csv
"""
import numpy as np

DOUBLES = [1.5, 0.1, -2.25, 1e-21, -1e-21, 123456789.123456789, 2.0 ** 70, 1.0 / 3.0, -0.0]
FLOATS = [0.1, 1.5, 1.0 / 3.0, -7.3, 16777217.0, 3.4e38]

print("kind,value,text")
for value in DOUBLES:
    print("double,%r,%s" % (value, "%.20f" % value))
for value in FLOATS:
    single = np.float32(value)
    print("float,%r,%s" % (float(single), "%.20f" % float(single)))
