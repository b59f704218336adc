#!/usr/bin/env python3
"""Runs bom2eskd on synthetic projects of 10k, 100k and 1M report lines and prints, for each,
the median wall time, the peak memory, the median time of every stage and the floor (reading
the inputs and writing the outputs' bytes; also with every output synced to disk and renamed
into place, as the program writes its documents); then times the similarity check on 20k distinct
items, beside the straightforward check on 2k and 4k items. With --pdf-sizes (default 10k,100k)
the runs of those sizes are repeated with --pdf, beside the floor with the PDFs among the
outputs. Figures only: nothing here is a test.
Usage: run_benchmarks.py BUILD_DIR WORK_DIR [--runs N] [--sizes 10k,100k,1m] [--pdf-sizes ...]
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# name: (report lines, blocks, distinct components)
SIZES = {
    "10k": (10000, 10, 2000),
    "100k": (100000, 50, 5000),
    "1m": (1000000, 200, 20000),
}
STAGES = ["project", "reading", "expansion", "parts-lists", "specifications", "purchased-sheet",
          "purchased-text-lists", "similarity"]
TARGETS = {"100k": 1.0, "1m": 10.0}
PEAK_LIMIT_KIB = 2 * 1024 * 1024
GROWTH_LIMIT = 12.0
SIMILARITY_LIMIT = 2.0


def generate(work, name, args):
    folder = os.path.join(work, name)
    stamp = os.path.join(folder, ".generated")
    wanted = " ".join(args)
    if os.path.exists(stamp) and open(stamp).read() == wanted:
        return folder
    print("generating %s ..." % name, flush=True)
    subprocess.run([sys.executable, os.path.join(HERE, "synth_project.py"), folder] + args,
                   check=True)
    with open(stamp, "w") as f:
        f.write(wanted)
    return folder


def run_once(binary, folder, options=()):
    """One run from the project's working folder: wall seconds, peak KiB, stage times."""
    for old in glob.glob(os.path.join(folder, "out", "*")):
        os.remove(old)
    timing = os.path.join(folder, "time.txt")
    env = dict(os.environ, BOM2ESKD_STAGE_TIMES="1")
    result = subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", timing, binary] +
                            list(options) + ["../project/synth.do"], cwd=os.path.join(folder, "run"), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("bom2eskd failed (%d) on %s:\n%s" % (result.returncode, folder, result.stderr))
    wall, peak = open(timing).read().split()[-2:]
    stages = {}
    for line in result.stderr.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "stage-time":
            stages[parts[1]] = float(parts[2])
    return float(wall), int(peak), stages


def floor_time(folder, durable=False):
    """Reading every input and writing every output's bytes (the outputs of the last run);
    durable: each output as the program writes it, to a temporary file that is synced to disk
    and renamed over the target."""
    inputs = glob.glob(os.path.join(folder, "project", "*")) + \
        glob.glob(os.path.join(folder, "canvas", "*.sch"))
    outputs = glob.glob(os.path.join(folder, "out", "*"))
    copy = os.path.join(folder, "floor")
    os.makedirs(copy, exist_ok=True)
    elapsed = 0.0
    start = time.perf_counter()
    for path in inputs:
        with open(path, "rb") as f:
            f.read()
    elapsed += time.perf_counter() - start
    for path in outputs:  # one output in memory at a time; only the writing is timed
        with open(path, "rb") as f:
            data = f.read()
        target = os.path.join(copy, os.path.basename(path))
        start = time.perf_counter()
        with open(target + ".tmp" if durable else target, "wb") as f:
            f.write(data)
            if durable:
                f.flush()
                os.fdatasync(f.fileno())
        if durable:
            os.rename(target + ".tmp", target)
        elapsed += time.perf_counter() - start
    for path in glob.glob(os.path.join(copy, "*")):
        os.remove(path)
    return elapsed


