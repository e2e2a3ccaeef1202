"""The programs' command line, as a user and a desktop use it.

Without a display: --help and --version answer on standard output with 0;
an unknown option or a second file is refused in one line on standard error
with 2.

domivale FILE opens FILE as File > Open would: a relative FILE is made
absolute in the title, Save writes to it; the Open dialog then starts in the
file's folder, and a later run, started without FILE, starts its Open
dialog in the folder last chosen. A FILE that cannot be opened says why and
leaves the empty listing.

clipdemo FILE opens the demo dialog at once on FILE (the folder it runs in
has no TARVO.AVI); Quit returns to the main window, and Run Demo! plays FILE
again.

usage: command_line.py WORKDIR DOMIVALE CLIPDEMO SAMPLE MAKE_CLIP
"""

import os
import subprocess

from clipdemo_seek import shown_frame, wait_playing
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
    if len(run.stdout.splitlines()) != 1:
        raise Failure("%s --version: %r" % (name, run.stdout))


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
        for opening in ("at start", "from Run Demo!"):
            if shown_frame(dialog) is not None:
                raise Failure("the control shows a clip before Play (%s)" % opening)
            dialog.focus()
            x.key("space")  # Play has the focus
            wait_playing(dialog)
            x.key("Tab", "Tab", "Tab", "space")  # Quit
            x.wait_window_gone("Animation Demo")
            if opening == "at start":
                main.focus()
                x.key("alt+o", "r")
                dialog = x.wait_window("Animation Demo")
        main.focus()
        x.key("alt+o", "x")
        if program.wait_exit() != 0:
            raise Failure("clipdemo FILE did not end with 0 after Exit")


def scenario(workdir, args):
    domivale, clipdemo, sample, make_clip = args[0], args[1], os.path.abspath(args[2]), args[3]
    for program in (domivale, clipdemo):
        without_display(workdir, program)
    domivale_file(workdir, domivale, sample)
    clipdemo_file(workdir, clipdemo, make_clip)


if __name__ == "__main__":
    run_scenario(scenario)
