#!/usr/bin/env python3
"""Writes the inputs of the fuzz targets: a small seed corpus for each, and the regression
inputs, each of which once crashed a reader, hung it, made it take memory out of all
proportion or read wrong data as a success.

Standard library only, and Qt's rcc for the resource files. The build runs it into build/fuzz/inputs:

    python3 fuzz/make_inputs.py <folder> <rcc program>

writes <folder>/<target>/seeds/* and <folder>/<target>/regressions/*. The fuzz targets run
over both as ordinary tests; fuzz/run-fuzzers.sh starts each fuzzer from both.

A fault that a fuzzer finds gets its input here, written by code, as one more regression.
"""

import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# The recording and dump writers of tools/ are reused; nothing is cached beside them.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))

import dump_extra_data_oracle as dumps  # noqa: E402
import make_recording_fixtures as recordings  # noqa: E402


class Target:
    def __init__(self, folder, name):
        self.seeds = os.path.join(folder, name, "seeds")
        self.regressions = os.path.join(folder, name, "regressions")
        for path in (self.seeds, self.regressions):
            os.makedirs(path, exist_ok=True)

    @staticmethod
    def _write(folder, name, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    def seed(self, name, data):
        self._write(self.seeds, name, data)

    def regression(self, name, data):
        self._write(self.regressions, name, data)


# ----------------------------------------------------------------- recordings

def fixtures(write):
    """The files that a writer of the recording fixtures writes, as (name, bytes) in name order."""
    with tempfile.TemporaryDirectory() as folder:
        write(folder)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                yield name, f.read()


def delimited_text(t):
    # The first byte holds the reader's options (see DelimitedTextFuzz.cpp): 0 plain, 1 with a
    # time column, 8 in g; the recording fixtures follow it.
    for name, text in fixtures(recordings.delimited):
        t.seed(name, bytes([1 if name.startswith("time_") else 0]) + text)
    t.seed("g_three_columns.csv", b"\x08" + b"1,2,3\n4,5,6\n")
    t.seed("rate_one_hertz.csv", b"\x10" + b"1,2,3\n4,5,6\n")
    # A given rate below 1 Hz (option bits 4-5: 0.4 Hz) made infinite time stamps.
    t.regression("rate_below_one_hertz.csv", b"\x20" + b"1,2,3\n4,5,6\n")


def datalog(t):
    for name, data in fixtures(recordings.datalogs):
        (t.regression if name.startswith("broken_") else t.seed)(name, data)


def task_files(t):
    t.seed("version_two.8eq",
           "8EQ_V2\n"
           "Task ID\tMeasured VDV (m/s^1.75)\tMeasured VDVDuration (min)\tVibration Magnitude (m/s^2)\t"
           "Magnitude Measured Duration (min)\tPartial VDV (m/s^1.75)\tPartial Exposure (m/s^2)\n"
           "Drilling\t1\t10\t0.5\t160\t2\t0.288675\n"
           "Driving\t0.123456789\t0\t1\t480\t18.238\t1")
    t.seed("version_two_hand_arm.8eq",
           "8EQ_V2\n"
           "Task ID\tVibration Magnitude (m/s^2)\tMagnitude Measured Duration (min)\t"
           "Exposure Points Per Hour\tPartial VDV (m/s^2)\tPartial Exposure Points\n"
           "Grinding\t2.5\t480\t12\t2.50102\t100")
    t.seed("version_one.8eq", "\"8EQ_V1\" 2\r\n\"TaskA\",0.5,10,1.2,0,0,0,30\r\n\"B\",1,2,3,4,5,6,7\r\n")
    # Files without their mark loaded as empty tables, or tables of zeros.
    t.regression("executable.8eq", b"\x7fELF\x02\x01\x01\x00" + bytes(16) + b"8EQ_V2\n")
    t.regression("text.8eq", "Shopping list\nmilk\tbread\n")
    t.regression("version_one_without_count.8eq", "\"8EQ_V1\"\n\"TaskA\",0.5,10,1.2,0,0,0,30")
    t.regression("inputs_beyond_six_digits.8eq", "8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\n"
                                                 "A\t0.123456789\nB\t1e300\nC\tnan\nD\t-inf\n")
    # Empty lines loaded as empty tasks, millions of them from a file of nothing else; and
    # more tasks than a table shows.
    t.regression("empty_lines.8eq", "8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\n" + "\n" * 100000)
    t.regression("too_many_tasks.8eq", "8EQ_V2\nTask ID\tVibration Magnitude (m/s^2)\n" +
                 "".join("T%d\t1\n" % i for i in range(2000)))
    t.regression("too_many_tasks_old.8eq", "\"8EQ_V1\" 2000 " + "\"T\",0.5,10,1.2,0,0,0,30 " * 2000)


# ----------------------------------------------------------------- framework files

def chain(links, end):
    parts = ['<KELCFG><DEFAULTCONFIG NAME="c0"/><MODULE NAME="A" TYPE="Plugin" FILE="LibA"/>']
    for i in range(links - 1):
        parts.append('<CONFIG NAME="c%d"><CONFIG_REF NAME="c%d"/></CONFIG>' % (i, i + 1))
    parts.append('<CONFIG NAME="c%d">%s</CONFIG></KELCFG>' % (links - 1, end))
    return "".join(parts)


def system_config(t):
    with open(os.path.join(ROOT, "data", "cfg", "Quor.kelcfg"), "rb") as f:
        t.seed("quor.kelcfg", f.read())
    t.seed("references.kelcfg",
           '<?xml version="1.0"?>\n<KELCFG>\n  <DEFAULTCONFIG NAME="Full"/>\n'
           '  <MODULE NAME="A" TYPE="Service" FILE="LibA"/>\n  <MODULE NAME="B" TYPE="Plugin" FILE="LibB"/>\n'
           '  <!-- a comment -->\n'
           '  <CONFIG NAME="Full"><CONFIG_REF NAME="Base"/><MODULE_REF NAME="B"/></CONFIG>\n'
           '  <CONFIG NAME="Base"><MODULE_REF NAME="A"/><CONFIG NAME="Inner"><MODULE_REF NAME="B"/></CONFIG></CONFIG>\n'
           '</KELCFG>\n')
    # Chains of references, each followed by one more level of recursion: 4,000 links
    # overflowed the stack under the sanitizer, 17,000 without; 12,000 took 20 s and 1.2 GB.
    t.regression("chain.kelcfg", chain(20000, '<MODULE_REF NAME="A"/>'))
    t.regression("chain_into_a_cycle.kelcfg", chain(20000, '<CONFIG_REF NAME="c0"/>'))
    # 40,000 nested elements overflowed the stack inside the DOM parser.
    t.regression("nested.kelcfg", '<KELCFG><DEFAULTCONFIG NAME="c0"/>' + "<X>" * 40000 + "</X>" * 40000 + "</KELCFG>")
    # A module of its own at every link: the lists grow with the square of the chain.
    links = 2000
    t.regression("modules_at_every_link.kelcfg",
                 '<KELCFG><DEFAULTCONFIG NAME="c0"/>' + "".join(
                     '<MODULE NAME="m%d" TYPE="Plugin" FILE="L%d"/><CONFIG NAME="c%d"><MODULE_REF NAME="m%d"/>%s</CONFIG>'
                     % (i, i, i, i, '<CONFIG_REF NAME="c%d"/>' % (i + 1) if i + 1 < links else "")
                     for i in range(links)) + "</KELCFG>")


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def text_forms(t):
    for name, text in [("vector2d", "(1.5,-2)"), ("vector3d", "(1,2,3)"), ("quaternion", "<1,0,0,0>"),
                       ("range", "[,5.00000000000000000000]"), ("range_both", "[-1,1]"),
                       ("polygon", "<2,1,2,3,4>"), ("colour", "4294901760"),
                       ("uuid", "{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"), ("string_list", "a\n\nb"),
                       ("int_float_map", "1\n0.5\n2\n2"), ("named_quaternions", "1\nname\n<1,0,0,0>\n0\nother\n<0,1,0,0>"),
                       ("named_vectors", "0\nname\n(1,2,3)"), ("size", "(3.00000000000000000000,4.00000000000000000000)")]:
        t.seed(name + ".txt", text)
    # Two images of 2 by 1 pixels in the stream format of Qt 5.6: a count, then each image as a
    # marker and a PNG.
    image = png(2, 1, b"\x00\xff\x00\x00\x00\x00\xff")
    t.seed("image_list.txt", base64.b64encode(struct.pack(">I", 2) + (struct.pack(">i", 1) + image) * 2))
    # Out-of-range conversions to int, and texts of a UUID's length that are none.
    for name, text in [("size_beyond_int", "(1e10,1)"), ("size_nan", "(nan,1)"), ("size_inf", "(inf,1)"),
                       ("size_negative_beyond_int", "(1,-3e9)"),
                       ("uuid_not_hexadecimal", "{zzzzzzzz-44f1-410a-ab9a-f9b5446f13ee}"),
                       ("uuid_without_closing_brace", "{67c8770b-44f1-410a-ab9a-f9b5446f13ee-")]:
        t.regression(name + ".txt", text)
    # An image list announcing four billion images.
    t.regression("image_count_huge.txt", base64.b64encode(struct.pack(">I", 0xFFFFFFFF) + struct.pack(">i", 1)))


DUMP_MAGIC = b"KELDUMP\x00"


def dump(streams):
    header = DUMP_MAGIC + struct.pack("<IIII", 1, 0x50, len(streams), 0)
    offset = len(header) + 24 * len(streams)
    directory = b""
    for kind, data in streams:
        directory += struct.pack("<IIQQ", kind, 0, offset, len(data))
        offset += len(data)
    return header + directory + b"".join(data for _, data in streams)


def dump_files(t):
    comments = dumps.record(3, dumps.COMMENTS_ID, "it broke\n".encode("utf-8"))
    log = dumps.record(1, dumps.LOG_ID, b"line one\nline two\n")
    user = dumps.qbytes(comments) + dumps.qbytes(log)
    context = b"Kind: signal\nSignal: 11 SIGSEGV\nFrames:\n  #0 0x0000000000401000\n"
    plain = dump([(0x4B450001, context), (0x4B450002, b"00400000-00401000 r-xp 0 0:0 0 /bin/quor\n"), (10, user)])
    t.seed("dump.dmp", plain)
    t.seed("dump_without_records.dmp", dump([(10, b"")]))
    # The same input is also read as a compressed dump.
    t.seed("dump.zdmp", zlib.compress(plain, 6))
    # A record type below 0 passed as a type the enumeration lacks.
    t.regression("negative_record_type.dmp", dump([(10, dumps.qbytes(dumps.record(-1, dumps.OTHER_ID, b"raw")))]))
    t.regression("negative_record_type.zdmp",
                 zlib.compress(dump([(10, dumps.qbytes(dumps.record(-1, dumps.OTHER_ID, b"raw")))]), 6))
    # 300 KB that inflate to 300 MB: the whole was held in memory (1 GiB from 1 MB took 2.2 GB).
    packer = zlib.compressobj(9)
    block = bytes(1 << 20)
    bomb = b"".join(packer.compress(block) for _ in range(300)) + packer.flush()
    t.regression("inflates_to_300_megabytes.zdmp", bomb)


# ----------------------------------------------------------------- tables and files of the views

def complex_text(real, imaginary):
    return "%g%+gi" % (real, imaginary) if imaginary else "%g" % real


def lumbara_tables(t):
    # Every table file of the group holds the same input, which each reader reads its way.
    frequencies = ",".join("%g" % (f / 4.0) for f in range(121))
    values = ",".join(complex_text(0.5 - 0.001 * k, 0.002 * k) for k in range(726))
    t.seed("transfer_functions.txt", "\r\n".join([frequencies + "," + values] * 3) + "\r\n")
    t.seed("static_forces.txt", "".join("%d,%g,%g,%g\r\n" % (row, 1.5 * row, -2.5e-3 * row, 3) for row in range(20)))
    t.seed("displacements.txt", "".join(",".join(complex_text(n + 0.5, -0.25 * b) for b in range(720)) + "\r\n"
                                        for n in range(2)))
    t.seed("numbers.txt", "0.4781-0.0042159i,-1.5028e-11-4.0366e-11i,1e-05+2e+03i,-63.508,3i,-3i\n")
    # Every empty line of a displacement file added a row of 720 zeros.
    t.regression("empty_lines.txt", "1+2i,3-4i\r\n" + "\r\n" * 5000)


def selection_files(t):
    t.seed("two_selections.quor_sel", "12.5;0;3.25;1\n2;-1;1;2\n")
    t.seed("blanks_and_extra_parts.quor_sel", " 1 ; 0 ; 2 ; 1 ; note\n\n4;0;1;1")
    for name, text in [("not_finite", "nan;0;1;1\ninf;0;1;1\n"), ("huge", "1e308;0;1e308;1\n-1e308;0;1e308;1\n"),
                       ("negative_width", "5;0;-3;1\n"), ("beyond_the_recording", "9.99;0;100;1\n-5;0;5.001;1\n")]:
        t.regression(name + ".quor_sel", text)


def quoriso(t):
    lines = ["Quor ISO 2631 5 2018 Version:1", "Year_of_brith:1980", "Height_Unit:7", "Weight_Unit:15", "",
             "EXPOSURE", "Exposure\tPosture\tGround\tLumbar\tHands\tFeet",
             "Driving:0\tgroup1\tseat.csv\tback.csv\t\t", "Loading:1\tgroup3\t\t\t\tfeet.csv", "",
             "PATTERN", "Pattern\tExposure\tDuration", "Day:0\t0\t3600\t1\t1800", "",
             "YEAR", "Year\tWeight\tHeight\tPattern\tDays", "2020\t80\t1.8\t0\t220", "2021\t81.5\t1.8\t-1\t0", ""]
    t.seed("assessment.quoriso", "\n".join(lines))
    # Line ids at the ends of int.
    t.regression("ids_at_the_limits.quoriso", "\n".join(lines).replace("Driving:0", "Driving:2147483647")
                 .replace("Day:0\t0", "Day:2147483647\t-2147483648"))
    # The largest ids a file may hold: the view's next ids come after them.
    t.regression("largest_ids.quoriso", "\n".join(lines).replace("Driving:0", "Driving:999999999")
                 .replace("Loading:1", "Loading:999999998")
                 .replace("Day:0\t0\t3600\t1", "Day:999999999\t999999999\t3600\t999999998")
                 .replace("2020\t80\t1.8\t0", "2020\t80\t1.8\t999999999"))


# ----------------------------------------------------------------- resource files

RCC = None  # the rcc program, from the command line


def rcc_binary(files, *options):
    """The binary resource file that `rcc --binary` makes of {path: bytes}."""
    with tempfile.TemporaryDirectory() as folder:
        listing = ["<!DOCTYPE RCC><RCC version=\"1.0\">", "<qresource>"]
        for path, data in sorted(files.items()):
            os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(folder, path), "wb") as f:
                f.write(data)
            listing.append("<file>%s</file>" % path)
        listing += ["</qresource>", "</RCC>"]
        with open(os.path.join(folder, "files.qrc"), "w") as f:
            f.write("\n".join(listing) + "\n")
        output = os.path.join(folder, "files.rcc")
        subprocess.run([RCC, "--binary", *options, "-o", output, "files.qrc"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        with open(output, "rb") as f:
            return f.read()


def tree_records(data):
    """(offset of each tree record, record size) of a binary resource file, as rcc lays it out."""
    version, tree = struct.unpack(">II", data[4:12])
    size = 14 if version == 1 else 22
    return [tree + i * size for i in range((len(data) - tree) // size)], size


def with_bytes(data, offset, raw):
    return data[:offset] + raw + data[offset + len(raw):]


def resource_files(t):
    # A tree like the transfer-function data: a folder of folders and tables.
    files = {"Transferfunctions/static_forces.txt": b"0,1.5,-2.5e-3,3\r\n1,3,-5e-3,3\r\n",
             "Transferfunctions/group1/BSKUefuM_1_1_1.txt": b"0,0.25,0.5,0.4781-0.0042159i\r\n" * 3,
             "Transferfunctions/group1/Ucm_1_1_nodes.txt": b"1\r\n2\r\n",
             "Transferfunctions/handsinlap/empty.txt": b""}
    for version in (1, 2, 3):
        for name, options in [("plain", ["--no-compress"]),
                              ("zlib", ["--compress-algo", "zlib", "--threshold", "0"]),
                              ("zstd", ["--compress-algo", "zstd", "--threshold", "0"])]:
            if name == "zstd" and version < 3:
                continue  # zstd came with version 3
            t.seed("version_%d_%s.rcc" % (version, name),
                   rcc_binary(files, "--format-version", str(version), *options))
    valid = rcc_binary(files, "--format-version", "2", "--no-compress")
    records, size = tree_records(valid)
    # A negative tree offset in a 28-byte file: Qt checks only that it is below the file's
    # size, and the first lookup read 16 bytes before the file.
    t.regression("negative_tree_offset.rcc", b"qres" + struct.pack(">iiii", 2, -16, 20, 24) + bytes(8))
    # One flipped bit in the tree: the root's first child far beyond the file.
    first_child = records[0] + 10
    t.regression("child_beyond_the_tree.rcc", with_bytes(valid, first_child, bytes([valid[first_child] ^ 0x40])))
    # The data offset and the data length of a table beyond the file.
    table = next(r for r in records if struct.unpack(">H", valid[r + 4:r + 6])[0] & 2 == 0)
    t.regression("data_beyond_the_file.rcc", with_bytes(valid, table + 10, struct.pack(">I", 0x7FFFFFF0)))
    data_start = struct.unpack(">I", valid[12:16])[0] + struct.unpack(">I", valid[table + 10:table + 14])[0]
    t.regression("data_length_beyond_the_file.rcc", with_bytes(valid, data_start, struct.pack(">I", 0x00100000)))
    # A folder that holds itself: a recursive listing never ended.
    folder = next(i for i, r in enumerate(records) if i > 0 and struct.unpack(">H", valid[r + 4:r + 6])[0] & 2)
    t.regression("folder_inside_itself.rcc",
                 with_bytes(valid, records[folder] + 6, struct.pack(">II", 1, folder)))
    # Cut in the middle of the tree.
    t.regression("cut_in_the_tree.rcc", valid[:records[0] + size + size // 2])
    # A compressed table stating a size far beyond what its data can inflate to: Qt set aside
    # that size (up to 2 GB) at every read, which the fuzzer found as memory out of bounds.
    for name, options in [("zlib", ["--compress-algo", "zlib"]), ("zstd", ["--compress-algo", "zstd"])]:
        packed = rcc_binary({"Transferfunctions/zeros.txt": b"0" * 40000}, "--format-version", "3", *options)
        records, size = tree_records(packed)
        table = next(r for r in records if struct.unpack(">H", packed[r + 4:r + 6])[0] & 5)
        data = struct.unpack(">I", packed[12:16])[0] + struct.unpack(">I", packed[table + 10:table + 14])[0] + 4
        if name == "zlib":
            claimed = with_bytes(packed, data, struct.pack(">I", 0x7E009C40))
        else:  # a zstd frame header naming its content size in 4 bytes
            claimed = with_bytes(packed, data + 4, b"\xa0" + struct.pack("<I", 0x7E009C40))
        t.regression("compressed_size_beyond_its_data_%s.rcc" % name, claimed)


# ----------------------------------------------------------------- zip archives

def crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = 0xEDB88320 ^ (c >> 1) if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc_table()


def zip_crypto(data, password, check):
    """Traditional PKWARE encryption: a 12-byte header whose last byte is the check byte."""
    keys = [0x12345678, 0x23456789, 0x34567890]

    def update(byte):
        keys[0] = CRC_TABLE[(keys[0] ^ byte) & 0xFF] ^ (keys[0] >> 8)
        keys[1] = ((keys[1] + (keys[0] & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        keys[2] = CRC_TABLE[(keys[2] ^ (keys[1] >> 24)) & 0xFF] ^ (keys[2] >> 8)

    for byte in password:
        update(byte)
    out = bytearray()
    for byte in bytes(range(11)) + bytes([check]) + data:
        temp = (keys[2] | 2) & 0xFFFF
        out.append(byte ^ (((temp * (temp ^ 1)) >> 8) & 0xFF))
        update(byte)
    return bytes(out)


def zip_archive(entries):
    """entries: (name, data, method 0 or 8, password or None)."""
    local = b""
    central = b""
    for name, data, method, password in entries:
        crc = zlib.crc32(data) & 0xFFFFFFFF
        stored = data
        if method == 8:
            packer = zlib.compressobj(6, zlib.DEFLATED, -15)
            stored = packer.compress(data) + packer.flush()
        flag = 0x800
        if password is not None:
            stored = zip_crypto(stored, password, crc >> 24)
            flag |= 1
        fields = struct.pack("<HHHHHIIIHH", 20, flag, method, 0, 0x21, crc, len(stored), len(data),
                             len(name), 0)
        offset = len(local)
        local += b"PK\x03\x04" + fields + name + stored
        central += (b"PK\x01\x02" + struct.pack("<H", 20) + fields + struct.pack("<HHHII", 0, 0, 0, 0, offset) +
                    name)
    end = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries), len(central), len(local), 0)
    return local + central + end


def zip_file_system(t):
    text = b"a line of text\n" * 20
    t.seed("folders.zip", zip_archive([(b"docs/", b"", 0, None), (b"docs/a.txt", text, 8, None),
                                       (b"docs/deep/b.bin", bytes(range(256)), 0, None), (b"c.txt", b"c", 0, None)]))
    t.seed("encrypted.zip", zip_archive([(b"plain.txt", text, 8, None), (b"secret.txt", text, 8, b"secret"),
                                         (b"stored_secret.txt", b"stored", 0, b"secret")]))
    # Names that would lead outside the archive's tree.
    t.regression("names_leaving_the_tree.zip",
                 zip_archive([(b"../up.txt", b"x", 0, None), (b"/abs.txt", b"x", 0, None), (b"a\\b.txt", b"x", 0, None),
                              (b"ok/../../twice.txt", b"x", 0, None), (b"ok.txt", b"x", 0, None)]))
    t.regression("wrong_password_check.zip", zip_archive([(b"secret.txt", text, 8, b"other")]))


TARGETS = [delimited_text, datalog, task_files, system_config, text_forms, dump_files, lumbara_tables,
           selection_files, quoriso, zip_file_system, resource_files]


def main():
    global RCC
    if len(sys.argv) != 3:
        sys.exit("usage: make_inputs.py <folder> <rcc program>")
    folder = sys.argv[1]
    RCC = sys.argv[2]
    for make in TARGETS:
        target = os.path.join(folder, make.__name__)
        shutil.rmtree(target, ignore_errors=True)
        make(Target(folder, make.__name__))


if __name__ == "__main__":
    main()
