#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each export seed spells out one call in the order in which the target reads
its input (see fuzz/harness): the map's size, the scalars, where the buffers
lie in the arena, the arena's bytes and the allocation to fail. The seeds
cover the worked examples, sizes of 0 and 1, the larger maps, refused sizes,
overlapping and identical buffers, null buffers and injected failures; the
fuzzer takes it from there. The qzmap seeds are small pictures in several
formats and map folders, valid and broken. Run it again after changing how a
target reads its input: python3 fuzz/make_corpus.py
"""
import os
import random
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


class Seed:
    """Bytes in the order the target takes them (little-endian)."""

    def __init__(self):
        self.data = bytearray()

    def pick(self, v):  # FuzzInput::pick: one byte, taken modulo n
        self.data.append(v & 0xFF)
        return self

    def flag(self, b):
        return self.pick(1 if b else 0)

    def u32(self, v):  # FuzzInput::below and take<uint32_t>
        self.data += struct.pack("<I", v & 0xFFFFFFFF)
        return self

    def i8(self, v):
        self.data += struct.pack("<b", v)
        return self

    def f32(self, v):
        self.data += struct.pack("<f", v)
        return self

    def raw(self, b):
        self.data += bytes(b)
        return self


WHOLE, BYTE_MAP = "whole", "byte"


def describe(rows, cols, rule):
    """(refused, samples, cells) as map_shapes.hpp's describe()."""
    if rows < 0 or cols < 0:
        return True, 0, 0
    cells, samples = rows * cols, (rows + 1) * (cols + 1)
    limit = 0x7FFFFFFF  # the largest buffer a 32-bit process can hold
    refused = cells > limit if rule == BYTE_MAP else 2 * samples > limit or cells > limit
    return (True, 0, 0) if refused else (False, samples, cells)


def shape(seed, rule, rows, cols, square=False):
    """Encodes takeShape for a small map (kind 4), or a refused one."""
    if rows < 0:  # kind 0: negative rows, small cols
        seed.pick(0).u32((-1 - rows) & 0x7FFFFFFF).flag(False).pick(cols).flag(False)
    elif rows > 64 or cols > 64:  # kind 1: large raw sizes
        seed.pick(1).u32(rows).flag(False).u32(cols).flag(False)
    else:
        seed.pick(4).pick(rows)
        if not square:
            seed.pick(cols)
    described = describe(rows, cols, rule)
    if not described[0] and map_bytes(described, rule) > 1 << 20:  # the target keeps such maps small
        described = describe(rows % 65, cols % 65, rule)
    return described


def map_bytes(described, rule):
    _, samples, cells = described
    return cells if rule == BYTE_MAP else 2 * samples + 2 * cells


def height_range(seed, hr):
    return seed.pick(6).u32(hr)  # "anything at all"


def sea_level(seed, sea):
    return seed.pick(1).u32(sea)


def layout(seed, sizes, mode, rnd, null=None):
    """Encodes takeLayout; sizes are (bytes, alignment). Returns the arena size."""
    seed.pick(mode)
    largest = max(b for b, _ in sizes)
    total = sum(b + 2 for b, _ in sizes)
    if mode == 0:
        nxt = 0
        for b, a in sizes:
            nxt = (nxt + a - 1) // a * a
            gap = rnd.randrange(4)
            seed.pick(gap)
            nxt += b + gap
        arena = nxt
    elif mode == 1:
        arena = largest
    else:
        slack = rnd.randrange(total - largest + 1)
        seed.u32(slack)
        arena = largest + slack
        for i, (b, _) in enumerate(sizes):
            seed.u32(rnd.randrange(arena - b + 1))
            if i > 0:
                reuse = rnd.randrange(4)
                seed.pick(reuse)
                if reuse == 0:
                    seed.pick(rnd.randrange(i))
    if null is None:
        seed.pick(1)
    else:
        seed.pick(0).pick(null)
    return arena


def fault(seed, k):
    return seed.pick(1) if k == 0 else seed.pick(0).pick(k - 1)


def buffers(refused, samples, cells, kinds):
    out = []
    for k in kinds:
        if k == "grid":
            out.append((16 if refused else 2 * samples, 2))
        elif k == "cells":
            out.append((8 if refused else cells, 1))
        else:
            out.append((k, 1))
    return out


# Sizes worth a seed each: the worked examples, empty maps, single rows and
# columns, odd sides, the largest small map, and refused ones.
SHAPES = [(2, 2), (2, 3), (0, 5), (5, 0), (0, 0), (1, 1), (1, 7), (3, 1), (4, 4), (7, 9),
          (16, 16), (64, 64), (-1, 3), (-2147483648, 0), (70000, 70000), (1, 2147483647)]
