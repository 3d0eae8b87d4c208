#!/usr/bin/env python3
"""Orlanvey side by side with the archivers people would pick instead.

Each tool writes one archive per corpus folder, as its users would.  Runs
are taken in turn (A B C ... A B C ...), and each figure is the median of
BENCH_RUNS runs (default 3).  Every archive is checked with `7zz t` before
its figures count.  The table goes to standard output and to
bench/results/, with a bar chart beside it.

Besides the other archivers:
  cp+sync              the floor for media: the folders copied with `cp -r`,
                       then `sync` (Orlanvey flushes its archives to disk
                       before the rename; the other archivers do not)
  orlanvey, no verify  without reading each archive back before the rename
  orlanvey, repeat     the same run again over the archives just made: once
                       with --skip-unchanged, once without
  floor                one process deflating each file of the four folders
                       at level 6 with the libdeflate build the engine links
                       (build/bench/deflate-floor), file by file: the CPU an
                       archiver must at least spend; "floor, Debian's shared
                       libdeflate" is the same with Debian's libdeflate.so
  orlanvey, level 10   the maximum level (libdeflate's slow levels), against
                       7-Zip -mx5 and -mx9
  orlanvey, store      every entry stored (-0)
  orlanvey, AES        every file encrypted with AES-256 (CPU over the plain run)

BENCH_GROUPS and BENCH_TOOLS (comma-separated names) run a part of the table,
for instance BENCH_GROUPS="four folders" BENCH_TOOLS="orlanvey,orlanvey, no
verify,floor" (a comma inside a tool's name is matched as written)."""
import datetime
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")
WORK = os.path.join(HERE, "work")
RESULTS = os.path.join(HERE, "results")
CLI = os.path.join(ROOT, "build", "bin", "orlanvey-cli")
FLOOR = os.path.join(ROOT, "build", "bench", "deflate-floor")
FLOOR_SHARED = os.path.join(ROOT, "build", "bench", "deflate-floor-shared")
FOLDERS = ["source", "docs", "libs", "pictures"]
GROUPS = {"four folders": FOLDERS, "big file": ["big"], "video": ["video"], "photos": ["photos"]}
MEDIA = ["video", "photos"]
# The repeat runs take the archives that the run just before them made.
REPEATS = {"orlanvey, repeat --skip-unchanged", "orlanvey, repeat"}
TOOLS = ["orlanvey", "orlanvey, repeat --skip-unchanged", "orlanvey, repeat", "orlanvey, no verify",
         "orlanvey, 1 core", "orlanvey, level 10", "orlanvey, store", "orlanvey, AES", "floor",
         "floor, Debian's shared libdeflate", "7-Zip", "7-Zip -mx9", "bsdtar", "Python zipfile", "cp+sync"]
PASSWORD_FILE = os.path.join(WORK, "password.txt")
# The floor is taken where the ratios against it are: the mixed corpus.
FLOOR_TOOLS = {"floor": FLOOR, "floor, Debian's shared libdeflate": FLOOR_SHARED}
FLOOR_GROUPS = {"four folders"}


def selected(names, variable):
    """The names the environment variable picks (all when it is unset), in
    table order; tool names may hold commas, so known names are matched."""
    wanted = os.environ.get(variable)
    if not wanted:
        return list(names)
    return [n for n in names if n in wanted.split(",") or (", " in n and n in wanted)]


def folder(name):
    return os.path.join(CORPUS, name)


