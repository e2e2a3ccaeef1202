"""Installation: `cmake --install` into a prefix puts both programs, their
desktop entries (valid for desktop-file-validate, naming the installed
paths and taking a file), their AppStream metadata (valid for appstreamcli),
their icons and the demo clip where a Linux desktop finds them; with DESTDIR
the files go below it while the entries still name the prefix. Started as
their entries start them, the installed programs open their windows, and
clipdemo plays the installed clip.

The Debian package that cpack makes holds exactly the files of an
installation below /usr, depends on the Qt libraries and on the FFmpeg
libraries the clip decoder loads, passes lintian without errors or
warnings, and unpacked with dpkg -x (never installed) holds programs that
run.

usage: install_layout.py WORKDIR CMAKE CPACK BUILD_DIR
"""

import glob
import os
import re
import shlex
import subprocess

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

ICONS = "share/icons/hicolor/scalable/apps"
APP_IDS = {"domivale": "org.domivale.domivale", "clipdemo": "org.domivale.clipdemo"}
MIME_TYPES = {"domivale": ["text/plain"],
              "clipdemo": ["video/x-msvideo", "video/avi", "video/msvideo"]}

# Every file an installation holds, relative to its prefix.
INSTALLED_FILES = sorted([
    "bin/domivale",
    "bin/clipdemo",
    "share/applications/org.domivale.domivale.desktop",
    "share/applications/org.domivale.clipdemo.desktop",
    "share/metainfo/org.domivale.domivale.metainfo.xml",
    "share/metainfo/org.domivale.clipdemo.metainfo.xml",
    ICONS + "/domivale.svg",
    ICONS + "/clipdemo.svg",
    "share/man/man1/domivale.1.gz",
    "share/man/man1/clipdemo.1.gz",
    "share/doc/domivale/copyright",
    "share/doc/domivale/changelog.gz",
    "share/clipdemo/TARVO.AVI",
    "share/domivale/examples/homes.txt",
])


def run_quiet(what, command, **kwargs):
    """Runs a checker; fails with its output unless it ends with 0."""
    run = subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)
    if run.returncode != 0:
        raise Failure("%s:\n%s%s" % (what, run.stdout, run.stderr))
    return run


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

        entry_path = installed("share/applications/%s.desktop" % APP_IDS[program])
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
        # A file from the desktop's "Open with", and only offered, never the default.
        if shlex.split(entry["Exec"])[1:] != ["%f"]:
            raise Failure("%s.desktop does not pass a file: %s" % (program, entry["Exec"]))
        if entry.get("MimeType", "").rstrip(";").split(";") != MIME_TYPES[program]:
            raise Failure("%s.desktop declares %s" % (program, entry.get("MimeType")))

        metainfo = installed("share/metainfo/%s.metainfo.xml" % APP_IDS[program])
        run = run_quiet("appstreamcli validate %s" % metainfo,
                        ["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        for needed in ("<id>%s</id>" % APP_IDS[program],
                       '<launchable type="desktop-id">%s.desktop</launchable>' % APP_IDS[program],
                       "<metadata_license>CC0-1.0</metadata_license>",
                       "<project_license>MIT</project_license>",
                       "<content_rating"):
            if needed not in text:
                raise Failure("%s lacks %s" % (metainfo, needed))
    if files_below(root) != INSTALLED_FILES:
        raise Failure("installed files differ:\n%s" % "\n".join(files_below(root)))
    run_quiet("appstreamcli validate-tree", ["appstreamcli", "validate-tree", "--no-net", root])

    installed("share/clipdemo/TARVO.AVI")
    installed("share/domivale/examples/homes.txt")
    clip_entry = read_entry(os.path.join(root, "share/applications/%s.desktop"
                                         % APP_IDS["clipdemo"]))
    if clip_entry.get("Path") != os.path.join(prefix, "share/clipdemo"):
        raise Failure("clipdemo.desktop starts in %s, not beside its clip"
                      % clip_entry.get("Path"))


def files_below(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def control_fields(deb):
    run = run_quiet("dpkg-deb --field", ["dpkg-deb", "--field", deb])
    fields, key = {}, None
    for line in run.stdout.splitlines():
        if not line.strip():
            continue
        if line.startswith(" ") and key:
            fields[key] += "\n" + line
        else:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def ffmpeg_packages():
    """The packages of the FFmpeg libraries whose headers the build used:
    Debian names them after their sonames (libavformat59 for
    libavformat.so.59)."""
    names = []
    for library in ("avutil", "avcodec", "avformat", "swscale"):
        run = run_quiet("pkg-config", ["pkg-config", "--modversion", "lib" + library])
        names.append("lib%s%s" % (library, run.stdout.strip().split(".")[0]))
    return names


def check_package(workdir, cpack, build):
    out = os.path.join(workdir, "package")
    run_quiet("cpack", [cpack, "-G", "DEB", "-B", out, "--config",
                        os.path.join(build, "CPackConfig.cmake")])
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise Failure("cpack made %s" % debs)
    deb = debs[0]

    fields = control_fields(deb)
    if fields.get("Package") != "domivale" or fields.get("Architecture") != \
            run_quiet("dpkg", ["dpkg", "--print-architecture"]).stdout.strip():
        raise Failure("control fields: %s" % fields)
    depends = [d.split("(")[0].strip() for d in fields.get("Depends", "").split(",")]
    for needed in ["libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6", "libc6",
                   *ffmpeg_packages()]:
        if needed not in depends:
            raise Failure("Depends lacks %s: %s" % (needed, fields.get("Depends")))
    if not re.match(r"^domivale \S+$", "domivale " + fields.get("Version", "")):
        raise Failure("Version: %s" % fields.get("Version"))

    listed = run_quiet("dpkg-deb --contents", ["dpkg-deb", "--contents", deb]).stdout
    files = sorted(line.split()[-1][len("./usr/"):] for line in listed.splitlines()
                   if not line.startswith("d"))
    if files != INSTALLED_FILES:
        raise Failure("the package holds:\n%s" % "\n".join(files))
    for line in listed.splitlines():
        if not line.split()[1] == "root/root":
            raise Failure("not owned by root: %s" % line)

    # Our package, not the machine: errors and warnings fail.
    run_quiet("lintian", ["lintian", "--fail-on", "error,warning", deb])

    # Unpacked, never installed: the tree is an installation below /usr.
    tree = os.path.join(workdir, "unpacked")
    run_quiet("dpkg -x", ["dpkg", "-x", deb, tree])
    check(os.path.join(tree, "usr"), "/usr")
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    for program in ("domivale", "clipdemo"):
        run = run_quiet("unpacked %s --version" % program,
                        [os.path.join(tree, "usr/bin", program), "--version"], env=env)
        if run.stdout != "%s %s\n" % (program, fields["Version"]):
            raise Failure("unpacked %s --version: %r" % (program, run.stdout))
    print("package checked:", os.path.basename(deb))


def start_as_launched(workdir, prefix):
    """Starts each installed program the way its desktop entry says: the
    Exec program in the Path folder (the user's home when there is none)."""
    applications = os.path.join(prefix, "share/applications")
    with XServer(workdir) as x, keep_screen_on_failure(x, workdir):
        for program, title in (("domivale", "Domivale Sample"),
                               ("clipdemo", "Kindral Control Sample")):
            entry = read_entry(os.path.join(applications, APP_IDS[program] + ".desktop"))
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
    cmake, cpack, build = args[0], args[1], args[2]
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
    check_package(workdir, cpack, build)


if __name__ == "__main__":
    run_scenario(scenario)
