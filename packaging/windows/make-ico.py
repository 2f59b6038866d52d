#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon (.ico), each entry stored as
PNG (which Windows reads since Vista).
    make-ico.py OUT.ico IN-16.png IN-32.png ... (square, at most 256 px)"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main(out, pictures):
    entries = []
    for name in pictures:
        with open(name, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width != height or width > 256:
            raise SystemExit(f"{name}: {width}x{height}, a square of at most 256 px wanted")
        entries.append((width, data))
    entries.sort()
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(header) + 16 * len(entries)
    directory = b""
    for width, data in entries:
        side = 0 if width == 256 else width  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + directory + b"".join(data for _, data in entries))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