def commands(tool, names, out):
    """The shell command a user of `tool` would type for these folders."""
    paths = " ".join(folder(n) for n in names)
    flags = {"orlanvey": "", "orlanvey, repeat": "", "orlanvey, repeat --skip-unchanged": "--skip-unchanged",
             "orlanvey, no verify": "--no-verify", "orlanvey, level 10": "--level 10", "orlanvey, store": "-0",
             "orlanvey, AES": "--password-file %s" % PASSWORD_FILE}
    if tool in flags:
        return "%s %s -o %s %s > /dev/null 2>&1" % (CLI, flags[tool], out, paths)
    if tool in FLOOR_TOOLS:
        return "%s %s > /dev/null" % (FLOOR_TOOLS[tool], paths)
    if tool == "orlanvey, 1 core":
        return "taskset -c 0 %s -o %s %s > /dev/null 2>&1" % (CLI, out, paths)
    if tool == "cp+sync":
        return "cp -r %s %s && sync" % (paths, out)
    parts = []
    for n in names:
        target = os.path.join(out, n + ".zip")
        if tool in ("7-Zip", "7-Zip -mx9"):
            level = "-mx9" if tool == "7-Zip -mx9" else "-mx5"
            parts.append("7zz a -tzip %s -mmt=on -bd %s %s > /dev/null" % (level, target, folder(n)))
        elif tool == "bsdtar":
            # -a picks the ZIP format from the archive name, as a user would.
            parts.append("bsdtar -a -cf %s -C %s %s" % (target, CORPUS, n))
        elif tool == "Python zipfile":
            parts.append("/usr/bin/python3 %s %s %s" % (os.path.join(HERE, "py_zip.py"), folder(n), target))
    return " && ".join(parts)


def timed(command):
    """Wall seconds, CPU seconds and peak resident memory (KiB) of a command."""
    # What the previous tool left unwritten is flushed first, so its write-back
    # does not land on the next tool's clock.
    subprocess.run(["sync"], check=True)
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%e %U %S %M", "sh", "-c", command], check=True)
        wall, user, system, rss = report.read().split()[-4:]
    return float(wall), float(user) + float(system), int(rss)


