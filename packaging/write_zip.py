#!/usr/bin/env python3
"""Writes a ZIP of every file under a folder, the same bytes on every run:
entries in sorted order, one fixed time, the files' permission bits and
nothing else of the file system (no owners, no access or change times).

usage: write_zip.py OUTPUT FOLDER YYYY-MM-DD
"""
import os
import stat
import sys
import zipfile


def main(output, folder, date):
    year, month, day = (int(part) for part in date.split("-"))
    paths = []
    for root, _, files in os.walk(folder):
        paths += [os.path.join(root, name) for name in files]
    entries = sorted(os.path.relpath(path, folder).replace(os.sep, "/") for path in paths)
    with zipfile.ZipFile(output, "w") as archive:
        for name in entries:
            mode = stat.S_IMODE(os.stat(os.path.join(folder, name)).st_mode)
            info = zipfile.ZipInfo(name, date_time=(year, month, day, 0, 0, 0))
            info.create_system = 3  # Unix, so that the permission bits below count
            info.external_attr = (stat.S_IFREG | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
