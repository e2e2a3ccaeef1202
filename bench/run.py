#!/usr/bin/env python3
"""Runs every benchmark against its floor, in one run, and prints one table.

Each row is a kind of work measured beside its floor, repeated; the ratio
(ours / floor) is taken per repetition, and the table gives its median with
the smallest and largest of the repetitions. Usage:

    bench/run.py [--build DIR] [--repetitions N] [--only STEP,...]

DIR is a Release build tree configured with -DBENCH=ON whose target
bench_programs is built (`make bench` does both). The playback rows need
ffplay and xdotool (scripts/install-deps installs both).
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
        self.ratios = [o / f if f > 0 else (1.0 if o == 0 else float("inf"))
                       for o, f in zip(ours, floor)]


def figure(value, unit):
    if unit == "s":
        for scale, name in ((1, "s"), (1e-3, "ms"), (1e-6, "µs"), (1e-9, "ns")):
            if abs(value) >= scale or name == "ns":
                return f"{value / scale:.3g} {name}"
    if unit == "kB":
        return f"{value / 1024:.1f} MB" if value >= 10240 else f"{value:.0f} kB"
    if unit == "frames":
        return f"{value:.2g} frames"
    if unit == "count":
        return f"{value:.0f}"
    if unit == "s/s":
        return f"{value:.2f} s/s"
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
                 "-screen", "0", "1920x1200x24"],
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


STEP_NAMES = ["startup", "listing", "houselist", "clips", "memory", "timing", "play",
              "firstpicture", "seek"]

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
        # clipdemo's row that counts is its start to the first picture of a
        # clip, beside ffplay's: these stay as a reference.
        mark = " (reference)" if p == "clipdemo" else ""
        rows.append(Row(section, f"{p}: wall time{mark}", "s", wall[p], wall[STARTUP_FLOOR],
                        floor))
        rows.append(Row(section, f"{p}: peak memory{mark}", "kB", peak[p],
                        peak[STARTUP_FLOOR], floor))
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
                        times(r, f"BM_HouseListFloorSort/{i}"),
                        "the same keys sorted in a plain array, the rows in view repainted"))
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
# Large clips as clipdemo shows them: the middle 437 × 152 of the picture.
DEMO_PRESENT_CASES = [
    ("H.264 1920 × 1080, B-frames, in the demo's control", "BM_ClipPresentH264Demo", 4),
    ("HuffYUV 1920 × 1080, in the demo's control", "BM_ClipPresentHuffyuvDemo", 5),
]


def per_frame(results, name):
    frames = int(results[name][0][1]["frames"])
    return [t / frames for t in times(results, name)]


def measure_clips(bin_dir, clip_dir, env, repetitions):
    r = run_google_benchmark(os.path.join(bin_dir, "bench_clips"), repetitions, 0.3, env)
    section = "Clips, 640 × 480 unless said: decode and present every frame (per frame)"
    rows = []
    for what, name, clip in PRESENT_CASES:
        ours = per_frame(r, name)
        rows.append(Row(section, f"{what}, against (a) the bare decode", "s", ours,
                        per_frame(r, f"BM_ClipFloorDecode/{clip}"), "FFmpeg decoding, one thread"))
        rows.append(Row(section, f"{what}, against (b) decode and convert to 32-bit", "s", ours,
                        per_frame(r, f"BM_ClipFloorConvert/{clip}"),
                        "the same, each frame converted whole"))
    for what, name, clip in DEMO_PRESENT_CASES:
        rows.append(Row(section, f"{what}, against (a) the bare decode", "s", per_frame(r, name),
                        per_frame(r, f"BM_ClipFloorDecode/{clip}"), "FFmpeg decoding, one thread"))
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
            if f["last_shown"] != f["frames"] - 1:
                print(f"bench: note: {clip}: the play ended on frame {f['last_shown']:.0f}, "
                      f"not on its last ({f['frames'] - 1:.0f})", file=sys.stderr)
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
               "lateness until visible (ratio against the goal; a reference: RLE8 decodes in "
               "microseconds and the benchmark delivers the timer events itself)")
    return [
        Row(section, "median", "s", [f["median_us"] * 1e-6], [1e-3], "goal"),
        Row(section, "99th percentile", "s", [f["p99_us"] * 1e-6], [2e-3], "goal"),
        Row(section, "worst frame", "s", [f["max_us"] * 1e-6], [1 / 30],
            "one frame's slot"),
    ]


# --- Playback as users see it: clipdemo beside ffplay, read from the screen -----

USER_FRAMES = 180  # 6 s at 30 a second (bench/CMakeLists.txt)
USER_RATE = 30
USER_CODECS = [("h264", "H.264, 2 B-frames"), ("mpeg4", "MPEG-4, 2 B-frames"),
               ("mjpeg", "Motion JPEG"), ("huffyuv", "HuffYUV")]
USER_SIZES = [(720, "1280 × 720"), (1080, "1920 × 1080")]
PEER = "ffplay"


def peer_environment(env):
    env = dict(env)
    env["SDL_RENDER_DRIVER"] = "software"
    env["SDL_AUDIODRIVER"] = "dummy"
    env["SDL_VIDEODRIVER"] = "x11"
    return env


def screen_play(bin_dir, clip_dir, env, program, clip, first_only, hold_file=None):
    """Plays `clip` in clipdemo or ffplay and reads the frames from the
    screen: (fields, {frame: seconds it was first seen}, hold lines)."""
    watcher = os.path.join(bin_dir, "bench_screen_play")
    seconds = USER_FRAMES / USER_RATE + 3
    head = ["first"] if first_only else []
    if program == "clipdemo":
        env = dict(env)
        if hold_file is not None:
            if os.path.exists(hold_file):
                os.unlink(hold_file)
            env["QT_QPA_GENERIC_PLUGINS"] = "benchhold"
            env["BENCH_HOLD_FILE"] = hold_file
        argv = [watcher, "clipdemo", "Animation Demo", str(USER_FRAMES), str(seconds), *head,
                "--", os.path.join(bin_dir, "clipdemo"), clip]
    else:
        env = peer_environment(env)
        argv = [watcher, "ffplay", clip, str(USER_FRAMES), str(seconds), *head, "--", "ffplay",
                "-an", "-loglevel", "quiet", clip]
    for attempt in range(2):  # once more after a failure: the machine may be swamped
        try:
            out = subprocess.run(argv, cwd=clip_dir, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, timeout=90)
        except subprocess.TimeoutExpired:
            out = None
        if out is not None and out.returncode == 0:
            break
        print(f"bench: note: {program} {clip}: attempt {attempt + 1} failed"
              + (f": {out.stderr.strip()}" if out is not None else " (timed out)"),
              file=sys.stderr)
    else:
        fail(f"{program} {clip}: no frame seen on the screen")
    fields = parse_fields(out.stdout)
    seen = {}
    match = re.search(r"seen=(\S*)", out.stdout)
    for item in (match.group(1).split(",") if match and match.group(1) else []):
        n, t = item.split("@")
        seen[int(n)] = int(t) * 1e-6
    holds = None if hold_file is None else []
    if hold_file is not None and os.path.exists(hold_file):
        with open(hold_file) as f:
            holds = [tuple(int(v) * 1e-6 for v in line.split()) for line in f if line.strip()]
        os.unlink(hold_file)
    return fields, seen, holds


def play_figures(fields, seen, holds):
    """Frames late by a slot or more or never shown, the 99th percentile of
    lateness of the frames shown, CPU seconds per second of play, and the
    interface thread's longest hold during play (None without a record)."""
    slot = 1 / USER_RATE
    if not seen:
        fail("no frame seen")
    # Deadlines from the best start: the program's least late frame is on time.
    start = min(t - n * slot for n, t in seen.items())
    lateness = sorted(seen[n] - (start + n * slot) for n in seen)
    late = sum(1 for v in lateness if v >= slot) + (USER_FRAMES - len(seen))
    p99 = lateness[min(len(lateness) - 1, int(0.99 * (len(lateness) - 1) + 0.5))]
    first, last = min(seen.values()), max(seen.values())
    cpu = (fields["cpu_last_s"] - fields["cpu_first_s"]) / max(last - first, 1e-3)
    # Holds that began once the first frame showed (opening the clip is not play).
    during = [h for t, h in holds or [] if t - h >= first and t <= last + 0.1]
    # No probe waited 1 ms or more: the plugin notes none shorter.
    return late, p99, cpu, (max(during, default=1e-3) if holds is not None else None)


