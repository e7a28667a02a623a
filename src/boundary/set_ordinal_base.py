"""Gives a DLL's export table ordinal base 1, as its .def's ordinals start.

lld 14 writes every export table with ordinal base 0 and an unused slot 0
in the export address table; link.exe and GNU ld start at the lowest
ordinal. With base 1 the table holds exactly the .def's exports: the
address table starts one entry later, and each name's ordinal index is one
less. Nothing moves, so the image keeps its size, layout and relocations.

usage: set_ordinal_base.py DLL
"""
import struct
import sys


def main(path):
    data = bytearray(open(path, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    machine, sections = struct.unpack_from("<HH", data, pe + 4)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    export_rva = struct.unpack_from("<I", data, directories)[0]
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise SystemExit(f"{path}: RVA {rva:#x} is in no section")

    directory = offset(export_rva)
    base, functions, names, address_table, _, ordinals = struct.unpack_from("<IIIIII", data, directory + 16)
    if base == 1:
        return
    if base != 0 or struct.unpack_from("<I", data, offset(address_table))[0] != 0:
        raise SystemExit(f"{path}: ordinal base {base}, or slot 0 in use: not lld's table")
    struct.pack_into("<III", data, directory + 16, 1, functions - 1, names)
    struct.pack_into("<I", data, directory + 28, address_table + 4)
    at = offset(ordinals)
    for i in range(names):
        index = struct.unpack_from("<H", data, at + 2 * i)[0]
        struct.pack_into("<H", data, at + 2 * i, index - 1)
    open(path, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1])
