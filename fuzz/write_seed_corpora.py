#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz corpora (fuzz/corpus/<target>/seed-*), in each target's
input encoding (see the targets' sources). Inputs that fuzzing finds are added beside them."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def value(v):
    """FuzzInput::Value: small numbers in two bytes, others in five."""
    if -128 <= v < 128:
        return bytes([0, v & 0xFF])
    return bytes([4]) + struct.pack(">i", v)


def op(handle, number, *args):
    return bytes([handle, number]) + b"".join(args)


INIT, RELEASE, START, STOP, SNAP, GET, CAPTURE, COLOR, WINDOW_EX = range(9)
WINDOW, SUBSAMPLE, CLOCK, FILTER, MIRRORS, EXPOSURE, DEVICE, PLUG, FAULT = range(9, 18)
TRIGGER, EMU_TRIGGER, REGISTERS, ENUM, ERRORS, CLOSE = range(18, 24)

API_SEQUENCES = {
    "stream-and-snap": op(0, INIT) + op(0, COLOR, value(24)) + op(0, START) + op(0, GET, b"\x02\x01")
    + op(0, STOP) + op(0, SNAP, b"\x03\x00") + op(0, RELEASE),
    "two-cameras-one-instance": op(0, INIT) + op(1, INIT) + op(0, START) + op(1, START) + op(1, ERRORS)
    + op(0, STOP) + op(1, START) + op(1, STOP),
    "unplug-while-streaming": op(0, INIT) + op(0, START) + op(0, PLUG, b"\x00\x00") + op(0, GET, b"\x02\x01")
    + op(0, PLUG, b"\x00\x01") + op(0, STOP) + op(0, START) + op(0, ERRORS),
    "faults": op(0, INIT) + op(0, FAULT, b"\x00\x02\x01") + op(0, SNAP, b"\x02\x01")
    + op(0, FAULT, b"\x00\x03\x02") + op(0, START) + op(0, FAULT, b"\x00\x04\x03") + op(0, STOP)
    + op(0, FAULT, b"\x00\x06\x01") + op(0, SNAP, b"\x02\x00"),
    "trigger-capture": op(0, INIT) + op(0, TRIGGER, b"\x02\x01") + op(0, EMU_TRIGGER, b"\x00")
    + op(0, EMU_TRIGGER, b"\x00") + op(0, STOP) + op(0, CLOSE),
    "wild-arguments": op(0, INIT) + op(0, COLOR, value(-1)) + op(0, WINDOW_EX, *[value(v) for v in
    (2**31 - 1, -2**31, 1400, 0, -5, 7)]) + op(0, WINDOW, value(640), value(480)) + op(0, SUBSAMPLE,
    value(19), b"\x01") + op(0, CLOCK, value(3)) + op(0, FILTER, b"\x1c", value(-2**31)) + op(0, MIRRORS,
    value(2), value(-1), value(3)) + op(0, EXPOSURE, value(2**31 - 1)) + op(0, DEVICE, value(31))
    + op(0, REGISTERS, value(-1), value(300), value(2**31 - 1)) + op(0, ENUM) + op(0, SNAP, b"\x01\x01"),
    "switch-camera-while-streaming": op(0, INIT) + op(0, START) + op(0, DEVICE, value(1)) + op(0, GET, b"\x02\x01")
    + op(0, DEVICE, value(0)) + op(0, STOP) + op(1, INIT) + op(1, START) + op(0, RELEASE),
}

CONFIG_FILES = {
    "empty": b"",
    "one-pair": struct.pack("<ii", 1, 100),
    "pairs-and-a-tail": struct.pack("<iiii", 5, -1, 2**31 - 1, -2**31) + b"\x01\x02\x03",
}


def stored(entries, snapshot=True):
    """StoredSettings input: the snapshot flag, then (key, value name, kind, payload) entries."""
    out = bytes([1 if snapshot else 0])
    for key, name, kind, payload in entries:
        out += bytes([key, name, kind]) + payload
    return out


STORED_SETTINGS = {
    "numbers-out-of-range": stored([(0, 1, 1, value(9)), (1, 17, 1, value(0)), (2, 29, 1, value(-5)),
                                    (3, 32, 1, value(-1))]),
    "text-and-folders": stored([(1, 12, 2, b"\x03abc"), (2, 21, 0, b""), (0, 0, 3, b"\x00"),
                                (4, 7, 1, value(1400))]),
    "capture-window-record": stored([(0, 0, 1, value(1)), (5, 5, 1, value(1360)), (5, 7, 1, value(64)),
                                     (5, 8, 1, value(48)), (5, 9, 1, value(8)), (5, 10, 1, value(4))]),
}


def raw_frame(mode, window, sub, mirrors, filters, auto, frame):
    out = bytes([mode])
    out += (b"\x01" + bytes(window)) if window else b"\x00"
    out += bytes([sub, mirrors[0], mirrors[1], len(filters)])
    for fid, v in filters:
        out += bytes([fid - 1]) + value(v)
    return out + bytes([auto]) + frame


RAW_FRAMES = {
    "gray-ramp-8": raw_frame(0, (60, 40, 10, 10), 0, (0, 0), [], 0, bytes(range(256)) * 4),
    "whole-sensor-16": raw_frame(1, None, 0, (0, 0), [(20, 1)], 0, bytes(range(256)) * 2),
    "color-window-64": raw_frame(5, (12, 11, 3, 2), 0, (1, 1), [(1, 40), (12, 150)], 1, b"\xff\x00" * 300),
    "color24-adjusted": raw_frame(2, (2, 2, 0, 0), 0, (0, 1), [(2, 80), (3, 180), (4, -90), (5, 12), (11, 50)],
                                  2, bytes([0x40, 0xC0, 0x10, 0xF0]) * 64),
}


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, "seed-" + name), "wb") as f:
            f.write(data)


write("api_sequence", API_SEQUENCES)
write("config_file", CONFIG_FILES)
write("stored_settings", STORED_SETTINGS)
write("raw_frame", RAW_FRAMES)