def measure_play(bin_dir, clip_dir, env, runtime_dir):
    rows = []
    hold_file = os.path.join(runtime_dir, "hold.txt")
    env = dict(env)
    env["QT_PLUGIN_PATH"] = os.path.join(os.path.dirname(bin_dir), "bench-plugins")
    for size, size_name in USER_SIZES:
        for codec, codec_name in USER_CODECS:
            clip = f"{codec}-{size}p.avi"
            ours = play_figures(*screen_play(bin_dir, clip_dir, env, "clipdemo", clip, False,
                                             hold_file))
            peer = play_figures(*screen_play(bin_dir, clip_dir, env, PEER, clip, False))
            section = (f"Playback on an X server, {codec_name}, {size_name} at 30 fps, "
                       f"{USER_FRAMES} frames, read from the screen: clipdemo beside {PEER}")
            peer_name = f"{PEER} -an, software rendering"
            rows.append(Row(section, "frames late by a slot or more, or never shown", "count",
                            [ours[0]], [peer[0]], peer_name))
            rows.append(Row(section, "lateness of the frames shown, 99th percentile", "s",
                            [ours[1]], [peer[1]], peer_name))
            rows.append(Row(section, "CPU time per second of play", "s/s", [ours[2]], [peer[2]],
                            peer_name))
            if ours[3] is not None:
                rows.append(Row(section, "interface thread's longest hold", "s", [ours[3]],
                                [1 / USER_RATE], "one frame's slot"))
    return rows


