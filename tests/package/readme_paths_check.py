#!/usr/bin/env python3
"""Every file README-hosts.txt names by a path (a/b.ext, or an include name
such as qz/map_rules.h) is in the ZIPs, or the paragraph naming it says it
is "not in this package".
usage: readme_paths_check.py README UNPACKED_TOP...  (the ZIPs' top folders)"""
import os
import re
import sys

readme, tops = sys.argv[1], sys.argv[2:]
text = open(readme, encoding="utf-8").read().replace("\r\n", "\n")
# Relative file paths: folders, then a name with an extension. Host-side
# files of the note's own commands (build/...) are made by them.
path = re.compile(r"(?<![\w$/.@-])((?:[\w.-]+/)+[\w.-]+\.[A-Za-z]+)\b")
failures = []
for paragraph in re.split(r"\n\s*\n", text):
    for name in path.findall(paragraph):
        if name.startswith("build/"):
            continue
        held = any(os.path.isfile(os.path.join(top, folder, name))
                   for top in tops for folder in ("", "include"))
        if not held and "not in this package" not in paragraph and name not in failures:
            failures.append(name)
for name in failures:
    print(f"{readme}: names {name}, which the ZIPs do not hold")
if failures:
    sys.exit(1)
print(f"{os.path.basename(readme)}: every file it names is in the ZIPs or said not to be")