HEIGHT_RANGES = [512, 1024, 600, 601, 255, 0, -1, 65536, 32768, -257, 2147483647, -2147483648]
SEA_LEVELS = [99, 100, 127, 0, 255, 256, 0xFFFFFFFF]


def edit_seeds(name, kinds, rule, scalars, count=28, seed_no=1):
    rnd = random.Random(seed_no)
    seeds = []
    for i in range(count):
        rows, cols = SHAPES[i % len(SHAPES)]
        s = Seed()
        refused, samples, cells = shape(s, rule, rows, cols)
        if "hr" in scalars:
            height_range(s, HEIGHT_RANGES[i % len(HEIGHT_RANGES)])
        if "sea" in scalars:
            sea_level(s, SEA_LEVELS[i % len(SEA_LEVELS)])
        sizes = buffers(refused, samples, cells, kinds)
        null = 0 if i % 11 == 10 else None
        arena = layout(s, sizes, i % 4 if i % 4 < 2 else 2 + i % 6, rnd, null)
        s.raw(rnd.randbytes(arena))
        fault(s, [0, 0, 1, 2, 0, 3][i % 6])
        seeds.append(bytes(s.data))
    return seeds


def swap_rows_seeds():
    rnd = random.Random(7)
    seeds = []
    for i in range(24):
        rows, cols = SHAPES[i % len(SHAPES)]
        s = Seed()
        refused, samples, cells = shape(s, BYTE_MAP, rows, cols)
        extra = rnd.randrange(16)
        s.pick(extra)
        arena = layout(s, buffers(refused, samples, cells, ["cells", extra]), i % 5, rnd)
        s.raw(rnd.randbytes(arena))
        fault(s, [0, 1, 0, 2][i % 4])
        seeds.append(bytes(s.data))
    return seeds


def gen_random_seeds():
    rnd = random.Random(3)
    seeds = []
    # Kind 0: side = heightRange = 2^p, the maps the subdivision covers.
    for p in range(7):
        for level in range(3):
            s = Seed().pick(0).pick(p)
            sea_level(s, [127, 128, 0, 255][p % 4])
            s.u32(rnd.getrandbits(32)).pick(level)
            side = 1 << p
            refused, samples, cells = describe(side, side, WHOLE)
            arena = layout(s, buffers(refused, samples, cells, ["grid", "cells", "cells"]), (p + level) % 4, rnd)
            s.raw(rnd.randbytes(arena))
            fault(s, [0, 1, 2][level])
            seeds.append(bytes(s.data))
    # Kind 3: anything at all, including calls outside the limits.
    for rows, cols, hr in [(4, 4, 3), (5, 5, 5), (8, 8, 6), (3, 5, 1), (4, 6, 4), (0, 0, 0), (9, 9, 300),
                           (-1, 4, 4), (16, 16, 255), (1, 1, 1)]:
        s = Seed().pick(3).flag(False)
        refused, samples, cells = shape(s, WHOLE, rows, cols)
        height_range(s, hr)
        sea_level(s, 100)
        s.u32(rnd.getrandbits(32)).pick(rnd.randrange(3))
        arena = layout(s, buffers(refused, samples, cells, ["grid", "cells", "cells"]), rnd.randrange(8), rnd)
        s.raw(rnd.randbytes(arena))
        fault(s, 0)
        seeds.append(bytes(s.data))
    return seeds


def draw_pic3d_seeds():
    rnd = random.Random(5)
    seeds = []
    # The worked example: heightRange 512, seaLevel 100, exaggeration 0.5.
    example = struct.pack("<9h", 200, 200, 202, 201, 203, 204, -3, -40, 800)
    s = Seed()
    shape(s, WHOLE, 2, 2)
    height_range(s, 512)
    sea_level(s, 100)
    s.pick(0).f32(0.5).pick(0)
    s.pick(1).pick(1)  # both buffers at offset 0, no null buffer
    seeds.append(bytes(s.raw(example).data + bytes([1])))
    for i in range(27):
        rows, cols = SHAPES[i % len(SHAPES)]
        s = Seed()
        refused, samples, cells = shape(s, WHOLE, rows, cols)
        height_range(s, HEIGHT_RANGES[i % len(HEIGHT_RANGES)])
        sea_level(s, SEA_LEVELS[i % len(SEA_LEVELS)])
        s.pick(0).f32([0.5, 1.0, 0.1, -2.0, 1e9, float("inf"), float("nan"), 0.0][i % 8])
        extra = rnd.randrange(16)
        s.pick(extra)
        arena = layout(s, buffers(refused, samples, cells, ["grid", extra]), i % 4, rnd)
        s.raw(rnd.randbytes(arena))
        fault(s, i % 3)
        seeds.append(bytes(s.data))
    return seeds


