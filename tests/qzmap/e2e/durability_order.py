#!/usr/bin/env python3
"""Checks the system calls of one map write against the steps of the
manual's "How a map is written" (docs/qzmap.md):

  durability_order.py write|recover TRACE MAP [FILE...]
  durability_order.py output TRACE FOLDER NAME

TRACE is `strace -f -y` output of the calls openat, write, fsync,
fdatasync, rename*, rmdir and unlink*; MAP the map folder's absolute path.
`write` checks a whole write (steps 1 to 3) of the files it stages (only
those whose bytes change: exactly the FILEs when they are given),
`recover` the roll forward of a .qzmap-commit that a reader finds (step
3) of all four, `output` the write of a command's output FOLDER/NAME, new
or replaced (its temporary file beside it flushed, renamed over it, the
folder flushed after the rename). Exits 1 naming the first
step the trace breaks, with the calls it saw."""
import re
import sys

FILES = ["map.json", "heights.png", "levels.png", "land.png"]
CALL = re.compile(r'^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)')
FD_PATH = re.compile(r'^\d+<(.*?)>')
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def events(lines):
    """(kind, path, path2) for each call that succeeded, in order."""
    out = []
    for line in lines:
        m = CALL.match(line.strip())
        if not m or int(m.group(3)) < 0:
            continue
        name, args = m.group(1), m.group(2)
        quoted = QUOTED.findall(args)
        if name in ("fsync", "fdatasync", "write"):
            fd = FD_PATH.match(args)
            if fd:
                out.append(("fsync" if name != "write" else "write", fd.group(1), None))
        elif name == "openat" and ("O_WRONLY" in args or "O_RDWR" in args) and quoted:
            out.append(("open", quoted[0], None))
        elif name.startswith("rename") and len(quoted) == 2:
            out.append(("rename", quoted[0], quoted[1]))
        elif name == "rmdir" or (name == "unlinkat" and "AT_REMOVEDIR" in args):
            out.append(("rmdir", quoted[-1], None))
    return out


class Broken(Exception):
    pass


def index_of(evs, wanted, after=-1, last=False):
    hits = [i for i, e in enumerate(evs) if i > after and e == wanted]
    if not hits:
        raise Broken(f"no {wanted[0]} of {wanted[1]}" + (f" -> {wanted[2]}" if wanted[2] else "") +
                     (f" after call {after + 1}" if after >= 0 else ""))
    return hits[-1] if last else hits[0]


def check_write(evs, m, expected):
    new, commit = m + "/.qzmap-new", m + "/.qzmap-commit"
    committed = index_of(evs, ("rename", new, commit))
    staged = [f for f in FILES if ("open", f"{new}/{f}", None) in evs]
    if not staged:
        raise Broken(f"no file is written in {new}")
    if expected and sorted(staged) != sorted(expected):
        raise Broken(f"it stages {' '.join(staged)}, not {' '.join(expected)}")
    # Step 1: each file written and flushed in .qzmap-new, then the folder.
    flushed_files = []
    for f in staged:
        opened = index_of(evs, ("open", f"{new}/{f}", None))
        writes = [i for i, e in enumerate(evs) if e == ("write", f"{new}/{f}", None)]
        flushed = index_of(evs, ("fsync", f"{new}/{f}", None), max([opened] + writes))
        if flushed > committed:
            raise Broken(f"{new}/{f} is flushed only after the commit rename")
        flushed_files.append(flushed)
    folder_flushed = index_of(evs, ("fsync", new, None), max(flushed_files))
    if folder_flushed > committed:
        raise Broken(f"{new} is flushed only after it is renamed .qzmap-commit")
    for i, e in enumerate(evs[:committed]):
        if e[0] == "rename" and e[2] in [f"{m}/{f}" for f in FILES]:
            raise Broken(f"{e[2]} is replaced before the commit rename")
    # Step 2: the map folder flushed after the commit, before any file moves.
    first_move = min(index_of(evs, ("rename", f"{commit}/{f}", f"{m}/{f}")) for f in staged)
    flushed = index_of(evs, ("fsync", m, None), committed)
    if flushed > first_move:
        raise Broken(f"{m} is not flushed between the commit rename and the first file's move")
    check_moves(evs, m, committed, staged)


def check_moves(evs, m, after, files):
    # Step 3: every file moved, the folder flushed, .qzmap-commit removed.
    commit = m + "/.qzmap-commit"
    last_move = max(index_of(evs, ("rename", f"{commit}/{f}", f"{m}/{f}"), after) for f in files)
    removed = index_of(evs, ("rmdir", commit, None), last_move)
    flushed = index_of(evs, ("fsync", m, None), last_move)
    if flushed > removed:
        raise Broken(f"{m} is not flushed between the last file's move and removing {commit}")


def check_output(evs, folder, name):
    final = f"{folder}/{name}"
    temporaries = [e[1] for e in evs if e[0] == "open" and e[1].startswith(final + ".tmp-")]
    if not temporaries:
        raise Broken(f"no temporary file beside {final} is written")
    temporary = temporaries[-1]
    opened = index_of(evs, ("open", temporary, None))
    writes = [i for i, e in enumerate(evs) if e == ("write", temporary, None)]
    flushed = index_of(evs, ("fsync", temporary, None), max([opened] + writes))
    renamed = index_of(evs, ("rename", temporary, final), flushed)
    index_of(evs, ("fsync", folder, None), renamed)


def main():
    mode, trace, m = sys.argv[1:4]
    expected = sys.argv[4:]
    with open(trace, encoding="utf-8", errors="replace") as f:
        evs = events(f)
    try:
        if mode == "write":
            check_write(evs, m, expected)
        elif mode == "output":
            check_output(evs, m, expected[0])
        else:
            check_moves(evs, m, -1, FILES)
    except Broken as e:
        print(f"the {mode} breaks the manual's order: {e}; its calls:", file=sys.stderr)
        for i, ev in enumerate(evs):
            if m in ev[1]:
                print(f"  {i + 1}: {ev[0]} {ev[1]}" + (f" -> {ev[2]}" if ev[2] else ""),
                      file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
