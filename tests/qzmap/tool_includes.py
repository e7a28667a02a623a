#!/usr/bin/env python3
"""The tool's includes: every quoted include of tools/qzmap names a file of
the tool itself (from its root, e.g. "store/map_folder.hpp") or of the
public include/ folder, and no file includes, directly or through others,
a file that includes it back. Usage: tool_includes.py SOURCE_ROOT"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
tool = root / "tools" / "qzmap"
public = root / "include"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

problems = []
graph = {}
for source in sorted(p for p in tool.rglob("*") if p.suffix in (".cpp", ".hpp")):
    name = source.relative_to(tool).as_posix()
    graph[name] = []
    for wanted in include.findall(source.read_text()):
        if (tool / wanted).is_file() and ".." not in wanted:
            graph[name].append(wanted)
        elif not (public / wanted).is_file() or ".." in wanted:
            problems.append(f"{name} includes \"{wanted}\", which is neither the tool's nor include/'s")

# A cycle shows as an edge back to a file still on the depth-first path.
state = {}
def visit(name, path):
    state[name] = "open"
    for target in graph.get(name, []):
        if state.get(target) == "open":
            cycle = path[path.index(target):] + [target]
            problems.append("include cycle: " + " -> ".join(cycle))
        elif target not in state:
            visit(target, path + [target])
    state[name] = "done"

for name in graph:
    if name not in state:
        visit(name, [name])

for problem in problems:
    print(problem)
print(f"{len(graph)} files, {sum(map(len, graph.values()))} includes of the tool's own, "
      f"{len(problems)} problems")
sys.exit(1 if problems else 0)