def load():
    return open("/proc/loadavg").read().split()[0] if os.path.exists("/proc/loadavg") else "?"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=5, help="runs per size (1M: at least 3)")
    parser.add_argument("--sizes", default="10k,100k,1m")
    parser.add_argument("--pdf-sizes", default="10k,100k",
                        help="sizes also run with --pdf (empty: none)")
    args = parser.parse_args()
    binary = os.path.join(args.build, "bom2eskd")
    simbench = os.path.join(args.build, "tools", "bench", "bom2eskd-similarity-bench")
    os.makedirs(args.work, exist_ok=True)
    print("load average at start: %s (2 cores; figures are noisy when it is high)" % load())

    results = {}
    for name in args.sizes.split(","):
        lines, blocks, distinct = SIZES[name]
        folder = generate(args.work, name, ["--lines", str(lines), "--blocks", str(blocks),
                                            "--distinct", str(distinct)])
        runs = [run_once(binary, folder) for _ in range(max(args.runs, 3))]
        floors = [floor_time(folder) for _ in range(3)]
        durable = [floor_time(folder, durable=True) for _ in range(3)]
        out_bytes = sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "out", "*")))
        in_bytes = sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "project", "*")))
        results[name] = {
            "wall": statistics.median(r[0] for r in runs),
            "peak": max(r[1] for r in runs),
            "stages": {s: statistics.median(r[2].get(s, 0.0) for r in runs) for s in STAGES},
            "floor": statistics.median(floors),
            "durable": statistics.median(durable),
            "in": in_bytes, "out": out_bytes, "runs": len(runs),
        }
        if name in args.pdf_sizes.split(","):
            pdf_runs = [run_once(binary, folder, ["--pdf"]) for _ in range(max(args.runs, 3))]
            pdfs = glob.glob(os.path.join(folder, "out", "*.pdf"))
            results[name]["pdf"] = {
                "wall": statistics.median(r[0] for r in pdf_runs),
                "peak": max(r[1] for r in pdf_runs),
                "floor": statistics.median(floor_time(folder, durable=True) for _ in range(3)),
                "files": len(pdfs),
                "bytes": sum(os.path.getsize(p) for p in pdfs),
            }
        print("%s done: median %.2f s" % (name, results[name]["wall"]), flush=True)

    names = list(results)
    print()
    print("%-22s" % "" + "".join("%12s" % n for n in names))
    print("%-22s" % "report lines / blocks" +
          "".join("%12s" % ("%d/%d" % SIZES[n][:2]) for n in names))
    print("%-22s" % "input / output MB" +
          "".join("%12s" % ("%.0f/%.0f" % (results[n]["in"] / 1e6, results[n]["out"] / 1e6))
                  for n in names))
    print("%-22s" % "wall s (median)" + "".join("%12.3f" % results[n]["wall"] for n in names))
    print("%-22s" % "peak memory MiB" + "".join("%12.0f" % (results[n]["peak"] / 1024)
                                                  for n in names))
    for stage in STAGES:
        print("%-22s" % ("  " + stage) + "".join("%12.3f" % results[n]["stages"][stage]
                                                for n in names))
    print("%-22s" % "floor s (read+write)" + "".join("%12.3f" % results[n]["floor"]
                                                    for n in names))
    print("%-22s" % "  synced and renamed" + "".join("%12.3f" % results[n]["durable"]
                                                   for n in names))
    print("%-22s" % "runs" + "".join("%12d" % results[n]["runs"] for n in names))
    pdf_names = [n for n in names if "pdf" in results[n]]
    if pdf_names:
        print()
        print("%-22s" % "with --pdf" + "".join("%12s" % n for n in pdf_names))
        print("%-22s" % "PDF files / MB" +
              "".join("%12s" % ("%d/%.1f" % (results[n]["pdf"]["files"],
                                             results[n]["pdf"]["bytes"] / 1e6))
                      for n in pdf_names))
        print("%-22s" % "wall s (median)" + "".join("%12.3f" % results[n]["pdf"]["wall"]
                                                  for n in pdf_names))
        print("%-22s" % "  added by --pdf" +
              "".join("%12.3f" % (results[n]["pdf"]["wall"] - results[n]["wall"])
                      for n in pdf_names))
        print("%-22s" % "peak memory MiB" + "".join("%12.0f" % (results[n]["pdf"]["peak"] / 1024)
                                                      for n in pdf_names))
        print("%-22s" % "floor s (synced)" + "".join("%12.3f" % results[n]["pdf"]["floor"]
                                                     for n in pdf_names))

    print()
    print("similarity check alone (purchased list of N distinct items with near-duplicates):")
    sim = {}
    for n in (2000, 4000, 20000):
        folder = generate(args.work, "sim%d" % n, ["--distinct", str(n), "--all-distinct"])
        run_once(binary, folder)
        listing = glob.glob(os.path.join(folder, "out", "*ВП.txt"))[0]
        command = [simbench, listing] + (["--straightforward"] if n <= 4000 else [])
        times = []
        for _ in range(3):
            line = subprocess.run(command, check=True, stdout=subprocess.PIPE,
                                  text=True).stdout.split()
            times.append(dict(zip(line[0::2], line[1::2])))
        fast = statistics.median(float(t["fast"]) for t in times)
        text = "  %5d distinct: %s items, %s warnings, fast %.3f s" % (
            n, times[0]["items"], times[0]["warnings"], fast)
        if "straightforward" in times[0]:
            slow = statistics.median(float(t["straightforward"]) for t in times)
            text += ", straightforward %.3f s, same log: %s" % (slow, times[0]["same-log"])
        print(text)
        sim[n] = fast

    print()
    print("targets:")
    verdicts = []
    for name, limit in TARGETS.items():
        if name in results:
            verdicts.append(("%s whole run under %.0f s" % (name, limit),
                             results[name]["wall"] < limit, "%.2f s" % results[name]["wall"]))
    if "1m" in results:
        verdicts.append(("1m peak memory under 2 GiB", results["1m"]["peak"] < PEAK_LIMIT_KIB,
                         "%.0f MiB" % (results["1m"]["peak"] / 1024)))
    if "1m" in results and "100k" in results:
        growth = results["1m"]["wall"] / results["100k"]["wall"]
        verdicts.append(("growth 100k -> 1m at most 12-fold", growth <= GROWTH_LIMIT,
                         "%.1f-fold" % growth))
    for name in names:
        if "pdf" in results[name]:
            added = results[name]["pdf"]["wall"] - results[name]["wall"]
            verdicts.append(("%s --pdf adds at most the run without" % name,
                             added <= results[name]["wall"],
                             "+%.2f s" % added))
    verdicts.append(("similarity on 20k items under 2 s", sim[20000] < SIMILARITY_LIMIT,
                     "%.3f s" % sim[20000]))
    for what, ok, figure in verdicts:
        print("  %-40s %-10s %s" % (what, figure, "met" if ok else "MISSED"))
    print("load average at end: %s" % load())


if __name__ == "__main__":
    main()
