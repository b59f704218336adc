#!/usr/bin/env python3
"""Runs bom2eskd on synthetic projects of 10k, 100k and 1M report lines and prints, for each:
the median total wall time, the floor (reading every input and writing every output's bytes to a
temporary file that is synced to disk and renamed into place, as the program writes its
documents), their ratio, every stage's median time beside the floor of the bytes that stage
reads and writes, the peak memory, and the load average before and after. Then it times the
similarity check alone on 20k distinct items, beside the straightforward check on 2k and 4k
items. With --pdf-sizes (default 10k) the runs of those sizes are repeated with --pdf, beside the
floor with the PDFs among the outputs, with what --pdf adds in wall and processor time; there the
stage "pdf" is how long the run waits at its end for the PDFs still being drawn (they are drawn
on a second thread while the run goes on), and the PDFs' bytes count in its floor. Figures only:
nothing here is a test.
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
# Rough seconds per run and per floor on the 2-core development machine, for the estimate
# printed at the start; the first run of a size also generates its project.
SECONDS_PER_RUN = {"10k": 0.3, "100k": 2.0, "1m": 20.0}
SECONDS_TO_GENERATE = {"10k": 1, "100k": 4, "1m": 40}
STAGES = ["project", "reading", "expansion", "parts-lists", "specifications", "purchased-sheet",
          "purchased-text-lists", "similarity", "pdf", "sync"]
RATIO_LIMIT = 3.0
RATIO_SIZES = ["100k", "1m"]
PEAK_LIMIT_MIB = 950
SIMILARITY_LIMIT = 2.0
# A load average per core above this marks the figures as taken on a busy machine.
QUIET_LOAD_PER_CORE = 0.5
LOG_NAME = "Tavrin_utf8.log"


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
    """One run from the project's working folder, after removing the outputs of the run before:
    wall seconds, peak KiB, and for every stage its seconds and the run log's size at its end;
    the processor seconds (user and system) after them."""
    for old in glob.glob(os.path.join(folder, "out", "*")):
        os.remove(old)
    timing = os.path.join(folder, "time.txt")
    env = dict(os.environ, BOM2ESKD_STAGE_TIMES="1")
    # The wall time from a clock of this script (time(1) gives hundredths of a second only, too
    # coarse for the small projects); peak memory and processor time from time(1).
    started = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", timing, binary] +
                            list(options) + ["../project/synth.do"],
                            cwd=os.path.join(folder, "run"), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - started
    if result.returncode != 0:
        sys.exit("bom2eskd failed (%d) on %s:\n%s" % (result.returncode, folder, result.stderr))
    peak, user, system = open(timing).read().split()[-3:]
    stages = {}
    log_at_end = {}
    for line in result.stderr.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "stage-time":
            stages[parts[1]] = float(parts[2])
            if len(parts) >= 4:
                log_at_end[parts[1]] = int(parts[3])
    return float(wall), int(peak), stages, log_at_end, float(user) + float(system)


def output_stage(name):
    """The stage that writes an output of this name (the run log is shared among all)."""
    if name.endswith(".pdf"):
        return "pdf"
    if name.endswith("ПЭ3.sch"):
        return "parts-lists"
    if name.endswith("ВП.sch"):
        return "purchased-sheet"
    if name.endswith(".txt"):
        return "purchased-text-lists"
    if name.endswith(".sch"):
        return "specifications"
    return None


def input_stage(path):
    return "reading" if path.endswith(".bom") else "project"


def floor_times(folder, durable):
    """Reading every input and writing every output's bytes (the outputs of the last run), one
    file at a time, each read into memory before its writing is timed; durable: each output as
    the program writes it, to a temporary file that is synced to disk and renamed over the
    target. Returns the seconds of every file, by path."""
    inputs = glob.glob(os.path.join(folder, "project", "*")) + \
        glob.glob(os.path.join(folder, "canvas", "*.sch"))
    outputs = glob.glob(os.path.join(folder, "out", "*"))
    copy = os.path.join(folder, "floor")
    os.makedirs(copy, exist_ok=True)
    seconds = {}
    for path in inputs:
        start = time.perf_counter()
        with open(path, "rb") as f:
            f.read()
        seconds[path] = time.perf_counter() - start
    for path in outputs:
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
        seconds[path] = time.perf_counter() - start
    for path in glob.glob(os.path.join(copy, "*")):
        os.remove(path)
    return seconds


def stage_floors(seconds, log_at_end):
    """The floor of every stage: its inputs, its outputs, and the part of the run log's time
    in proportion to the log bytes written during the stage."""
    floors = dict.fromkeys(STAGES, 0.0)
    log_seconds = 0.0
    for path, spent in seconds.items():
        name = os.path.basename(path)
        if "%sout%s" % (os.sep, os.sep) not in path:
            floors[input_stage(path)] += spent
        elif name == LOG_NAME:
            log_seconds = spent
        elif output_stage(name):
            floors[output_stage(name)] += spent
    total_log = max(log_at_end.values()) if log_at_end else 0
    before = 0
    for stage in STAGES:
        at_end = log_at_end.get(stage, before)
        if total_log:
            floors[stage] += log_seconds * (at_end - before) / total_log
        before = at_end
    return floors


def stage_bytes(folder, log_at_end):
    """Bytes read and written by every stage (the run log's bytes by where the stage ended)."""
    moved = dict.fromkeys(STAGES, 0)
    for path in glob.glob(os.path.join(folder, "project", "*")) + \
            glob.glob(os.path.join(folder, "canvas", "*.sch")):
        moved[input_stage(path)] += os.path.getsize(path)
    for path in glob.glob(os.path.join(folder, "out", "*")):
        stage = output_stage(os.path.basename(path))
        if stage:
            moved[stage] += os.path.getsize(path)
    before = 0
    for stage in STAGES:
        at_end = log_at_end.get(stage, before)
        moved[stage] += at_end - before
        before = at_end
    return moved


def load():
    if not os.path.exists("/proc/loadavg"):
        return None
    return float(open("/proc/loadavg").read().split()[0])


def load_text(value):
    if value is None:
        return "unknown"
    cores = os.cpu_count() or 1
    verdict = "quiet" if value <= QUIET_LOAD_PER_CORE * cores else "LOADED machine"
    return "%.2f on %d cores, %s" % (value, cores, verdict)


def measure(binary, folder, runs, options=()):
    """Runs and floors of one size: medians, peak, per-stage figures, and the load around."""
    load_before = load()
    results = [run_once(binary, folder, options) for _ in range(runs)]
    # The floors are taken after the runs, on the outputs of the last one, three times each.
    durable = [floor_times(folder, durable=True) for _ in range(3)]
    plain = [floor_times(folder, durable=False) for _ in range(3)]
    load_after = load()
    log_at_end = results[-1][3]
    floors = [stage_floors(d, log_at_end) for d in durable]
    return {
        "wall": statistics.median(r[0] for r in results),
        "cpu": statistics.median(r[4] for r in results),
        "peak": max(r[1] for r in results),
        "stages": {s: statistics.median(r[2].get(s, 0.0) for r in results) for s in STAGES},
        "floor": statistics.median(sum(d.values()) for d in durable),
        "plain floor": statistics.median(sum(p.values()) for p in plain),
        "stage floors": {s: statistics.median(f[s] for f in floors) for s in STAGES},
        "stage bytes": stage_bytes(folder, log_at_end),
        "in": sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "project", "*"))),
        "out": sum(os.path.getsize(p) for p in glob.glob(os.path.join(folder, "out", "*"))),
        "runs": runs,
        "load": (load_before, load_after),
    }


