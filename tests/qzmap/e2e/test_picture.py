#!/usr/bin/env python3
"""Writes a small picture of the samples read from stdin (whitespace
separated, row after row, channel after channel), in the kinds of file
another tool writes and qzmap's own writers never do:

  test_picture.py png FILE W H COLOUR_TYPE [TRNS_GRAY]
      a 16-bit PNG of colour type 0 (gray), 2 (RGB), 4 (gray + alpha) or 6
      (RGBA); with TRNS_GRAY, a tRNS chunk marking that gray transparent
  test_picture.py pnm FILE P5|P6 W H MAXIMUM
      a binary PGM or PPM, two bytes a sample above a maximum of 255

Only the standard library: the tests need no image tool."""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png16(width, height, colour_type, samples, trns):
    row_samples = width * CHANNELS[colour_type]
    rows = b"".join(b"\0" + struct.pack(">%dH" % row_samples, *samples[r * row_samples:(r + 1) * row_samples])
                    for r in range(height))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, colour_type, 0, 0, 0))
    if trns is not None:
        out += chunk(b"tRNS", struct.pack(">H", trns))
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def pnm(magic, width, height, maximum, samples):
    form = ">%dH" if maximum > 255 else ">%dB"
    return b"%s %d %d %d\n" % (magic.encode(), width, height, maximum) + struct.pack(form % len(samples), *samples)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    samples = [int(s) for s in sys.stdin.read().split()]
    if kind == "png":
        width, height, colour_type = map(int, sys.argv[3:6])
        trns = int(sys.argv[6]) if len(sys.argv) > 6 else None
        expected = width * height * CHANNELS[colour_type]
        data = png16(width, height, colour_type, samples, trns) if len(samples) == expected else None
    else:
        magic, (width, height, maximum) = sys.argv[3], map(int, sys.argv[4:7])
        expected = width * height * (1 if magic == "P5" else 3)
        data = pnm(magic, width, height, maximum, samples) if len(samples) == expected else None
    if data is None:
        sys.exit("test_picture.py: %d samples, not %d" % (len(samples), expected))
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