# Pictures for the qzmap readers.
def png(width, height, bit_depth, colour_type, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def gray8(width, height, values):
    return png(width, height, 8, 0, [bytes(values[r * width:(r + 1) * width]) for r in range(height)])


def gray16(width, height, values):
    return png(width, height, 16, 0,
               [b"".join(struct.pack(">H", v) for v in values[r * width:(r + 1) * width]) for r in range(height)])


def bmp24(width, height):
    stride = (3 * width + 3) // 4 * 4
    pixels = b"".join(bytes((r * 40 + c * 9) % 256 for c in range(3 * width)) + b"\0" * (stride - 3 * width)
                      for r in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def pgm(width, height):
    return b"P5\n%d %d\n255\n" % (width, height) + bytes((i * 13) % 256 for i in range(width * height))


def tga8(width, height):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, 3, 0, 0, 0, 0, 0, width, height, 8, 0) + bytes(range(width * height))


def map_file(kind, payload):
    """A map-folder file in the target's encoding: raw bytes (kind 5)."""
    if payload is None:
        return bytes([0])
    if payload == "folder":
        return bytes([1])
    return bytes([5]) + struct.pack("<H", len(payload)) + payload


def map_folder(rows, cols, hr, sea, mutate=None):
    levels = [(r * 37 + c * 11) % 256 for r in range(rows) for c in range(cols)]
    land = [255 if v > sea else 0 for v in levels]
    heights = [32768 + ((i * 97) % 2000) - 1000 for i in range((rows + 1) * (cols + 1))]
    files = {
        "json": b'{"rows": %d, "cols": %d, "heightRange": %d, "seaLevel": %d, "heightOffset": 32768}' % (
            rows, cols, hr, sea),
        "levels": gray8(cols, rows, levels),
        "land": gray8(cols, rows, land),
        "heights": gray16(cols + 1, rows + 1, heights),
    }
    if mutate:
        mutate(files)
    return bytes([3]) + b"".join(map_file(k, files[k]) for k in ("json", "levels", "land", "heights"))


def qzmap_seeds():
    pictures = [gray8(3, 2, [0, 1, 2, 253, 254, 255]), gray16(2, 2, [0, 0x1234, 0xFFFF, 0x8000]),
                png(2, 1, 8, 2, [bytes([255, 0, 0, 0, 255, 0])]), png(1, 1, 8, 6, [bytes([1, 2, 3, 4])]),
                png(2, 2, 8, 4, [bytes([9, 0, 8, 255]), bytes([7, 1, 6, 2])]),
                png(4, 1, 1, 0, [bytes([0b10100000])]), bmp24(3, 2), pgm(4, 3), tga8(2, 2),
                b"GIF89a" + struct.pack("<HH", 1, 1) + b"\x80\0\0" + b"\0\0\0\xff\xff\xff"
                + b",\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;",
                b"", b"not a picture", b"\x89PNG\r\n\x1a\n"]
    seeds = []
    for p in pictures:
        for reader in (0, 1, 2):
            seeds.append(bytes([reader]) + p)
    seeds = seeds[:27]

    def drop(key):
        return lambda f: f.__setitem__(key, None)

    def replace(key, value):
        return lambda f: f.__setitem__(key, value)

    seeds += [map_folder(2, 3, 512, 100), map_folder(1, 1, 256, 0), map_folder(5, 4, 32768, 255),
              map_folder(2, 3, 512, 100, drop("heights")),
              map_folder(2, 3, 512, 100, replace("land", "folder")),
              map_folder(2, 3, 512, 100, replace("json", b"[1, 2, 3]")),
              map_folder(2, 3, 512, 100, replace("json", b'{"rows": 2, "cols": 3}')),
              map_folder(2, 3, 512, 100, replace("json", b'{"rows": 2.5, "cols": 3, "heightRange": 512, "seaLevel": 1}')),
              map_folder(2, 3, 512, 100, replace("levels", gray8(2, 3, list(range(6))))),
              map_folder(2, 3, 512, 100, replace("land", gray8(3, 2, [255] * 6))),
              map_folder(2, 3, 512, 100, replace("heights", gray8(4, 3, list(range(12))))),
              map_folder(3, 3, 512, 100, replace("json", b'{"rows": 3, "cols": 3, "heightRange": 512, "seaLevel": 100, "heightOffset": 7}'))]
    # Map files made from values by the target itself (kind 2).
    seeds.append(bytes([3, 2, 2, 3, 0, 2, 1, 2, 100, 0, 2, 2, 1] + list(range(6)) + [2, 2, 1] + [0] * 6
                       + [2, 3, 2] + list(range(24))))
    # Pictures import reads as heights: 16-bit gray with alpha, a PGM of maximum 4095.
    seeds += [bytes([0]) + png(2, 1, 16, 4, [bytes(range(8))]), bytes([0]) + b"P5 2 1 4095\n\x0f\xff\x00\x07"]
    return seeds


def banded_png(width, height, rows, band_rows):
    """A PNG as the banded writer lays it out: one IDAT per band of rows,
    each band ended by a full flush, one zlib stream."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    packer = zlib.compressobj(6)
    idats = b""
    for start in range(0, height, band_rows):
        raw = b"".join(b"\2" + r for r in rows[start:start + band_rows])
        last = start + band_rows >= height
        idats += chunk(b"IDAT", packer.compress(raw) + packer.flush(zlib.Z_FINISH if last else zlib.Z_FULL_FLUSH))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + idats + chunk(b"IEND", b""))


def qzmap_png_seeds():
    """The first byte picks the decoder: 0 any picture as gray, 1 an 8-bit
    map file, 2 a 16-bit one, 3 a picture of heights."""
    pictures = [
        (0, gray8(3, 2, [0, 128, 255, 7, 8, 9])),
        (1, gray8(1, 1, [42])),
        (1, banded_png(5, 7, [bytes(range(r, r + 5)) for r in range(7)], 2)),
        (2, gray16(2, 2, [0, 0x1234, 0xFFFF, 0x8000])),
        (0, png(2, 2, 8, 2, [bytes([255, 0, 0, 10, 20, 30]), bytes([0, 0, 255, 9, 9, 9])])),
        (0, png(2, 1, 8, 6, [bytes([0, 255, 0, 0, 1, 2, 3, 4])])),
        (0, png(2, 1, 8, 4, [bytes([7, 0, 250, 128])])),
        (0, png(8, 1, 1, 0, [bytes([0xA5])])),
        (0, png(2, 1, 16, 2, [bytes(range(12))])),
        (3, png(2, 1, 16, 4, [bytes(range(8))])),
        (3, gray16(2, 2, [0, 0x1234, 0xFFFF, 0x8000])),
    ]
    return [bytes([decoder]) + data for decoder, data in pictures]


def exports_seeds():
    """fuzz_exports.cpp reads: export, rows, cols, heightRange and its shift, seaLevel, buffers."""
    rnd = random.Random(9)
    seeds = []
    for which in range(7):
        for rows, cols, hr, sea in [(2, 2, 512, 100), (4, 4, 4, 127), (5, 3, 1024, 0), (0, 6, -1, 255)]:
            square = which == 0 and rows == cols
            s = Seed().pick(which | (0x80 if square else 0)).i8(rows)
            if not square:
                s.i8(cols)
            s.u32(hr).pick(0).u32(sea)
            s.raw(rnd.randbytes(2 * (rows + 1) * (cols + 1) + 2 * rows * cols))
            if which == 6:
                s.f32(0.5)
            seeds.append(bytes(s.data))
    return seeds


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for i, data in enumerate(seeds):
        with open(os.path.join(folder, "seed-%02d" % i), "wb") as f:
            f.write(data)


def main():
    write("invert_height_map", edit_seeds("invert", ["grid", "cells", "cells"], WHOLE, ("hr", "sea"), seed_no=1))
    write("process_after_load", edit_seeds("load", ["grid", "cells"], WHOLE, ("hr",), seed_no=2))
    write("process_after_load_bmp", edit_seeds("bmp", ["grid", "cells", "cells"], WHOLE, ("hr", "sea"), seed_no=4))
    write("move_sea_level", edit_seeds("sea", ["cells", "cells"], BYTE_MAP, ("sea",), seed_no=6))
    write("swap_rows", swap_rows_seeds())
    write("gen_random", gen_random_seeds())
    write("draw_pic3d", draw_pic3d_seeds())
    write("qzmap_readers", qzmap_seeds())
    write("qzmap_png_decode", qzmap_png_seeds())
    write("exports", exports_seeds())


if __name__ == "__main__":
    main()