def ratio(time_taken, floor):
    return time_taken / floor if floor > 0 else float("inf")


def print_size(name, r):
    lines, blocks = SIZES[name][:2]
    print()
    print("%s: %d report lines, %d blocks; %.0f MB in, %.0f MB out; median of %d runs" %
          (name, lines, blocks, r["in"] / 1e6, r["out"] / 1e6, r["runs"]))
    print("  load average before %s; after %s" % (load_text(r["load"][0]),
                                                 load_text(r["load"][1])))
    print("  total %.3f s   floor %.3f s   ratio %.2f   (floor without sync and rename %.3f s)" %
          (r["wall"], r["floor"], ratio(r["wall"], r["floor"]), r["plain floor"]))
    print("  peak memory %.0f MiB" % (r["peak"] / 1024))
    print("  %-22s %9s %9s %7s %10s" % ("stage", "time s", "floor s", "ratio", "bytes MB"))
    for stage in STAGES:
        spent = r["stages"][stage]
        floor = r["stage floors"][stage]
        print("  %-22s %9.3f %9.3f %7s %10.1f" %
              (stage, spent, floor, "%.1f" % ratio(spent, floor) if floor > 0.0005 else "-",
               r["stage bytes"][stage] / 1e6))
    print("  %-22s %9.3f %9.3f" % ("sum of stages", sum(r["stages"].values()),
                                   sum(r["stage floors"].values())))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=5, help="runs per size (at least 3)")
    parser.add_argument("--sizes", default="10k,100k,1m")
    parser.add_argument("--pdf-sizes", default="10k",
                        help="sizes also run with --pdf (empty: none)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.work = os.path.abspath(args.work)
    binary = os.path.join(args.build, "bom2eskd")
    simbench = os.path.join(args.build, "tools", "bench", "bom2eskd-similarity-bench")
    os.makedirs(args.work, exist_ok=True)
    sizes = [n for n in args.sizes.split(",") if n]
    pdf_sizes = [n for n in args.pdf_sizes.split(",") if n in sizes]
    runs = max(args.runs, 3)
    estimate = 60 + sum(SECONDS_TO_GENERATE[n] + (runs + 6) * SECONDS_PER_RUN[n] for n in sizes) + \
        sum(runs * 10 * SECONDS_PER_RUN[n] for n in pdf_sizes)
    print("load average at start: %s" % load_text(load()))
    print("this takes about %.0f minute(s) on a quiet 2-core machine (more when projects are "
          "generated the first time; about 2 GB of disk for 1m)" % max(1, estimate / 60),
          flush=True)

    results = {}
    for name in sizes:
        lines, blocks, distinct = SIZES[name]
        folder = generate(args.work, name, ["--lines", str(lines), "--blocks", str(blocks),
                                            "--distinct", str(distinct)])
        results[name] = measure(binary, folder, runs)
        if name in pdf_sizes:
            pdf = measure(binary, folder, runs, ["--pdf"])
            pdfs = glob.glob(os.path.join(folder, "out", "*.pdf"))
            pdf["files"] = len(pdfs)
            pdf["bytes"] = sum(os.path.getsize(p) for p in pdfs)
            results[name]["pdf"] = pdf
        print("%s done: median %.2f s" % (name, results[name]["wall"]), flush=True)

    for name in results:
        print_size(name, results[name])
    pdf_names = [n for n in results if "pdf" in results[n]]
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
        print("%-22s" % "  added / without" +
              "".join("%12.2f" % ((results[n]["pdf"]["wall"] - results[n]["wall"]) /
                                  results[n]["wall"]) for n in pdf_names))
        print("%-22s" % "processor s (median)" + "".join("%12.3f" % results[n]["pdf"]["cpu"]
                                                       for n in pdf_names))
        print("%-22s" % "  without --pdf" + "".join("%12.3f" % results[n]["cpu"]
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
    for name in RATIO_SIZES:
        if name in results:
            r = results[name]
            verdicts.append(("%s total at most %.0f times the floor" % (name, RATIO_LIMIT),
                             ratio(r["wall"], r["floor"]) <= RATIO_LIMIT,
                             "%.2f times" % ratio(r["wall"], r["floor"])))
    if "1m" in results:
        verdicts.append(("1m peak memory at most %d MiB" % PEAK_LIMIT_MIB,
                         results["1m"]["peak"] / 1024 <= PEAK_LIMIT_MIB,
                         "%.0f MiB" % (results["1m"]["peak"] / 1024)))
    for name in pdf_names:
        added = results[name]["pdf"]["wall"] - results[name]["wall"]
        verdicts.append(("%s --pdf adds at most the run without" % name,
                         added <= results[name]["wall"], "+%.2f s" % added))
    verdicts.append(("similarity on 20k items under 2 s", sim[20000] < SIMILARITY_LIMIT,
                     "%.3f s" % sim[20000]))
    for what, ok, figure in verdicts:
        print("  %-42s %-12s %s" % (what, figure, "met" if ok else "MISSED"))
    print("load average at end: %s" % load_text(load()))


if __name__ == "__main__":
    main()
