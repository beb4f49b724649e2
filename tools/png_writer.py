"""The one PNG writer of the generators: 8-bit grey, RGB or RGBA, no interlace,
each row unfiltered, compressed at level 9, so the same pixels always give the
same bytes."""
import struct
import zlib


def png(width, height, channels, rows):
    """rows: one bytes-like object per row, `channels` bytes a pixel (1 grey, 3 RGB, 4 RGBA)."""
    kind = {1: 0, 3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_rgba(width, height, pixels):
    """pixels: a flat sequence of width x height RGBA values, row after row."""
    stride = width * 4
    return png(width, height, 4, [pixels[y * stride:(y + 1) * stride] for y in range(height)])
