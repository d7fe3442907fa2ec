#!/usr/bin/env python3
"""Draws the programs' icon, src/app/orvantis.ico: a sheet of paper whose
frame (blue) keeps the drawing inside it (dark) and lets what lies outside
go (light, dashed). Sizes 16, 24, 32 and 48 as bitmaps, 256 as PNG.

    packaging/make_icon.py src/app/orvantis.ico
"""
import struct
import sys
import zlib

SHEET = (0.10, 0.04, 0.90, 0.96)
FRAME = (0.22, 0.20, 0.78, 0.80)
# Drawing strokes: (x0, y0, x1, y1), partly outside the frame.
STROKES = [(0.30, 0.70, 0.70, 0.30), (0.30, 0.35, 0.95, 0.35), (0.45, 0.72, 0.45, 0.98),
           (0.05, 0.60, 0.62, 0.60)]


def seg_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
    qx, qy = x0 + t * dx, y0 + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5, t


def inside(r, x, y):
    return r[0] <= x <= r[2] and r[1] <= y <= r[3]


def sample(x, y, size):
    """RGBA of one point of the unit square (y downwards)."""
    px = 1.0 / size
    line = max(0.045, 1.2 * px)
    if not inside(SHEET, x, y):
        return (0, 0, 0, 0)
    edge = min(x - SHEET[0], SHEET[2] - x, y - SHEET[1], SHEET[3] - y)
    color = (90, 90, 90, 255) if edge < max(px, 0.02) else (255, 255, 255, 255)
    for x0, y0, x1, y1 in STROKES:
        d, t = seg_dist(x, y, x0, y0, x1, y1)
        if d < line * 0.6:
            if inside(FRAME, x, y):
                color = (30, 30, 30, 255)
            elif size >= 32 and int(t * 14) % 2 == 0:
                color = (185, 185, 185, 255)
    fx0, fy0, fx1, fy1 = FRAME
    on_frame = (inside((fx0 - line / 2, fy0 - line / 2, fx1 + line / 2, fy1 + line / 2), x, y) and
                not inside((fx0 + line / 2, fy0 + line / 2, fx1 - line / 2, fy1 - line / 2), x, y))
    if on_frame:
        color = (30, 90, 200, 255)
    return color


def render(size):
    """Rows top to bottom of RGBA tuples, 4x4 supersampled."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0, 0, 0, 0]
            for sj in range(4):
                for si in range(4):
                    r, g, b, a = sample((i + (si + 0.5) / 4) / size, (j + (sj + 0.5) / 4) / size, size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3]
            row.append((acc[0] // a, acc[1] // a, acc[2] // a, a // 16) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(size):
    rows = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + b'\0' * (mask_row * size)


def png_entry(size):
    rows = render(size)
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    images = [(s, bmp_entry(s)) for s in (16, 24, 32, 48)] + [(256, png_entry(256))]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
