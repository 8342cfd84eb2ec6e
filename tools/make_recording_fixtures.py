#!/usr/bin/env python3
"""Writes the recording fixtures that the Tremdex reader tests open.

Standard library only. The build runs it into build/tests/fixtures/recordings:

    python3 tools/make_recording_fixtures.py <folder>

Delimited text: one file per separator rule, time-stamp case and failure.
DataLOG: a file of each version 1 to 4 and broken variants, laid out as the loggers
write them: a text header (16-bit characters in version 4), one skipped character,
then per analog channel its little-endian signed 16-bit samples and last the digital
channel's 16-bit words.
"""

import os
import struct
import sys


def write(folder, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ----------------------------------------------------------------- delimited text

def delimited(folder):
    w = lambda name, text: write(folder, name, text)
    w("tab_four_columns.txt", "0\t1.5\t2.5\t3.5\n0.01\t1.6\t2.6\t3.6\n")
    w("blank_two_columns.txt", "1 2\n3 4\n")
    w("blank_runs.txt", "1    2   3\n  4  5  6  \n")
    w("comma_three_columns.csv", "1,2,3\n4,5,6\n7,8,9\n")
    # 1;2,5;3 splits at the comma into "1;2" and "5;3": element 0 of line 2 fails.
    w("semicolon_and_comma.csv", "1;2;3\n1;2,5;3\n")
    w("column_names.csv", "x,y,z\n1,2,3\n")
    # The empty line counts: the bad cell is on line 4.
    w("empty_line_then_bad_cell.csv", "1,2,3\n\n4,5,6\n7,eight,9\n")
    w("empty_line_in_middle.csv", "1,2,3\n\n4,5,6\n")
    w("time_1000.csv", "".join("%.3f,%d,%d,%d\n" % (i / 1000, i, 10 * i, 100 * i) for i in range(5)))
    w("time_3333.csv", "0.0000,1,2,3\n0.0003,4,5,6\n0.0006,7,8,9\n")
    # 0.101 - 0.100 is slightly more than 0.001 in binary: 999.99... Hz.
    w("time_0100_0101.csv", "0.100,1,2,3\n0.101,4,5,6\n0.102,7,8,9\n")
    w("time_one_stamp.csv", "0.0,1,2,3\n")
    w("time_equal_stamps.csv", "0.5,1,2,3\n0.5,4,5,6\n")
    w("time_decreasing.csv", "0.5,1,2,3\n0.4,4,5,6\n")
    w("ragged.csv", "1,2,3\n4,5\n6,7,8\n9,10,11,12\n")
    w("one_g.csv", "1.0,-0.5,2\n0,1,1e-3\n")
    w("empty.csv", "")
    w("empty_lines_only.csv", "\n\n\r\n")
    w("crlf.csv", "1,2,3\r\n4,5,6\r\n7,8,9\r")
    w("utf8_bom.csv", b"\xef\xbb\xbf1,2,3\n4,5,6\n")
    # A spreadsheet's "Unicode text": UTF-16 little-endian with a byte-order mark, tabs.
    w("utf16le_bom.txt", "\ufeff1\t2\t3\r\n4\t5\t6\r\n".encode("utf-16-le"))
    # Spellings that QString::toDouble accepts.
    w("qt_numbers.csv", "+1, -2.5 ,.5\n1.,1e3,1E-3\n+.25,\v7\f,0001.5\n\xa01,2\xa0,3\n")
    # Values that are no measurement: a logger's dropout, and a number whose powers overflow.
    w("nan_in_x.csv", "0.1,0.2,0.3\nNaN,0.2,0.3\n")
    w("inf_in_y.csv", "0.1,0.2,0.3\n0.1,-inf,0.3\n")
    w("huge_in_z.csv", "0.1,0.2,0.3\n0.1,0.2,1e300\n")
    # A value missing, and lines with a value more or less than the first.
    w("missing_value.csv", "0.1,0.2,0.3\n0.1,,0.3\n0.1,0.2,0.3\n")
    w("missing_value_tab.txt", "0.1\t0.2\t0.3\n\t0.2\t0.3\n")
    w("wider_line.csv", "1,2,3\n4,5,6,7\n")
    # A spreadsheet of a country that writes decimal commas.
    w("decimal_commas.csv", "0,05;0,02;0,03\n0,04;0,01;0,02\n")
    w("trailing_separators.csv", "1,2,3,\n,4,,5,6\n")
    # Loggers that write a separator after every value: the separator that ends a line starts
    # no cell, with any separator, blanks after it or a CR LF.
    w("separator_ends_every_line.csv", "0.1,0.2,0.3,\n0.4,0.5,0.6,\n0.7,0.8,0.9,\n")
    w("separator_ends_every_line_tab.txt", "1\t2\t3\t\r\n4\t5\t6\t\r\n")
    w("separator_ends_every_line_semicolon_blank.csv", "1;2;3; \n4;5;6; \n")
    w("time_separator_ends_every_line.csv", "0.000,1,2,3,\n0.001,4,5,6,\n0.002,7,8,9,\n")
    # Still refused: a value missing at the end of a line of four, and two separators at the end.
    w("separator_ends_a_shorter_line.csv", "1,2,3,4\n5,6,7,\n")
    w("two_separators_end_the_line.csv", "1,2,3,,\n4,5,6,,\n")
    w("colon.txt", "1:2:3\n4:5:6\n")
    w("overflow.csv", "1,2,3\n1e400,5,6\n")
    w("underflow.csv", "1,2,3\n4,1e-400,6\n")
    w("no_line_end.csv", "1,2,3\n4,5,6")
    w("five_columns.csv", "0,1,2,3,4\n0,11,12,13,14\n")


# ----------------------------------------------------------------- DataLOG

class Channel:
    def __init__(self, number, samples, period=2, multiplier=4000, offset=0, exponent=-3,
                 unit="m/s/s", title=None, parameter2=0, count=None, raw_line=None):
        self.number = number
        self.samples = samples
        self.period = period
        self.multiplier = multiplier
        self.offset = offset
        self.exponent = exponent
        self.unit = unit
        self.title = title if title is not None else "Channel %d" % number
        self.parameter2 = parameter2
        self.count = len(samples) if count is None else count
        self.raw_line = raw_line

    def lines(self):
        if self.raw_line is not None:
            return list(self.raw_line)
        return ["CHANNEL %X = %d %d %d %d %d %d %s" % (self.number, self.count, self.period, self.parameter2,
                                                        self.multiplier, self.offset, self.exponent, self.unit),
                "TITLE %X = %s " % (self.number, self.title)]


def datalog(version, channels, digital=None, digital_period=2, wireless=None, wireless_title=" Marker",
            notes="NOTES = taken on site", extra_header=None, recorded=None, first_line=None,
            line_end="\r\n", skip="\x1a", data_override=None, start="START = 12/03/2020 10:15:00",
            end="END = 12/03/2020 10:25:00", digital_line=None):
    mask = 0
    for c in channels:
        mask |= 1 << c.number
    if digital is not None:
        mask |= 1 << 8
    lines = [first_line if first_line is not None else "Biometrics DataLOG File V%d" % version, start, end]
    if version == 3:
        lines += ["OPERATOR = Field team", "SITE = Quarry"]
    if recorded is None:
        recorded = "Recorded=%d" % mask
        if wireless is not None:
            recorded += " Wireless %d" % wireless
    lines.append(recorded)
    for c in channels:
        lines += c.lines()
    if digital is not None:
        lines.append(digital_line if digital_line is not None else
                     "CHANNEL D = %d %d" % (len(digital), digital_period))
    if wireless == 3:
        lines.append("WIRELESSDIGITALS =" + wireless_title)
    if extra_header:
        lines += extra_header
    if version > 1 and notes is not None:
        lines.append(notes)
    header = line_end.join(lines) + line_end + skip
    if version == 4:
        # 16-bit header characters: the character, then a byte the reader ignores.
        header_bytes = b"".join(ch.encode("latin-1") + b"\x00" for ch in header)
    else:
        header_bytes = header.encode("latin-1")
    if data_override is not None:
        return header_bytes + data_override
    data = b""
    for c in channels:
        if c.raw_line is None:
            data += struct.pack("<%dh" % len(c.samples), *c.samples)
    if digital is not None:
        data += struct.pack("<%dH" % len(digital), *digital)
    return header_bytes + data


def three_axes(count=100, **kwargs):
    # Raw values i, 1000 + i, -i: scaled by 4000 / 4000 * 10^-3 they are i / 1000 m/s/s.
    return [Channel(0, list(range(count)), **kwargs),
            Channel(1, [1000 + i for i in range(count)], **kwargs),
            Channel(2, [-i for i in range(count)], **kwargs)]


def datalogs(folder):
    w = lambda name, data: write(folder, name, data)
    for version in (1, 2, 3, 4):
        w("datalog_v%d.log" % version, datalog(version, three_axes(), digital=[0x00E5, 0x1F01, 0xFF00, 0x0003]))
    w("datalog_v1_lf.log", datalog(1, three_axes(), line_end="\n"))
    w("datalog_v2_no_notes.log", datalog(2, three_axes(), notes=None))
    w("datalog_v4_no_notes.log", datalog(4, three_axes(20), notes=None))

    # Scaling: raw 10000 (bytes 0x10 0x27) with multiplier 4000, offset 0, exponent -3 is 10.0;
    # raw -1 (0xFF 0xFF); channel 1 in g; channel 3 with an offset and exponent 0.
    w("datalog_scaling.log", datalog(2, [
        Channel(0, [10000, -1, 0], unit="m/s/s"),
        Channel(1, [10000, -1, 0], unit="g"),
        Channel(3, [4000, 2000, -4000], multiplier=1000, offset=5, exponent=0, unit="G"),
        Channel(5, [7, 8, 9], unit="volts"),
    ]))
    # multiplier x raw leaves the 32-bit range: 2,000,000 x 30,000 = 6e10.
    w("datalog_large_multiplier.log", datalog(2, [Channel(0, [30000, -30000], multiplier=2000000, exponent=0)]))
    # Periods: the recording takes the rate of the last analog channel.
    w("datalog_periods.log", datalog(2, [
        Channel(0, [1], period=0), Channel(1, [1], period=3), Channel(2, [1], period=6),
        Channel(4, [1], period=33018), Channel(6, [1], period=20)]))
    # Digital channel announced by bit 8 (mask 263 = 256 + 7) with a wireless title line.
    w("datalog_wireless.log", datalog(2, three_axes(10), digital=[0x00E5, 0x0042], digital_period=20, wireless=3))
    w("datalog_mask_zero.log", datalog(2, []))
    w("datalog_recorded_leading_blank.log", datalog(2, three_axes(5), recorded="Recorded= 7"))

    # Identification lines.
    w("datalog_capitals.log", datalog(1, three_axes(5), first_line="BIOMETRICS DATALOG FILE V1"))
    w("datalog_version_letter.log", datalog(2, three_axes(5), first_line="Biometrics DataLOG File V2a"))
    w("datalog_v4_capitals.log", datalog(4, three_axes(5), first_line="BIOMETRICS DATALOG FILE V4"))

    # Broken headers.
    w("broken_eof_in_header.log", b"Biometrics DataLOG File V2\r\nSTART = 12/03/2020 10:15:00\r\nEND = 12/03")
    w("broken_eof_after_id.log", b"Biometrics DataLOG File V1")
    w("broken_v4_odd_bytes.log", datalog(4, three_axes(5))[:71])  # cut in the START line, between the two bytes of a character
    w("broken_start_without_equals.log", datalog(2, three_axes(5), start="START 12/03/2020 10:15:00"))
    w("broken_start_key.log", datalog(2, three_axes(5), start="BEGIN = 12/03/2020 10:15:00"))
    w("broken_end_key.log", datalog(2, three_axes(5), end="STOP = 12/03/2020 10:25:00"))
    w("broken_no_recorded.log", datalog(2, three_axes(5), recorded="Channels=7"))
    w("broken_recorded_two_equals.log", datalog(2, three_axes(5), recorded="Recorded=7=8"))
    w("broken_channel_six_values.log", datalog(2, [
        Channel(0, [1, 2], raw_line=["CHANNEL 0 = 2 2 0 4000 0 -3", "TITLE 0 = X"])]))
    w("broken_channel_key.log", datalog(2, [
        Channel(0, [1, 2], raw_line=["CHANNEL = 2 2 0 4000 0 -3 g", "TITLE 0 = X"])]))
    w("broken_channel_number.log", datalog(2, [
        Channel(0, [1, 2], raw_line=["CHANNEL X1 = 2 2 0 4000 0 -3 g", "TITLE 0 = X"])]))
    w("broken_title_without_equals.log", datalog(2, [
        Channel(0, [1, 2], raw_line=["CHANNEL 0 = 2 2 0 4000 0 -3 g", "TITLE 0 X"])]))
    w("broken_digital_key.log", datalog(2, three_axes(5), digital=[1, 2], digital_line="MARKER = 2 2"))
    w("broken_digital_values.log", datalog(2, three_axes(5), digital=[1, 2], digital_line="CHANNEL D = 2"))
    w("broken_digital_count.log", datalog(2, three_axes(5), digital=[1, 2], digital_line="CHANNEL D = two 2"))
    w("broken_digital_period.log", datalog(2, three_axes(5), digital=[1, 2], digital_line="CHANNEL D = 2 x"))
    w("broken_wireless_key.log", datalog(2, three_axes(5), digital=[1, 2], wireless=3,
                                         extra_header=None, wireless_title=" M") .replace(b"WIRELESSDIGITALS", b"WIRELESS_LINE___"))
    w("broken_negative_count.log", datalog(2, [Channel(0, [1, 2], count=-5)]))
    w("broken_negative_digital_count.log", datalog(2, three_axes(5), digital=[1, 2],
                                                   digital_line="CHANNEL D = -2 2"))
    w("broken_period_8000.log", datalog(2, [Channel(0, [1, 2], period=0x8000)]))
    # Periods that give no rate: bit 15 with 0 microseconds above it, and half-milliseconds
    # beyond one second.
    w("broken_period_18000.log", datalog(2, [Channel(0, [1, 2], period=0x18000)]))
    w("broken_period_2001.log", datalog(2, [Channel(0, [1, 2], period=2001)]))
    w("broken_digital_period_2001.log", datalog(2, three_axes(5), digital=[1, 2], digital_period=2001))
    # Fields of a CHANNEL line that are no numbers.
    for field, line in (("count", "CHANNEL 0 = many 2 0 4000 0 -3 m/s/s"),
                        ("period", "CHANNEL 0 = 2 fast 0 4000 0 -3 m/s/s"),
                        ("multiplier", "CHANNEL 0 = 2 2 0 4k 0 -3 m/s/s"),
                        ("offset", "CHANNEL 0 = 2 2 0 4000 zero -3 m/s/s"),
                        ("exponent", "CHANNEL 0 = 2 2 0 4000 0 milli m/s/s")):
        w("broken_%s_not_a_number.log" % field, datalog(2, [Channel(0, [], raw_line=[line, "TITLE 0 = X"])]))
    # Sample counts beyond the bytes in the file.
    w("broken_count_beyond_file.log", datalog(2, [Channel(0, [1, 2], count=2000000000)]))
    w("broken_truncated_data.log", datalog(2, three_axes(50))[:-7])
    # Cut halfway through the block of the second channel (bit 1): 300 of its 600 samples.
    w("broken_cut_in_second_channel.log",
      datalog(2, [Channel(n, [(7 * i + n) % 2000 - 1000 for i in range(600)]) for n in range(3)])[:-(600 + 300) * 2])
    # Channels of bits 3 and 5, the second cut by two samples.
    w("broken_cut_in_channel_of_bit_5.log", datalog(2, [Channel(3, [1] * 10), Channel(5, [2] * 10)])[:-4])
    w("broken_digital_beyond_file.log", datalog(2, three_axes(5), digital=[1, 2],
                                                digital_line="CHANNEL D = 999999 2"))
    # Wireless value 3 without a digital channel: the title line is skipped, the data reads.
    w("datalog_wireless_without_digital.log", datalog(2, three_axes(5), wireless=3))
    # A CHANNEL D line in an analog channel's turn: that channel keeps its defaults.
    w("datalog_channel_d_in_analog_turn.log", datalog(2, [
        Channel(0, [], raw_line=["CHANNEL D = 4 2"]), Channel(1, [5, 6, 7])]))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_recording_fixtures.py <folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    delimited(folder)
    datalogs(folder)


if __name__ == "__main__":
    main()
