#!/usr/bin/env python3
"""Fails unless every test of the build tree has a bounded time: its own
TIMEOUT, or the tree's default from DartConfiguration.tcl.

    every_test_ends.py BUILD_DIR MAX_SECONDS
"""
import json
import re
import subprocess
import sys

build, most = sys.argv[1], float(sys.argv[2])
with open(f"{build}/DartConfiguration.tcl") as config:
    found = re.search(r"^TimeOut:\s*([0-9.]+)\s*$", config.read(), re.M)
default = float(found.group(1)) if found else 0
listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
unbounded = []
for test in json.loads(listing)["tests"]:
    own = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
    seconds = float(own[0]) if own else default
    if not 0 < seconds <= most:
        unbounded.append(f"{test['name']}: {'TIMEOUT ' + str(own[0]) if own else 'the default ' + str(default)}")
if unbounded:
    sys.exit(f"tests that may run without end or past {most:g} s:\n  " + "\n  ".join(unbounded))
print(f"every test ends within {most:g} s (default {default:g} s)")
