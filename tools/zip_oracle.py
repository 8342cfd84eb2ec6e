#!/usr/bin/env python3
"""Zip archives for the zip file system tests, written and read with Python's own zipfile.

    zip_oracle.py fixture ARCHIVE        writes the fixture archive described below
    zip_oracle.py list ARCHIVE [PASSWORD] prints every entry as JSON, as zipfile reads it

The fixture holds a folder entry and a file in it, a file whose folders are not stored, a
stored (uncompressed) binary file, a name stored in Latin-1 without the UTF-8 flag, a name with
a ".." part and an absolute name (both outside the tree of the archive), with fixed dates.

The listing gives, per entry in archive order: the name, the stored name bytes (hex), the
general purpose flags, the compression method, the CRC, the date, the sizes and the SHA-256
of the content read back (with the password, if one is given), or the error zipfile raised.
The test runs this with Debian's interpreter (/usr/bin/python3); the standard library only.
"""
import hashlib
import json
import sys
import zipfile

DATE = (2020, 1, 2, 3, 4, 6)


def fixture(path):
    entries = [
        ("dir/", b"", zipfile.ZIP_STORED),
        ("dir/a.txt", b"first file\n" * 50, zipfile.ZIP_DEFLATED),
        ("x/y/z.txt", b"deep", zipfile.ZIP_DEFLATED),
        ("stored.bin", bytes(range(256)) * 4, zipfile.ZIP_STORED),
        ("cafX.txt", "caf\u00e9 au lait".encode("latin-1"), zipfile.ZIP_DEFLATED),
        ("../evil.txt", b"outside", zipfile.ZIP_DEFLATED),
        ("/abs.txt", b"absolute", zipfile.ZIP_DEFLATED),
    ]
    with zipfile.ZipFile(path, "w") as archive:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, DATE)
            info.compress_type = method
            info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o100644 << 16
            archive.writestr(info, data)
    with open(path, "rb") as f:
        raw = f.read()
    # zipfile flags every non-ASCII name as UTF-8: the Latin-1 name goes in by hand, the same
    # length in the local and the central header.
    raw = raw.replace(b"cafX.txt", b"caf\xe9.txt")
    with open(path, "wb") as f:
        f.write(raw)


def stored_name(info):
    return info.filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")


def listing(path, password):
    result = []
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            entry = {
                "name": info.filename,
                "raw": stored_name(info).hex(),
                "flag": info.flag_bits,
                "method": info.compress_type,
                "crc": info.CRC,
                "date": list(info.date_time),
                "size": info.file_size,
                "compressed": info.compress_size,
                "external": info.external_attr,
            }
            try:
                data = archive.read(info, pwd=password)
                entry["sha256"] = hashlib.sha256(data).hexdigest()
                entry["text"] = data.decode("latin-1") if len(data) < 64 else ""
            except Exception as error:  # a wrong or missing password, a damaged entry
                entry["error"] = type(error).__name__ + ": " + str(error)
            result.append(entry)
    print(json.dumps(result))


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "fixture":
        fixture(path)
    elif command == "list":
        listing(path, sys.argv[3].encode("utf-8") if len(sys.argv) > 3 else None)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
