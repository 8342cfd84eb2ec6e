#!/usr/bin/env python3
"""Builds the bytes of crash-dump extra-data records independently of Qt, with struct.

A record, as QDataStream writes it big-endian: the serializer version as a QString (uint32
byte count, then UTF-16BE), the data type as int32, the id's 16 bytes in RFC 4122 order, and
the data as a QByteArray (uint32 count, then the bytes; Base64 text for type 1). The dump's
user stream holds each record as one QByteArray (uint32 count, then the record).

Run:  /usr/bin/python3 tools/dump_extra_data_oracle.py
Writes Code/System/tests/fixtures/dump/extra_data.txt: one case a line, "<name> <hex>".
"""
import base64
import os
import struct
import uuid

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Code", "System", "tests", "fixtures", "dump",
                   "extra_data.txt")

LOG_ID = "0FD17907-C21B-42bb-A3BC-E666C9AB4580"
COMMENTS_ID = "BFC42D65-1D68-44c9-AAC5-6A4780926DBE"
OTHER_ID = "3C8E2A51-77D0-4F1B-9A6E-0B5D2C4E8F10"


def qstring(text):
    raw = text.encode("utf-16-be")
    return struct.pack(">I", len(raw)) + raw


def qbytes(raw):
    return struct.pack(">I", len(raw)) + raw


def record(kind, ident, data, version="1.0.0"):
    payload = base64.b64encode(data) if kind == 1 else data
    return qstring(version) + struct.pack(">i", kind) + uuid.UUID(ident).bytes + qbytes(payload)


def main():
    cases = [
        # Written by the C++ side and compared byte for byte.
        ("write_binary_abc", record(1, LOG_ID, b"abc")),
        ("write_binary_bytes", record(1, LOG_ID, bytes([0x00, 0xFF, 0x0A, 0x80]))),
        ("write_utf8_e_acute", record(3, COMMENTS_ID, "\u00e9".encode("utf-8"))),
        ("write_ascii_latin1", record(2, OTHER_ID, "Gr\u00fc\u00dfe".encode("latin-1"))),
        ("write_utf8_empty", record(3, COMMENTS_ID, b"")),
        ("write_user_stream", qbytes(record(3, COMMENTS_ID, "first line\nsecond line".encode("utf-8")))
         + qbytes(record(1, LOG_ID, b"log line 1\nlog line 2\n"))),
        # Read by the C++ side.
        ("read_version_1", record(1, LOG_ID, b"abc", version="1")),
        ("read_version_1_0", record(3, COMMENTS_ID, b"text", version="1.0")),
        ("read_version_2", record(1, LOG_ID, b"abc", version="2.0.0")),
        ("read_version_garbage", record(1, LOG_ID, b"abc", version="one")),
        ("read_type_0", record(0, OTHER_ID, b"raw")),
        ("read_type_4", record(4, OTHER_ID, b"raw")),
        ("read_type_negative", record(-1, OTHER_ID, b"raw")),
        ("read_null_id", record(2, "00000000-0000-0000-0000-000000000000", b"x")),
        ("read_truncated", record(1, LOG_ID, b"abcdef")[:-3]),
        # A version text claiming two gigabytes: must fail without allocating them.
        ("read_huge_version", struct.pack(">I", 0x7FFFFFFE) + "1.0.0".encode("utf-16-be")),
    ]
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("# Written by tools/dump_extra_data_oracle.py: <case> <bytes in hex>\n")
        for name, data in cases:
            f.write("%s %s\n" % (name, data.hex()))
    print("wrote", OUT)


if __name__ == "__main__":
    main()
