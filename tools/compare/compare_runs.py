#!/usr/bin/env python3
"""Runs two bom2eskd binaries on every case written by gen_projects.py and compares the runs.

For each case both programs start in the case's run/ folder with its arguments and
environment, each on a fresh copy of the case's output folder; compared are the exit
status, standard output, standard error and every file of out/ (names and bytes), the
program's own folder shown as <BIN> in all of them (the canvases installed beside a program
are named in its log) and the moment a PDF was made as <TIME>. Prints each difference and a summary; exit status 1
on any difference, 0 when the runs are identical.

With --work-wine the work program is the Windows build, run under Wine (in the environment's
WINEPREFIX): its documents, lists and PDFs are compared as they are, while its console output
and run log, which Windows writes in the system code page (Windows-1251) with CR LF and with
paths on Wine's drive Z:, are first put into the Linux form (UTF-8, LF, the Linux paths). On
the console the Windows program shows every path with backslashes, also those it was given
with slashes: there, and only there, a backslash and a slash count as the same on both sides.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys


# The moment a PDF was made, in its info dictionary and its XMP metadata.
PDF_TIMES = re.compile(rb"D:\d{14}Z|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")
# A path on Wine's drive Z: (the Linux root), up to a quote or the end of its line.
WINE_PATH = re.compile(r'Z:([\\/][^\n"]*)')


def linux_form(text):
    """Console output or a run log as the Windows program writes it, in the Linux program's form."""
    text = text.decode("cp1251", errors="replace").replace("\r\n", "\n")
    return WINE_PATH.sub(lambda m: m.group(1).replace("\\", "/"), text).encode("utf-8")


def run_once(binary, case, case_info, out_existed, wine=False, wine_compared=False):
    out = os.path.join(case, "out")
    if os.path.exists(out):
        shutil.rmtree(out)
    if out_existed:
        os.makedirs(out)
    env = dict(os.environ)
    env.pop("BOM2ESKD_FAIL_WRITE", None)
    env.pop("BOM2ESKD_STAGE_TIMES", None)
    env.update(case_info["env"])
    try:
        command = (["wine", binary] if wine else [binary]) + case_info["args"]
        completed = subprocess.run(command, cwd=os.path.join(case, "run"),
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   timeout=120)
        status = completed.returncode
        stdout, stderr = completed.stdout, completed.stderr
    except subprocess.TimeoutExpired:
        status, stdout, stderr = "timeout", b"", b""
    if wine:
        stdout, stderr = linux_form(stdout), linux_form(stderr)
    if wine_compared:
        stdout, stderr = stdout.replace(b"\\", b"/"), stderr.replace(b"\\", b"/")
    program_dir = os.path.dirname(os.path.abspath(binary)).encode()
    stdout = stdout.replace(program_dir, b"<BIN>")
    stderr = stderr.replace(program_dir, b"<BIN>")
    files = {}
    if os.path.isdir(out):
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
            if wine and name.endswith(".log"):
                files[name] = linux_form(files[name])
            files[name] = files[name].replace(program_dir, b"<BIN>")
            if name.endswith(".pdf"):
                files[name] = PDF_TIMES.sub(b"<TIME>", files[name])
    return {"status": status, "stdout": stdout, "stderr": stderr, "files": files}


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def compare_case(base, work, case, pdf, work_wine=False):
    with open(os.path.join(case, "case.json"), encoding="utf-8") as f:
        case_info = json.load(f)
    if pdf and "--pdf" not in case_info["args"]:
        case_info["args"].insert(0, "--pdf")
    out_existed = os.path.isdir(os.path.join(case, "out"))
    before = run_once(base, case, case_info, out_existed, False, work_wine)
    after = run_once(work, case, case_info, out_existed, work_wine, work_wine)
    differences = []
    for key in ("status", "stdout", "stderr"):
        if before[key] != after[key]:
            differences.append("%s: %r != %r" % (key, before[key], after[key]))
    names = sorted(set(before["files"]) | set(after["files"]))
    for name in names:
        a = before["files"].get(name)
        b = after["files"].get(name)
        if a is None or b is None:
            differences.append("file %s only in the %s run" % (name, "base" if b is None else "work"))
        elif a != b:
            at = first_difference(a, b)
            differences.append("file %s differs at byte %d: %r != %r" %
                               (name, at, a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40]))
    return {"case": os.path.basename(case), "differences": differences,
            "files": len(names), "bytes": sum(len(v) for v in before["files"].values()),
            "status": before["status"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base", help="the program built from the base revision")
    parser.add_argument("work", help="the program built from the working tree")
    parser.add_argument("cases", help="the folder gen_projects.py wrote")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--pdf", action="store_true",
                        help="run every case with --pdf (the cases give it to a few)")
    parser.add_argument("--work-wine", action="store_true",
                        help="the work program is a Windows program: run it under Wine")
    options = parser.parse_args()
    options.base = os.path.abspath(options.base)
    options.work = os.path.abspath(options.work)
    cases = sorted(os.path.join(options.cases, name) for name in os.listdir(options.cases)
                   if os.path.isfile(os.path.join(options.cases, name, "case.json")))
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda case: compare_case(options.base, options.work, case,
                                                          options.pdf, options.work_wine),
                                cases))
    differing = [r for r in results if r["differences"]]
    for result in differing:
        print("DIFFERENT %s" % result["case"])
        for line in result["differences"]:
            print("  " + line[:600])
    statuses = {}
    for result in results:
        statuses[result["status"]] = statuses.get(result["status"], 0) + 1
    print("compared %d runs: %d output files (%d bytes), exit statuses %s; %d differ" % (
        len(results), sum(r["files"] for r in results), sum(r["bytes"] for r in results),
        ", ".join("%s: %d" % (k, v) for k, v in sorted(statuses.items(), key=str)),
        len(differing)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
