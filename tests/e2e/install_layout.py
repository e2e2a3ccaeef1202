"""Installation: `cmake --install` into a prefix puts both programs, their
desktop entries (valid for desktop-file-validate, naming the installed
paths), their icons and the demo clip where a Linux desktop finds them; with
DESTDIR the files go below it while the entries still name the prefix.
Started as their entries start them, the installed programs open their
windows, and clipdemo plays the installed clip.

usage: install_layout.py WORKDIR CMAKE BUILD_DIR
"""

import os
import shlex
import subprocess

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

ICONS = "share/icons/hicolor/scalable/apps"


def read_entry(path):
    """The [Desktop Entry] group as a dict; values unescaped the way a
    desktop reads them."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif "=" in line and group == "[Desktop Entry]":
                key, value = line.split("=", 1)
                entry[key] = value.replace("\\s", " ").replace("\\\\", "\\")
    return entry


def exec_program(value):
    """The program an Exec value starts: its first argument, quotes undone."""
    return shlex.split(value.replace("%%", "%"))[0]


def check(root, prefix):
    """Files under root (DESTDIR + prefix); entries naming prefix."""
    def installed(relative):
        path = os.path.join(root, relative)
        if not os.path.isfile(path):
            raise Failure("not installed: %s" % relative)
        return path

    for program in ("domivale", "clipdemo"):
        binary = installed("bin/" + program)
        if not os.access(binary, os.X_OK):
            raise Failure("not executable: bin/%s" % program)
        with open(installed("%s/%s.svg" % (ICONS, program)), "rb") as f:
            if b"<svg" not in f.read(512):
                raise Failure("%s.svg is not an SVG image" % program)

        entry_path = installed("share/applications/%s.desktop" % program)
        run = subprocess.run(["desktop-file-validate", entry_path],
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0 or run.stdout.strip() or run.stderr.strip():
            raise Failure("desktop-file-validate %s.desktop:\n%s%s"
                          % (program, run.stdout, run.stderr))
        entry = read_entry(entry_path)
        if exec_program(entry["Exec"]) != os.path.join(prefix, "bin", program):
            raise Failure("%s.desktop starts %s" % (program, entry["Exec"]))
        if entry.get("Icon") != program:
            raise Failure("%s.desktop shows the icon %s" % (program, entry.get("Icon")))

    installed("share/clipdemo/TARVO.AVI")
    installed("share/domivale/examples/homes.txt")
    clip_entry = read_entry(os.path.join(root, "share/applications/clipdemo.desktop"))
    if clip_entry.get("Path") != os.path.join(prefix, "share/clipdemo"):
        raise Failure("clipdemo.desktop starts in %s, not beside its clip"
                      % clip_entry.get("Path"))


def start_as_launched(workdir, prefix):
    """Starts each installed program the way its desktop entry says: the
    Exec program in the Path folder (the user's home when there is none)."""
    applications = os.path.join(prefix, "share/applications")
    with XServer(workdir) as x, keep_screen_on_failure(x, workdir):
        for program, title in (("domivale", "Domivale Sample"),
                               ("clipdemo", "Kindral Control Sample")):
            entry = read_entry(os.path.join(applications, program + ".desktop"))
            folder = entry.get("Path", workdir)
            with Program(x, exec_program(entry["Exec"]), folder) as running:
                main = x.wait_window(title)
                if program == "clipdemo":
                    main.focus()
                    x.key("alt+o", "r")
                    dialog = x.wait_window("Animation Demo")
                    dialog.focus()
                    x.key("space")  # Play, which has the focus
                    # Beyond the button's pressed and released looks, only
                    # a playing clip keeps changing the picture.
                    seen = set()
                    wait_until("the installed clip to play",
                               lambda: seen.add(dialog.grab().data) or len(seen) >= 4)
                    x.key("Tab", "Tab", "Tab", "space")  # Quit
                    x.wait_window_gone("Animation Demo")
                main.request_close()
                code = running.wait_exit()
                if code != 0:
                    raise Failure("installed %s ended with %d" % (program, code))


def scenario(workdir, args):
    cmake, build = args[0], args[1]
    cases = [
        # (prefix, DESTDIR)
        (os.path.join(workdir, "prefix"), None),
        (os.path.join(workdir, "my apps"), None),  # a blank to quote in Exec
        ("/opt/domivale", os.path.join(workdir, "stage")),
    ]
    for prefix, destdir in cases:
        env = dict(os.environ)
        env.pop("DESTDIR", None)
        if destdir:
            env["DESTDIR"] = destdir
        run = subprocess.run([cmake, "--install", build, "--prefix", prefix], env=env,
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            raise Failure("cmake --install --prefix %s failed:\n%s%s"
                          % (prefix, run.stdout, run.stderr))
        root = destdir + prefix if destdir else prefix
        check(root, prefix)
        if not destdir:
            start_as_launched(workdir, prefix)
        print("installed and checked:", prefix, "under " + destdir if destdir else "")


if __name__ == "__main__":
    run_scenario(scenario)
