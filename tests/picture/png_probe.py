#!/usr/bin/env python3
"""Properties of a picture the tool wrote, so that the contract checks what a picture shows rather
than its bytes; the guide's checks read its pictures with read_png.

  png_probe.py FILE size                          WIDTHxHEIGHT
  png_probe.py FILE count X0 Y0 X1 Y1 RRGGBB [TOLERANCE]
                                                  the pixels in the box (X1, Y1 excluded) within
                                                  TOLERANCE (default 24) of the colour on each channel
"""
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("%s: only 8-bit RGB or RGBA without interlacing is read" % path)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    path, query = sys.argv[1], sys.argv[2]
    width, height, rows = read_png(path)
    if query == "size":
        print("%dx%d" % (width, height))
    elif query == "count":
        x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
        want = bytes.fromhex(sys.argv[7])
        tolerance = int(sys.argv[8]) if len(sys.argv) > 8 else 24
        print(sum(1 for y in range(max(y0, 0), min(y1, height))
                  for x in range(max(x0, 0), min(x1, width))
                  if all(abs(p - w) <= tolerance for p, w in zip(rows[y][x], want))))
    else:
        raise SystemExit("unknown query " + query)


if __name__ == "__main__":
    main()