def measure_first_picture(bin_dir, clip_dir, env, repetitions):
    """From the start of the process to the clip's first picture on the
    screen: `clipdemo FILE` (Play clicked as soon as its dialog shows) and
    the peer, started in turn."""
    clip = "h264-1080p.avi"
    ours, peer = [], []
    for _ in range(repetitions):
        for program, into in (("clipdemo", ours), (PEER, peer)):
            fields, seen, _ = screen_play(bin_dir, clip_dir, env, program, clip, True)
            into.append(min(seen.values()) - fields["started"] * 1e-6)
    return [Row("Start to the first picture on the screen: H.264 1920 × 1080",
                "clipdemo FILE (Play clicked once its dialog shows)", "s", ours, peer,
                f"{PEER} FILE")]


SEEK_FRAME = 119  # the last frame of the key-frame interval from frame 60


def wall_time(argv, cwd, env):
    start = time.perf_counter()
    out = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        fail(f"{' '.join(argv)} failed:\n{out.stderr}")
    return time.perf_counter() - start


def measure_seek(bin_dir, clip_dir, env, repetitions):
    """A seek to the last frame of a key-frame interval, each as a process:
    the animation control showing it beside the ffmpeg program's exact seek
    (it decodes from the key frame before and keeps the frame at the time
    asked), on one thread and on its default threads."""
    clip = "h264-1080p.avi"
    at = f"{(SEEK_FRAME - 0.5) / USER_RATE:.4f}"  # frame 119 is the first at or after
    ours, one, default = [], [], []
    ffmpeg = ["ffmpeg", "-nostdin", "-v", "error"]
    tail = ["-ss", at, "-i", clip, "-frames:v", "1", "-f", "null", "-"]
    for _ in range(repetitions):
        ours.append(wall_time([os.path.join(bin_dir, "bench_clip_seek"), clip, str(SEEK_FRAME)],
                              clip_dir, env))
        one.append(wall_time(ffmpeg + ["-threads", "1"] + tail, clip_dir, env))
        default.append(wall_time(ffmpeg + tail, clip_dir, env))
    section = (f"Seek to frame {SEEK_FRAME} of H.264 1920 × 1080 (the last before a key "
               "frame, 60 frames from the one before), each a process")
    return [
        Row(section, "the control shows it (bench_clip_seek)", "s", ours, one,
            "ffmpeg -threads 1 -ss (exact)"),
        Row(section, "the control shows it, against FFmpeg's default threads", "s", ours,
            default, "ffmpeg -ss (exact)"),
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
            ("play", lambda: measure_play(bin_dir, clip_dir, x_env, runtime_dir)),
            ("firstpicture", lambda: measure_first_picture(bin_dir, clip_dir, x_env, reps)),
            ("seek", lambda: measure_seek(bin_dir, clip_dir, env, min(reps, 3))),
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