def archive_bytes_checked(out, tool):
    total = 0
    if tool in FLOOR_TOOLS:
        return 0
    if tool == "cp+sync":
        for base, _, files in os.walk(out):
            total += sum(os.path.getsize(os.path.join(base, f)) for f in files)
        return total
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        # The encrypted run's archives are checked with their password.
        password = ["-pbench password"] if tool == "orlanvey, AES" else []
        check = subprocess.run(["7zz", "t", "-bd"] + password + [path], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if check.returncode != 0:
            raise SystemExit("7zz t rejects %s" % path)
        total += os.path.getsize(path)
    return total


def reference_gzip():
    """libdeflate-gzip -6 on one tar of the same folders: the CPU floor."""
    tar = os.path.join(WORK, "corpus.tar")
    if not os.path.exists(tar):
        subprocess.run(["tar", "-cf", tar, "-C", CORPUS] + FOLDERS + ["big"], check=True)
    return timed("libdeflate-gzip -6 -c %s > /dev/null" % tar)


def main():
    runs = int(os.environ.get("BENCH_RUNS", "3"))
    tools = selected(TOOLS, "BENCH_TOOLS")
    groups = {g: GROUPS[g] for g in selected(GROUPS, "BENCH_GROUPS")}
    if not os.path.exists(FLOOR_SHARED):
        tools = [t for t in tools if t != "floor, Debian's shared libdeflate"]
    os.makedirs(WORK, exist_ok=True)
    with open(PASSWORD_FILE, "w") as f:
        f.write("bench password\n")
    figures = {(t, g): [] for t in tools for g in groups}
    out = os.path.join(WORK, "out")
    for run in range(runs):
        for group, names in groups.items():
            for tool in tools:
                if tool in FLOOR_TOOLS and group not in FLOOR_GROUPS:
                    continue
                if tool not in REPEATS:
                    shutil.rmtree(out, ignore_errors=True)
                    os.makedirs(out)
                wall, cpu, rss = timed(commands(tool, names, out))
                size = archive_bytes_checked(out, tool)
                figures[(tool, group)].append((wall, cpu, rss, size))
                # Every figure is kept as it is taken, so that a long run that
                # breaks off still leaves what it measured.
                with open(os.path.join(WORK, "figures.jsonl"), "a") as log:
                    log.write(json.dumps({"run": run + 1, "tool": tool, "group": group, "wall": wall, "cpu": cpu,
                                          "rss": rss, "bytes": size, "load": os.getloadavg()[0]}) + "\n")
                print("run %d %-34s %-12s %7.2f s wall %7.2f s CPU %6.0f MiB %12d bytes  (load %.1f)"
                      % (run + 1, tool, group, wall, cpu, rss / 1024, size, os.getloadavg()[0]),
                      file=sys.stderr, flush=True)
    shutil.rmtree(out, ignore_errors=True)
    if os.environ.get("BENCH_GROUPS") or os.environ.get("BENCH_TOOLS"):
        partial_table(tools, groups, figures, runs)
        return
    gz = [reference_gzip() for _ in range(runs)]

    def median(tool, group, i):
        return statistics.median(f[i] for f in figures[(tool, group)])

    rows = []
    for tool in tools:
        if tool in FLOOR_TOOLS:
            continue
        rows.append({
            "tool": tool,
            "wall": {g: median(tool, g, 0) for g in GROUPS},
            "cpu": sum(median(tool, g, 1) for g in GROUPS),
            "rss": max(median(tool, g, 2) for g in GROUPS) / 1024,
            "bytes": sum(median(tool, g, 3) for g in GROUPS),
        })
    for r in rows:
        r["wall4"] = r["wall"]["four folders"]
        r["wallbig"] = r["wall"]["big file"]
        r["wallmedia"] = sum(r["wall"][g] for g in MEDIA)
        r["wallall"] = sum(r["wall"].values())
    gz_cpu = statistics.median(g[1] for g in gz)
    by = {r["tool"]: r for r in rows}
    ours = by["orlanvey"]
    unverified = by["orlanvey, no verify"]
    floor = by["cp+sync"]
    cpus = len(os.sched_getaffinity(0))
    lines = ["# Orlanvey benchmark, %s" % datetime.date.today().isoformat(), "",
             "Machine: %d CPUs, load average %.1f at the end (the machine is shared). Corpus: %s (four folders), "
             "a %.1f GiB mixed file, and media: a %.1f GiB video of random bytes and %d photos of random bytes "
             "(%.1f GiB). Median of %d runs. CPU is user + system time of the whole run, every thread."
             % (cpus, os.getloadavg()[0], ", ".join(FOLDERS),
                os.path.getsize(os.path.join(folder("big"), "mixed.bin")) / 2**30,
                os.path.getsize(os.path.join(folder("video"), "clip.mp4")) / 2**30,
                len(os.listdir(folder("photos"))), folder_bytes(folder("photos")) / 2**30, runs), "",
             "| tool | wall, four folders (s) | wall, big file (s) | wall, video (s) | wall, photos (s) "
             "| CPU, all (s) | peak memory (MiB) | bytes written, all |",
             "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"]
    for r in rows:
        lines.append("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.0f | %d |"
                     % (r["tool"], r["wall4"], r["wallbig"], r["wall"]["video"], r["wall"]["photos"], r["cpu"],
                        r["rss"], r["bytes"]))
    lines.append("| libdeflate-gzip -6 on one tar (reference) | | | | | %.2f | | |" % gz_cpu)
    lines += [""] + floor_lines(tools, figures)
    one_core = by["orlanvey, 1 core"]
    speedup = ratio(one_core["wall4"] + one_core["wallbig"], ours["wall4"] + ours["wallbig"])
    checks = [
        ("wall time vs 7-Zip (four folders)", ratio(ours["wall4"], by["7-Zip"]["wall4"]), "<= 0.15"),
        ("wall time vs bsdtar (four folders)", ratio(ours["wall4"], by["bsdtar"]["wall4"]), "<= 0.30"),
        ("wall time vs Python zipfile (four folders)", ratio(ours["wall4"], by["Python zipfile"]["wall4"]), "<= 0.30"),
        ("archive bytes vs 7-Zip", ratio(ours["bytes"], by["7-Zip"]["bytes"]), "<= 1.00"),
        ("CPU time vs libdeflate-gzip -6 (four folders and big file)",
         ratio(median("orlanvey", "four folders", 1) + median("orlanvey", "big file", 1), gz_cpu), "<= 1.30"),
        ("speed-up from one core to all", speedup, ">= 1.80"),
        ("peak memory (MiB), every row of Orlanvey", max(by[t]["rss"] for t in by if t.startswith("orlanvey")), "<= 100"),
        ("CPU added by verification (whole corpus)", ratio(ours["cpu"], unverified["cpu"]) - 1, "<= 0.05"),
        ("wall time added by verification (whole corpus)", ratio(ours["wallall"], unverified["wallall"]) - 1, "<= 0.10"),
        ("repeat with --skip-unchanged vs first run (wall, whole corpus)",
         ratio(by["orlanvey, repeat --skip-unchanged"]["wallall"], ours["wallall"]), "<= 0.05"),
        ("stored path vs cp+sync: video", ratio(ours["wall"]["video"], floor["wall"]["video"]), "<= 1.20"),
        ("CPU added by AES-256 (whole corpus)", ratio(by["orlanvey, AES"]["cpu"], ours["cpu"]) - 1, "<= 0.10"),
        ("level 10 bytes vs 7-Zip -mx5", ratio(by["orlanvey, level 10"]["bytes"], by["7-Zip"]["bytes"]), "<= 1.00"),
        ("level 10 bytes vs 7-Zip -mx9", ratio(by["orlanvey, level 10"]["bytes"], by["7-Zip -mx9"]["bytes"]), "<= 1.00"),
        ("level 10 CPU vs level 6 (whole corpus)", ratio(by["orlanvey, level 10"]["cpu"], ours["cpu"]), "<= 12.0"),
        ("store (-0) vs cp+sync: four folders", ratio(by["orlanvey, store"]["wall4"], floor["wall4"]), "<= 1.50"),
        ("stored path vs cp+sync: photos", ratio(ours["wall"]["photos"], floor["wall"]["photos"]), "<= 1.20"),
    ] + floor_checks(figures)
    lines += ["", "| target | measured | wanted | met |", "| --- | ---: | ---: | --- |"]
    for name, value, wanted in checks:
        bound = float(wanted.split()[1])
        met = value <= bound if wanted.startswith("<=") else value >= bound
        lines.append("| %s | %.3f | %s | %s |" % (name, value, wanted, "yes" if met else "no"))
    table = "\n".join(lines) + "\n"
    print(table)
    os.makedirs(RESULTS, exist_ok=True)
    stamp = datetime.date.today().isoformat()
    with open(os.path.join(RESULTS, "bench-%s.md" % stamp), "w") as f:
        f.write(table)
    chart(rows, os.path.join(RESULTS, "bench-%s.png" % stamp), cpus)


def medians(figures, tool, group):
    """Median wall, CPU and peak memory (MiB) of a tool's runs on a group."""
    runs = figures.get((tool, group)) or []
    if not runs:
        return None
    return (statistics.median(f[0] for f in runs), statistics.median(f[1] for f in runs),
            statistics.median(f[2] for f in runs) / 1024)


def floor_checks(figures, group="four folders"):
    """Orlanvey's CPU against the floor, and what verification adds, on the
    mixed corpus, as the targets state them."""
    floor = medians(figures, "floor", group)
    ours = medians(figures, "orlanvey", group)
    unverified = medians(figures, "orlanvey, no verify", group)
    checks = []
    if floor and ours:
        checks.append(("CPU vs the floor (%s)" % group, ratio(ours[1], floor[1]), "<= 1.10"))
    if floor and unverified:
        checks.append(("CPU vs the floor, --no-verify (%s)" % group, ratio(unverified[1], floor[1]), "<= 1.05"))
    if ours and unverified:
        checks.append(("CPU added by verification (%s)" % group, ratio(ours[1], unverified[1]) - 1, "<= 0.05"))
        checks.append(("wall time added by verification (%s)" % group, ratio(ours[0], unverified[0]) - 1, "<= 0.10"))
    return checks


def floor_lines(tools, figures, group="four folders"):
    """The runs of the mixed corpus side by side, with their CPU against the
    floor (the libdeflate build the engine links) and against Debian's."""
    floor = medians(figures, "floor", group)
    shared = medians(figures, "floor, Debian's shared libdeflate", group)
    lines = ["Against the floor (%s): CPU seconds, user + system, median." % group, "",
             "| run | CPU (s) | wall (s) | peak memory (MiB) | against the floor | against Debian's shared floor |",
             "| --- | ---: | ---: | ---: | ---: | ---: |"]
    for tool in tools:
        m = medians(figures, tool, group)
        if m is None or tool in REPEATS or tool == "cp+sync":
            continue
        lines.append("| %s | %.2f | %.2f | %.0f | %s | %s |" % (
            tool, m[1], m[0], m[2], "%.2f" % ratio(m[1], floor[1]) if floor else "",
            "%.2f" % ratio(m[1], shared[1]) if shared else ""))
    return lines


def partial_table(tools, groups, figures, runs):
    """The medians of a part of the table (BENCH_GROUPS, BENCH_TOOLS)."""
    lines = ["# Orlanvey benchmark, part, %s" % datetime.date.today().isoformat(), "",
             "Machine: %d CPUs, load average %.1f at the end. Median of %d runs." %
             (len(os.sched_getaffinity(0)), os.getloadavg()[0], runs), "",
             "| tool | group | wall (s) | CPU (s) | peak memory (MiB) | bytes written |", "| --- | --- | ---: | ---: | ---: | ---: |"]
    for group in groups:
        for tool in tools:
            runs_of = figures.get((tool, group)) or []
            if not runs_of:
                continue
            m = medians(figures, tool, group)
            lines.append("| %s | %s | %.2f | %.2f | %.0f | %d |" % (tool, group, m[0], m[1], m[2],
                                                                    statistics.median(f[3] for f in runs_of)))
    if "four folders" in groups:
        lines += [""] + floor_lines(tools, figures)
        checks = floor_checks(figures)
        if checks:
            lines += ["", "| target | measured | wanted |", "| --- | ---: | --- |"]
            lines += ["| %s | %.3f | %s |" % c for c in checks]
    print("\n".join(lines))


def ratio(a, b):
    return a / b if b else math.nan


def folder_bytes(path):
    return sum(os.path.getsize(os.path.join(base, f)) for base, _, files in os.walk(path) for f in files)


def chart(rows, path, cpus):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is missing: no chart", file=sys.stderr)
        return
    fig, axes = plt.subplots(1, 3, figsize=(16, 5))
    names = [r["tool"] for r in rows]
    panels = [
        ([r["wall4"] + r["wallbig"] for r in rows], "wall time, four folders and big file (s)", "#e8912d"),
        ([r["wallmedia"] for r in rows], "wall time, media: video and photos (s)", "#5a9e4b"),
        ([r["bytes"] / 2**20 for r in rows], "bytes written, all (MiB)", "#3a6fb0"),
    ]
    for axis, (values, label, color) in zip(axes, panels):
        axis.barh(names, values, color=color)
        axis.set_xlabel(label)
        axis.invert_yaxis()
    for axis in axes[1:]:
        axis.set_yticklabels([])
    fig.suptitle("ZIP archivers on %d CPUs (lower is better)" % cpus)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


if __name__ == "__main__":
    main()
