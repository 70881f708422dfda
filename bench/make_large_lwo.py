#!/usr/bin/env python3
"""Writes a large object file (LWO2) of about MEGABYTES, for timing the object-file reader:
one layer of points on a wavy sheet, and with --faces half the bytes as triangles between
neighbouring points (four-byte indices where they need them).

usage: make_large_lwo.py OUT.lwo MEGABYTES [--faces]
"""
import math
import struct
import sys
from array import array

out, megabytes = sys.argv[1], float(sys.argv[2])
faces = "--faces" in sys.argv[3:]
budget = int(megabytes * 1e6) - 60
points = (budget // 2 if faces else budget) // 12
side = max(2, int(math.sqrt(points)))


def index(i):
    return struct.pack(">H", i) if i < 0xFF00 else struct.pack(">I", 0xFF000000 | i)


def chunk(f, cid, size):
    f.write(cid + struct.pack(">I", size))


with open(out, "wb") as f:
    f.write(b"FORM\0\0\0\0LWO2")
    chunk(f, b"LAYR", 18)
    f.write(struct.pack(">HH3f", 0, 0, 0, 0, 0) + b"\0\0")
    chunk(f, b"PNTS", 12 * points)
    for start in range(0, points, 1 << 16):
        block = array("f")
        for i in range(start, min(points, start + (1 << 16))):
            x, z = i % side, i // side
            block.extend((x * 0.01, 0.1 * math.sin(x * 0.1) * math.cos(z * 0.1), z * 0.01))
        if sys.byteorder == "little":
            block.byteswap()
        f.write(block.tobytes())
    if faces:
        body = bytearray(b"FACE")
        i = 0
        while len(body) < budget - 12 * points - 16 and i + side + 1 < points:
            body += b"\0\3" + index(i) + index(i + side) + index(i + 1)
            i += 1
        chunk(f, b"POLS", len(body))
        f.write(body + (b"\0" if len(body) % 2 else b""))
    size = f.tell()
    f.seek(4)
    f.write(struct.pack(">I", size - 8))
