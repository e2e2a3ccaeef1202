"""The programs' command line, as a user and a desktop use it.

Without a display: --help and --version answer on standard output with 0;
an unknown option or a second file is refused in one line on standard error
with 2.

domivale FILE opens FILE as File > Open would: a relative FILE is made
absolute in the title, Save writes to it; the Open dialog then starts in the
file's folder, and a later run, started without FILE, starts its Open
dialog in the folder last chosen. What the runs remember (that folder, and
the dialog's own history) is written into domivale's configuration folder
alone. A FILE that cannot be opened says why and
leaves the empty listing.

--help and --version that cannot be written (standard output /dev/full)
say so on standard error and end with 1. -display names the display when
DISPLAY is unset. The windows' WM_CLASS names the programs, as their desktop
entries' StartupWMClass does.

clipdemo FILE opens the demo dialog at once and plays FILE (the folder it
runs in has no TARVO.AVI); Stop and Play work as ever; Quit returns to the
main window, and Run Demo! opens FILE again, to play on Play.

usage: command_line.py WORKDIR DOMIVALE CLIPDEMO SAMPLE MAKE_CLIP
"""

import os
import subprocess

from Xlib import Xatom

from clipdemo_seek import run_demo, shown_frame, wait_playing
from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

START_TITLE = "Domivale Sample"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def without_display(workdir, program):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    env["XDG_CONFIG_HOME"] = os.path.join(workdir, "config")
    name = os.path.basename(program)
    cases = [
        # (arguments, exit code, start of standard output, standard error lines)
        (["--help"], 0, "Usage: %s [OPTION...] [FILE]\n" % name, 0),
        (["--version"], 0, name + " ", 0),
        (["some.txt", "--help"], 0, "Usage: ", 0),
        (["--no-such-option"], 2, "", 1),
        (["first.txt", "second.txt"], 2, "", 1),
    ]
    for args, code, out, err_lines in cases:
        run = subprocess.run([program, *args], env=env, capture_output=True, text=True,
                             timeout=30, stdin=subprocess.DEVNULL)
        what = "%s %s" % (name, " ".join(args))
        if run.returncode != code or not run.stdout.startswith(out):
            raise Failure("%s: exit %d, output %r" % (what, run.returncode, run.stdout))
        lines = run.stderr.splitlines()
        if len(lines) != err_lines or (err_lines and not lines[0].startswith(name + ": ")):
            raise Failure("%s: standard error %r" % (what, run.stderr))
    run = subprocess.run([program, "--version"], env=env, capture_output=True, text=True,
                         timeout=30)
    lines = run.stdout.splitlines()
    if not lines[0].startswith(name + " 1.") or not lines[1].startswith("Copyright (C) ") \
            or not lines[2].startswith("License MIT: "):
        raise Failure("%s --version: %r" % (name, run.stdout))
    # An answer that cannot be written says so and fails.
    for option in ("--help", "--version"):
        with open("/dev/full", "w") as full:
            run = subprocess.run([program, option], env=env, stdout=full,
                                 stderr=subprocess.PIPE, text=True, timeout=30)
        if run.returncode != 1 or run.stderr != "%s: write error: No space left on device\n" \
                % name:
            raise Failure("%s %s >/dev/full: exit %d, %r"
                          % (name, option, run.returncode, run.stderr))


def wm_class(window):
    """(instance, class) of a top-level window, as a desktop matches it to
    the entry whose StartupWMClass names the class."""
    value = window.xwindow.get_full_property(window.server.display.intern_atom("WM_CLASS"),
                                             Xatom.STRING)
    parts = value.value.split(b"\0") if value is not None else []
    return tuple(part.decode() for part in parts[:2])


def display_option(workdir, domivale, sample):
    """-display names the display as DISPLAY would: domivale opens its FILE
    there with DISPLAY unset, and its window tells its class."""
    with XServer(workdir) as x, keep_screen_on_failure(x, workdir):
        env = x.environment()
        env.pop("DISPLAY")
        with open(os.path.join(workdir, "display-option.log"), "wb") as log:
            process = subprocess.Popen([domivale, "-display", x.name, sample], env=env,
                                       cwd=workdir, stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=log)
        try:
            main = x.wait_window(sample[:-len(".txt")])
            if wm_class(main) != ("domivale", "domivale"):
                raise Failure("domivale's WM_CLASS: %r" % (wm_class(main),))
            main.request_close()
            if process.wait(timeout=30) != 0:
                raise Failure("domivale -display did not end with 0")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


def open_with_dialog(x, main, name):
    """File > Open..., a name typed into its file-name field, Enter."""
    main.focus()
    x.key("alt+f", "o")
    dialog = x.wait_window("Open a File")
    dialog.focus()
    x.type(name)
    x.key("Return")
    x.wait_window_gone("Open a File")


