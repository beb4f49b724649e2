#!/usr/bin/env python3
"""Lays PNG pictures out on one contact sheet, each shrunk and numbered.

  tools/contact_sheet.py OUT.png COLUMNS SHRINK IN1.png IN2.png ...

Each picture is shrunk by SHRINK (an average of SHRINK x SHRINK pixels) and put
in reading order, COLUMNS a row, with its number (1, 2, ...) in its top-left
corner. The pictures must be 8-bit RGB or RGBA, not interlaced, all one size.
Python's standard library only.
"""
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from png_writer import png  # noqa: E402

GAP = 6
DIGITS = {  # 3 x 5 pixels, rows top to bottom
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if kind == 2 else 4
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif f == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif f == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def shrink(width, height, channels, rows, k):
    w, h = width // k, height // k
    out = []
    for y in range(h):
        sums = [0] * (w * 3)
        for dy in range(k):
            line = rows[y * k + dy]
            for x in range(w * k):
                base = x * channels
                j = (x // k) * 3
                sums[j] += line[base]
                sums[j + 1] += line[base + 1]
                sums[j + 2] += line[base + 2]
        out.append(bytearray(v // (k * k) for v in sums))
    return w, h, out


def stamp(rows, x0, y0, text, scale=3):
    width = (4 * len(text) + 1) * scale
    for y in range(y0, y0 + 7 * scale):
        for x in range(x0, x0 + width):
            rows[y][3 * x:3 * x + 3] = b"\x00\x00\x00"
    for n, ch in enumerate(text):
        for r, bits in enumerate(DIGITS[ch]):
            for c, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            x = x0 + (1 + 4 * n + c) * scale + dx
                            rows[y0 + (1 + r) * scale + dy][3 * x:3 * x + 3] = b"\xff\xff\xff"


def main(argv):
    if len(argv) < 5:
        print(__doc__)
        return 2
    out, columns, k, inputs = argv[1], int(argv[2]), int(argv[3]), argv[4:]
    tiles = [shrink(*read_png(p), k) for p in inputs]
    w, h = tiles[0][0], tiles[0][1]
    if any(t[0] != w or t[1] != h for t in tiles):
        print("the pictures are not all one size")
        return 1
    rows_n = (len(tiles) + columns - 1) // columns
    width, height = columns * w + (columns + 1) * GAP, rows_n * h + (rows_n + 1) * GAP
    sheet = [bytearray(b"\x20\x20\x20" * width) for _ in range(height)]
    for n, (_, _, tile) in enumerate(tiles):
        x0 = GAP + (n % columns) * (w + GAP)
        y0 = GAP + (n // columns) * (h + GAP)
        for y, line in enumerate(tile):
            sheet[y0 + y][3 * x0:3 * (x0 + w)] = line
        stamp(sheet, x0 + 4, y0 + 4, str(n + 1))
    Path(out).write_bytes(png(width, height, 3, sheet))
    print(f"{out}: {len(tiles)} pictures, {width}x{height}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
