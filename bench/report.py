#!/usr/bin/env python3
"""Turns the benchmark programs' JSON into one table of ratios per export and
size, for the native build and the DLL under Wine, with the peak heap of one
call; writes the same as one JSON file.

Usage: report.py --out results.json [--native native.json] [--win32 win32.json]
                 [--win32-bare win32-bare.json] [--heap heap.json]
"""
import argparse
import json
import platform
import time

VARIANTS = ("ours", "baseline", "limit", "peer")
PEER_MEANING = {
    "QZGenRandom": "std::mt19937 words into a buffer",
    "QZDrawPic3D": "precomputed calls through the benchmark's GL wrappers, argument by argument",
}
LIMIT_MEANING = {
    "QZGenRandom": "qz::Mt19937::fill into a buffer + one 16-bit store per word",
    "QZDrawPic3D": ("the same calls through the same four entry points, precomputed arguments "
                    "read from one contiguous block (the bare call loop)"),
}
EDIT_LIMIT = ("each byte to read read once and each byte to write written once, between the same "
              "host buffers: memcpy input to output, memset of output bytes no input covers, "
              "memmove by 64 bytes for a buffer read and written in place")


def seconds_per_case(path):
    """{(export, variant, size): seconds} and the context of one run."""
    with open(path) as f:
        data = json.load(f)
    times, repetitions = {}, {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        parts = name.split("/")
        if len(parts) < 3 or parts[1] not in VARIANTS:
            continue
        key = (parts[0], parts[1], int(parts[2]))
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        seconds = b["real_time"] * unit
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                times[key] = seconds
        elif key not in times or key in repetitions:
            repetitions.setdefault(key, []).append(seconds)
    for key, runs in repetitions.items():  # no aggregate: the fastest repetition
        times.setdefault(key, min(runs))
    return times, data.get("context", {})


def ratio(a, b):
    return a / b if a is not None and b else None


def rows_for(build, times, heap):
    rows = []
    for export, size in sorted({(e, s) for (e, _, s) in times}):
        t = {v: times.get((export, v, size)) for v in VARIANTS}
        row = {
            "export": export, "size": size, "build": build,
            "seconds": {v: t[v] for v in VARIANTS if t[v] is not None},
            "ours_over_limit": ratio(t["ours"], t["limit"]),
            "baseline_over_ours": ratio(t["baseline"], t["ours"]),
            "ours_over_peer": ratio(t["ours"], t["peer"]),
        }
        peak = (heap or {}).get(export, {}).get(str(size))
        if build == "native" and peak:
            row["peak_heap_bytes"] = peak
        rows.append(row)
    return rows


def fmt(v, digits=2):
    return "-" if v is None else f"{v:.{digits}f}"


def fmt_bytes(n):
    if n is None:
        return "-"
    for unit, size in (("GiB", 1 << 30), ("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= size:
            return f"{n / size:.1f} {unit}"
    return f"{n} B"


def table(rows):
    head = ("export", "size", "build", "ours ms", "ours/limit", "baseline/ours", "ours/peer",
            "peak heap (disjoint)", "peak heap (overlap)")
    lines = [head]
    for r in rows:
        peak = r.get("peak_heap_bytes", {})
        ours = r["seconds"].get("ours")
        lines.append((r["export"], str(r["size"]), r["build"], fmt(ours * 1e3 if ours else None, 3),
                      fmt(r["ours_over_limit"]), fmt(r["baseline_over_ours"]), fmt(r["ours_over_peer"]),
                      fmt_bytes(peak.get("disjoint")), fmt_bytes(peak.get("overlapping"))))
    widths = [max(len(line[i]) for line in lines) for i in range(len(head))]
    out = ["| " + " | ".join(c.ljust(w) for c, w in zip(line, widths)) + " |" for line in lines]
    out.insert(1, "|" + "|".join("-" * (w + 2) for w in widths) + "|")
    return "\n".join(out)


# The targets set for this library: (export or "edits", size, ratio key,
# {build: bound}). Each is checked against the rows of this run.
EDITS = ("QZInvertHeightMap", "QZMoveSeaLevel", "QZProcessAfterLoad",
         "QZProcessAfterLoadBMP", "QZSwapRows")
TARGETS = (
    ("QZGenRandom", 4096, "ours_over_peer", {"native": 0.5, "win32-dll": 0.7}),
    ("QZGenRandom", 4096, "ours_over_limit", {"native": 1.15, "win32-dll": 1.15}),
    ("QZGenRandom", 8192, "ours_over_limit", {"native": 1.15, "win32-dll": 1.15}),
    ("edits", 4096, "ours_over_limit", {"native": 1.5, "win32-dll": 1.5}),
    ("QZDrawPic3D", 1024, "ours_over_peer", {"native": 1.3, "win32-dll": 1.3}),
    ("QZDrawPic3D", 1024, "ours_over_limit", {"native": 1.3, "win32-bare": 1.3}),
    ("QZDrawPic3D", 4096, "ours_over_limit", {"native": 1.3, "win32-bare": 1.3}),
)


def verdicts(rows):
    found = []
    for export, size, key, bounds in TARGETS:
        for r in rows:
            named = r["export"] in EDITS if export == "edits" else r["export"] == export
            bound = bounds.get(r["build"])
            if named and r["size"] == size and bound is not None and r.get(key) is not None:
                found.append({"export": r["export"], "size": size, "build": r["build"],
                              "ratio": key, "value": r[key], "bound": bound,
                              "met": r[key] <= bound})
    return found


def verdict_lines(found):
    for v in found:
        state = "met" if v["met"] else f"missed by {v['value'] - v['bound']:.2f}"
        yield (f"  {v['export']:<22} {v['size']:>5} {v['build']:<9} {v['ratio']:<15} "
               f"{v['value']:6.2f} <= {v['bound']:<4} {state}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native")
    parser.add_argument("--win32")
    parser.add_argument("--win32-bare", dest="win32_bare")
    parser.add_argument("--heap")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    heap = None
    if args.heap:
        with open(args.heap) as f:
            heap = json.load(f)
    rows, contexts = [], {}
    for build, path in (("native", args.native), ("win32-dll", args.win32),
                        ("win32-bare", args.win32_bare)):
        if path:
            times, context = seconds_per_case(path)
            rows += rows_for(build, times, heap)
            contexts[build] = context
    order = {"native": 0, "win32-dll": 1, "win32-bare": 2}
    rows.sort(key=lambda r: (r["export"], r["size"], order[r["build"]]))

    result = {
        "date": time.strftime("%Y-%m-%d %H:%M:%S %Z"),
        "machine": {"host": platform.node(), "cpu": next(iter(contexts.values()), {}).get("num_cpus"),
                    "mhz": next(iter(contexts.values()), {}).get("mhz_per_cpu")},
        "contexts": contexts,
        "meaning": {
            "ours_over_limit": "time of the export / time of the limit (lower is better, 1 = at the limit)",
            "baseline_over_ours": "time of the straightforward baseline / time of the export (higher is better)",
            "ours_over_peer": "time of the export / time of the peer",
            "limit": {**LIMIT_MEANING, "edits": EDIT_LIMIT},
            "peer": PEER_MEANING,
            "peak_heap_bytes": "highest live heap bytes above the start during one native call",
        },
        "rows": rows,
        "targets": verdicts(rows),
    }
    with open(args.out, "w") as f:
        json.dump(result, f, indent=1)
    print(table(rows))
    print()
    print("limit: generator = Mt19937::fill + 16-bit store per word; preview = the same calls through")
    print("       the same four GL entry points, precomputed arguments in one contiguous block; edits =")
    print("       every byte read once and written once (memcpy input to output, memset the rest,")
    print("       memmove in place).")
    print("peer:  generator = std::mt19937 words; preview = the precomputed calls through the")
    print("       benchmark's GL wrappers.")
    print("GL entry points: native = glvnd no-op dispatch, no context; win32-dll = counting stand-in")
    print("       opengl32.dll; win32-bare = bare-counter stand-in (preview only).")
    print()
    print("targets (ratio <= bound):")
    for line in verdict_lines(result["targets"]):
        print(line)
    print(f"written to {args.out}")


if __name__ == "__main__":
    main()