def domivale_file(workdir, domivale, sample):
    folder = os.path.join(workdir, "listings")
    os.makedirs(folder)
    sample_bytes = read(sample)
    # Lines ending in CR LF read as well; Save writes them with LF alone,
    # which shows that Save wrote the file.
    homes = os.path.join(folder, "homes.txt")
    with open(homes, "wb") as f:
        f.write(sample_bytes.replace(b"\n", b"\r\n"))
    other = os.path.join(folder, "other homes.txt")
    with open(other, "wb") as f:
        f.write(sample_bytes)

    with XServer(workdir) as x, keep_screen_on_failure(x, workdir):
        with Program(x, domivale, workdir, ["listings/homes.txt"]) as program:
            opened = homes[:-len(".txt")]
            main = x.wait_window(opened)
            main.focus()
            x.key("alt+f", "s")  # Save: available after the Open
            wait_until("Save to write the opened file", lambda: read(homes) == sample_bytes)

            # The Open dialog starts in the current file's folder: a bare name is found there.
            open_with_dialog(x, main, "other homes.txt")
            wait_until("the other listing's title",
                       lambda: main.title() == other[:-len(".txt")])
            main.request_close()
            if program.wait_exit() != 0:
                raise Failure("domivale FILE did not end with 0")

        # A new run without FILE: the dialog starts where the last file was chosen.
        with Program(x, domivale, workdir) as program:
            main = x.wait_window(START_TITLE)
            open_with_dialog(x, main, "homes.txt")
            wait_until("the remembered folder's listing", lambda: main.title() == opened)
            main.request_close()
            program.wait_exit()

        # A file that cannot be opened: Open's own message, and the empty listing.
        with Program(x, domivale, workdir, ["--", "missing.txt"]) as program:
            box = x.wait_window("domivale")
            box.focus()
            x.key("Return")
            x.wait_window_gone("domivale")
            main = x.wait_window(START_TITLE)
            main.request_close()
            if program.wait_exit() != 0:
                raise Failure("domivale with a missing FILE did not end with 0")

        # What the runs remembered stays in domivale's own folder.
        config = x.environment()["XDG_CONFIG_HOME"]
        written = sorted(os.path.relpath(os.path.join(top, name), config)
                         for top, _, names in os.walk(config) for name in names)
        if written != ["domivale/QtProject.conf", "domivale/domivale.conf"]:
            raise Failure("domivale wrote %s" % written)


def clipdemo_file(workdir, clipdemo, make_clip):
    clips = os.path.join(workdir, "clips")
    os.makedirs(clips)
    subprocess.run([make_clip, "counter", "rle8", "40", "15", "10", "my clip.avi"],
                   cwd=clips, check=True, timeout=60)
    empty = os.path.join(workdir, "no clip here")
    os.makedirs(empty)
    with XServer(workdir) as x, keep_screen_on_failure(x, workdir), \
            Program(x, clipdemo, empty, [os.path.join(clips, "my clip.avi")]) as program:
        dialog = x.wait_window("Animation Demo")
        main = x.find_window("Kindral Control Sample")
        if main is None:
            raise Failure("the main window is not shown under the demo dialog")
        if wm_class(main) != ("clipdemo", "clipdemo"):
            raise Failure("clipdemo's WM_CLASS: %r" % (wm_class(main),))
        # At start it plays at once; the buttons then work as ever: Play does
        # nothing until Stop, and Stop, Play plays again.
        wait_playing(dialog)
        dialog.focus()
        x.key("Tab", "space")  # Stop
        stopped = shown_frame(dialog)
        x.key("shift+Tab", "space")  # Play
        wait_until("Play after Stop to play on", lambda: shown_frame(dialog) != stopped)
        wait_playing(dialog)
        x.key("Tab", "Tab", "Tab", "space")  # Quit
        x.wait_window_gone("Animation Demo")
        # Opened again from the menu, it waits for Play, then plays FILE.
        dialog = run_demo(x, main)
        dialog.focus()
        x.key("space")  # Play has the focus
        wait_playing(dialog)
        x.key("Tab", "Tab", "Tab", "space")  # Quit
        x.wait_window_gone("Animation Demo")
        main.focus()
        x.key("alt+o", "x")
        if program.wait_exit() != 0:
            raise Failure("clipdemo FILE did not end with 0 after Exit")


def scenario(workdir, args):
    domivale, clipdemo, sample, make_clip = args[0], args[1], os.path.abspath(args[2]), args[3]
    for program in (domivale, clipdemo):
        without_display(workdir, program)
    domivale_file(workdir, domivale, sample)
    display_option(workdir, domivale, sample)
    clipdemo_file(workdir, clipdemo, make_clip)


if __name__ == "__main__":
    run_scenario(scenario)
