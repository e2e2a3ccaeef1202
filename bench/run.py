#!/usr/bin/env python3
"""Runs every benchmark against its floor, in one run, and prints one table.

Each row is a kind of work measured beside its floor, repeated; the ratio
(ours / floor) is taken per repetition, and the table gives its median with
the smallest and largest of the repetitions. Usage:

    bench/run.py [--build DIR] [--repetitions N]

DIR is a Release build tree configured with -DBENCH=ON whose target
bench_programs is built (`make bench` does both).
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

FIRST_PAINT_EXIT = 77  # the code bench_first_paint ends a program with


def fail(text):
    sys.exit("bench: " + text)


class Row:
    """One line of the table: ours against the floor, per repetition."""

    def __init__(self, section, what, unit, ours, floor, floor_name):
        if not ours or len(ours) != len(floor):
            fail(f"{what}: {len(ours)} measurements against {len(floor)} of the floor")
        self.section = section
        self.what = what
        self.unit = unit
        self.ours = ours
        self.floor = floor
        self.floor_name = floor_name
        self.ratios = [o / f if f > 0 else float("inf") for o, f in zip(ours, floor)]


def figure(value, unit):
    if unit == "s":
        for scale, name in ((1, "s"), (1e-3, "ms"), (1e-6, "µs"), (1e-9, "ns")):
            if abs(value) >= scale or name == "ns":
                return f"{value / scale:.3g} {name}"
    if unit == "kB":
        return f"{value / 1024:.1f} MB" if value >= 10240 else f"{value:.0f} kB"
    if unit == "frames":
        return f"{value:.2g} frames"
    return f"{value:.3g} {unit}"


def print_table(rows):
    print("| work | ours | floor | ratio (median) | min | max | runs |")
    print("|---|---|---|---|---|---|---|")
    section = None
    for row in rows:
        if row.section != section:
            section = row.section
            print(f"| **{section}** | | | | | | |")
        print(
            f"| {row.what} | {figure(statistics.median(row.ours), row.unit)} "
            f"| {figure(statistics.median(row.floor), row.unit)} ({row.floor_name}) "
            f"| {statistics.median(row.ratios):.2f} | {min(row.ratios):.2f} "
            f"| {max(row.ratios):.2f} | {len(row.ratios)} |"
        )


# --- Processes -----------------------------------------------------------------


def private_runtime_dir():
    path = tempfile.mkdtemp(prefix="bench-xdg-")
    os.chmod(path, 0o700)
    return path


def base_environment(runtime_dir):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["XDG_RUNTIME_DIR"] = runtime_dir
    return env


def run_to_first_paint(program, cwd, env):
    """Wall time (s) and peak memory (kB) of a program up to its first paint."""
    start = time.perf_counter()
    child = subprocess.Popen(
        [program], cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    deadline = start + 30
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.perf_counter() > deadline:
            child.kill()
            child.wait()
            fail(f"{program} showed no painted window within 30 s")
        time.sleep(0.0005)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != FIRST_PAINT_EXIT:
        fail(f"{program} ended with {child.returncode} before painting a window")
    return wall, float(usage.ru_maxrss)


class XServer:
    """Xvfb on a free display (it reports the number through -displayfd)
    with a session bus of its own; stopped on every path."""

    def __enter__(self):
        self.processes = []
        read_end, write_end = os.pipe()
        try:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                 "-screen", "0", "1280x1024x24"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL))
            os.close(write_end)
            write_end = -1
            with os.fdopen(read_end, "r") as report:
                read_end = -1
                number = report.readline().strip()
            if not number.isdigit():
                fail("Xvfb did not report its display number")
            self.display = ":" + number
            bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                text=True)
            self.processes.append(bus)
            self.bus = bus.stdout.readline().strip()
            if not self.bus:
                fail("dbus-daemon did not report its address")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            for fd in (read_end, write_end):
                if fd >= 0:
                    os.close(fd)
        return self

    def environment(self, env):
        env = dict(env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = self.display
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def __exit__(self, *_):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


STEP_NAMES = ["startup", "listing", "houselist", "clips", "memory", "timing"]

STARTUP_FLOOR = "bench_floor_main_window"
STARTUP_BARE = "bench_floor_window"
STARTUP_PROGRAMS = [STARTUP_FLOOR, STARTUP_BARE, "domivale", "clipdemo"]


def measure_startup(bin_dir, build, env, where, repetitions):
    """Start-up rows on one platform; each repetition starts every program
    once, in turn, so that the floors and the programs share the machine's
    moods alike."""
    env = dict(env)
    env["QT_PLUGIN_PATH"] = os.path.join(build, "bench-plugins")
    env["QT_QPA_GENERIC_PLUGINS"] = "benchfirstpaint"
    wall = {p: [] for p in STARTUP_PROGRAMS}
    peak = {p: [] for p in STARTUP_PROGRAMS}
    for p in STARTUP_PROGRAMS:  # once each before measuring: caches warm
        run_to_first_paint(os.path.join(bin_dir, p), bin_dir, env)
    for _ in range(repetitions):
        for p in STARTUP_PROGRAMS:
            w, m = run_to_first_paint(os.path.join(bin_dir, p), bin_dir, env)
            wall[p].append(w)
            peak[p].append(m)
    section = f"Start-up to the first painted and flushed window, {where}"
    floor = "main window, 4 menus, 7 SVG tools, 2-part status bar"
    bare = "bare 500 × 400 widget"
    rows = []
    for p in ("domivale", "clipdemo"):
        rows.append(Row(section, f"{p}: wall time", "s", wall[p], wall[STARTUP_FLOOR], floor))
        rows.append(Row(section, f"{p}: peak memory", "kB", peak[p], peak[STARTUP_FLOOR], floor))
    for p in ("domivale", "clipdemo"):
        rows.append(Row(section, f"{p}: wall time, against the bare widget", "s", wall[p],
                        wall[STARTUP_BARE], bare))
    return rows


# --- Google Benchmark programs -------------------------------------------------

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run_google_benchmark(program, repetitions, min_time, env):
    """{name: [(seconds per iteration, its record), ...]}, one per repetition."""
    out = subprocess.run(
        [program, f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true",
         f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
    )
    if out.returncode != 0:
        fail(f"{program} failed:\n{out.stderr}")
    results = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            fail(f"{program}: {b['name']}: {b.get('error_message')}")
        # CPU time (of the whole process for the clips, whose pictures Qt
        # may blit on threads of its own): steadier on a busy machine than
        # the wall clock.
        seconds = b["cpu_time"] * UNIT_SECONDS[b["time_unit"]]
        name = b["run_name"].replace("/process_time", "")
        results.setdefault(name, []).append((seconds, b))
    return results


def times(results, name):
    if name not in results:
        fail(f"no results for {name}")
    return [t for t, _ in results[name]]


def measure_listing(bin_dir, env, repetitions):
    r = run_google_benchmark(os.path.join(bin_dir, "bench_listing"), repetitions, 0.2, env)
    floor = times(r, "BM_ListingFloorScan")
    parse, compose = times(r, "BM_ListingParse"), times(r, "BM_ListingCompose")
    section = "Listing file: 16 cities, 256 houses, every field full"
    scan = "byte scan for lines and commas"
    return [
        Row(section, "parse (ParseListing)", "s", parse, floor, scan),
        Row(section, "compose (GetDataBufferAndSize)", "s", compose, floor, scan),
        Row(section, "parse and compose", "s", [p + c for p, c in zip(parse, compose)],
            [2 * f for f in floor], "two scans"),
    ]


COLUMNS = ["address", "city", "price", "bedrooms", "bathrooms"]


def measure_house_list(bin_dir, env, repetitions):
    r = run_google_benchmark(os.path.join(bin_dir, "bench_house_list"), repetitions, 0.2, env)
    section = "House list: a city of 256 houses, with the paint of the rows in view"
    rows = [Row(section, "fill (LV_FillForCity)", "s", times(r, "BM_HouseListFill"),
                times(r, "BM_HouseListFloorFill"), "same view, fixed texts")]
    for i, column in enumerate(COLUMNS):
        rows.append(Row(section, f"sort by {column}", "s", times(r, f"BM_HouseListSort/{i}"),
                        times(r, "BM_HouseListFloorSort"), "same view, tags reversed"))
    return rows


# --- Clips ---------------------------------------------------------------------


PRESENT_CASES = [
    # what, our benchmark, the floors' clip number in bench_clips
    ("uncompressed", "BM_ClipPresentRaw", 0),
    ("RLE8", "BM_ClipPresentRle8", 1),
    ("RLE8, transparent (as clipdemo)", "BM_ClipPresentRle8Transparent", 1),
    ("Cinepak", "BM_ClipPresentCinepak", 2),
    ("MPEG-4, 2 B-frames between the others", "BM_ClipPresentMpeg4", 3),
]


def per_frame(results, name):
    frames = int(results[name][0][1]["frames"])
    return [t / frames for t in times(results, name)]


def measure_clips(bin_dir, clip_dir, env, repetitions):
    r = run_google_benchmark(os.path.join(bin_dir, "bench_clips"), repetitions, 0.3, env)
    section = "Clips, 640 × 480: decode and present every frame (per frame)"
    rows = []
    for what, name, clip in PRESENT_CASES:
        ours = per_frame(r, name)
        rows.append(Row(section, f"{what}, against (a) the bare decode", "s", ours,
                        per_frame(r, f"BM_ClipFloorDecode/{clip}"), "FFmpeg decoding, one thread"))
        rows.append(Row(section, f"{what}, against (b) decode and convert to 32-bit", "s", ours,
                        per_frame(r, f"BM_ClipFloorConvert/{clip}"),
                        "the same, each frame converted whole"))
    rows.append(Row("Clips: the worst frame to reach, a key frame every 300 frames",
                    "seek, decode, show and paint", "s", times(r, "BM_ClipSeek"),
                    times(r, "BM_ClipSeekFloor"), "FFmpeg decoding one key-frame interval"))
    return rows


def parse_fields(line):
    return {k: float(v) for k, v in re.findall(r"(\w+)=(-?[0-9.]+)", line)}


def run_line(argv, env):
    out = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True)
    if out.returncode != 0:
        fail(f"{' '.join(argv)} failed:\n{out.stderr}")
    return parse_fields(out.stdout)


def measure_memory(bin_dir, clip_dir, env, repetitions):
    program = os.path.join(bin_dir, "bench_clip_memory")
    long_growth, short_growth = [], []
    for _ in range(repetitions):
        for clip, into in (("long-rle8.avi", long_growth), ("short-rle8.avi", short_growth)):
            f = run_line([program, os.path.join(clip_dir, clip)], env)
            into.append((f["peak_kb"] - f["start_kb"]) * 1024 / f["frame_bytes"])
    return [Row("Clips: memory while playing 10 000 frames (320 × 240)",
                "peak above the first frame shown", "frames", long_growth, short_growth,
                "the same, 100 frames")]


def measure_timing(bin_dir, clip_dir, env):
    """One play of 3000 frames at 30 fps on an X server; absolute figures,
    set against the goals."""
    f = run_line([os.path.join(bin_dir, "bench_clip_timing"),
                  os.path.join(clip_dir, "timing-rle8.avi")], env)
    if f["shown"] < f["frames"]:
        print(f"bench: note: {f['frames'] - f['shown']:.0f} of {f['frames']:.0f} frames "
              "never shown", file=sys.stderr)
    section = (f"Playback on an X server: {f['frames']:.0f} frames of 640 × 480 RLE8 at 30 fps, "
               "lateness until visible (ratio against the goal)")
    return [
        Row(section, "median", "s", [f["median_us"] * 1e-6], [1e-3], "goal"),
        Row(section, "99th percentile", "s", [f["p99_us"] * 1e-6], [2e-3], "goal"),
        Row(section, "worst frame", "s", [f["max_us"] * 1e-6], [1 / 30],
            "one frame's slot"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"))
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--only", default="",
                        help="comma-separated steps to run: " + ", ".join(STEP_NAMES))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    bin_dir = os.path.join(build, "bin")
    reps = max(args.repetitions, 1)
    if not os.path.exists(os.path.join(bin_dir, "bench_clips")):
        fail(f"no benchmarks in {bin_dir}: build the target bench_programs with -DBENCH=ON")

    clip_dir = os.path.join(build, "bench-clips")
    subprocess.run([os.path.join(bin_dir, "make_bench_clips"), clip_dir], check=True)
    runtime_dir = private_runtime_dir()
    env = base_environment(runtime_dir)
    env["BENCH_CLIP_DIR"] = clip_dir

    load = os.getloadavg()[0]
    began = time.time()
    rows = []
    with XServer() as x:
        x_env = x.environment(env)
        steps = [
            ("startup", lambda: measure_startup(bin_dir, build, env, "offscreen", 2 * reps)
             + measure_startup(bin_dir, build, x_env, "on an X server", 2 * reps)),
            ("listing", lambda: measure_listing(bin_dir, env, reps)),
            ("houselist", lambda: measure_house_list(bin_dir, env, reps)),
            ("clips", lambda: measure_clips(bin_dir, clip_dir, env, reps)),
            ("memory", lambda: measure_memory(bin_dir, clip_dir, env, min(reps, 2))),
            ("timing", lambda: measure_timing(bin_dir, clip_dir, x_env)),
        ]
        only = [n for n in args.only.split(",") if n]
        for name, step in steps:
            if only and name not in only:
                continue
            print(f"bench: {name} ...", file=sys.stderr, flush=True)
            rows += step()
    print()
    print(f"{os.cpu_count()} CPUs, load average {load:.2f} at the start; "
          f"{time.time() - began:.0f} s of measuring. Ratio = ours / floor; "
          "each repetition measures both.")
    print()
    print_table(rows)


if __name__ == "__main__":
    main()
