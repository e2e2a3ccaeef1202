"""Installation: `cmake --install` into a prefix puts both programs, their
desktop entries (valid for desktop-file-validate, naming the installed
paths, taking a file and naming the windows' class), their AppStream
metadata (valid for appstreamcli), their icons (SVG, and PNG at each fixed
size), their documentation and the demo clip where a Linux desktop finds
them; with DESTDIR the files go below it while the entries still name the
prefix. Started as their entries start them, the installed programs open
their windows, and clipdemo plays the installed clip.

The Debian packages, built by dpkg-buildpackage from a copy of the source
(when dpkg-buildpackage and debhelper are installed): domivale and clipdemo
share an installation's files out between them, domivale depends on Qt
alone and clipdemo also on the FFmpeg libraries its decoder loads; each has
a -dbgsym package; lintian finds no error or warning; a second build gives
the same bytes; unpacked with dpkg -x (never installed), their programs run.

usage: install_layout.py WORKDIR CMAKE BUILD_DIR SOURCE_DIR --packages|--no-packages
"""

import concurrent.futures
import glob
import os
import re
import shlex
import shutil
import struct
import subprocess
import time

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

ICONS = "share/icons/hicolor/scalable/apps"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
APP_IDS = {"domivale": "org.domivale.domivale", "clipdemo": "org.domivale.clipdemo"}
# domivale takes any file through its %f, and is the default of none.
MIME_TYPES = {"domivale": [""],
              "clipdemo": ["video/x-msvideo", "video/avi", "video/msvideo"]}
FFMPEG_LIBRARIES = ("avutil", "avcodec", "avformat", "swscale")

# Every file each program installs, relative to the prefix.
PROGRAM_FILES = {
    "domivale": [
        "bin/domivale",
        "share/applications/org.domivale.domivale.desktop",
        "share/metainfo/org.domivale.domivale.metainfo.xml",
        ICONS + "/domivale.svg",
        *["share/icons/hicolor/%dx%d/apps/domivale.png" % (n, n) for n in ICON_SIZES],
        "share/man/man1/domivale.1.gz",
        "share/doc/domivale/examples/homes.txt",
    ],
    "clipdemo": [
        "bin/clipdemo",
        "share/applications/org.domivale.clipdemo.desktop",
        "share/metainfo/org.domivale.clipdemo.metainfo.xml",
        ICONS + "/clipdemo.svg",
        *["share/icons/hicolor/%dx%d/apps/clipdemo.png" % (n, n) for n in ICON_SIZES],
        "share/man/man1/clipdemo.1.gz",
        "share/clipdemo/TARVO.AVI",
    ],
}
# Beside them, in an installation below a prefix; each package has its own.
SHARED_DOCS = ["share/doc/domivale/README.md", "share/doc/domivale/copyright",
               "share/doc/domivale/changelog.gz"]
INSTALLED_FILES = sorted(PROGRAM_FILES["domivale"] + PROGRAM_FILES["clipdemo"] + SHARED_DOCS)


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


def check(root, prefix, expected=INSTALLED_FILES):
    """Files under root (DESTDIR + prefix), exactly `expected`; entries
    naming prefix."""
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
        for size in ICON_SIZES:
            icon = installed("share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, program))
            if png_size(icon) != (size, size):
                raise Failure("%s is %r" % (icon, png_size(icon)))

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
        # The class of the program's windows (their WM_CLASS, tests/e2e/command_line.py).
        if entry.get("StartupWMClass") != program:
            raise Failure("%s.desktop: StartupWMClass=%s" % (program, entry.get("StartupWMClass")))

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
    if files_below(root) != expected:
        raise Failure("installed files differ:\n%s" % "\n".join(files_below(root)))
    run_quiet("appstreamcli validate-tree", ["appstreamcli", "validate-tree", "--no-net", root])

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


def png_size(path):
    """(width, height) from a PNG file's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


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


def depends(fields):
    """The Depends field as {package: version constraint}."""
    found = {}
    for item in fields.get("Depends", "").split(","):
        match = re.match(r"^\s*([a-z0-9.+-]+)\s*(?:\((.*)\))?\s*$", item)
        if not match:
            raise Failure("Depends: cannot read %r" % item)
        found[match.group(1)] = match.group(2)
    return found


def ffmpeg_packages():
    """The packages of the FFmpeg libraries whose headers the build used:
    Debian names them after their sonames (libavformat59 for
    libavformat.so.59)."""
    names = []
    for library in FFMPEG_LIBRARIES:
        run = run_quiet("pkg-config", ["pkg-config", "--modversion", "lib" + library])
        names.append("lib%s%s" % (library, run.stdout.strip().split(".")[0]))
    return names


def package_docs(package):
    """What debhelper puts into a package's documentation folder."""
    return ["share/doc/%s/%s" % (package, name)
            for name in ("README.md.gz", "copyright", "changelog.gz")]


def can_build_packages():
    return shutil.which("dpkg-buildpackage") is not None and shutil.which("dh") is not None


def build_packages(source, out):
    """The .deb files that scripts/build-packages made in `out`, by name."""
    # Three compilers each, so that the two builds side by side take six.
    run_quiet("scripts/build-packages", [os.path.join(source, "scripts/build-packages"), out, "3"])
    return {os.path.basename(deb): deb for deb in glob.glob(os.path.join(out, "*.deb"))}


def check_packages(workdir, source):
    # Two builds side by side, in folders of different names (without blanks,
    # which the compilers' file-prefix map of dpkg-buildflags cannot take):
    # the same bytes.
    outs = [os.path.join(workdir, "packages"), os.path.join(workdir, "packages-again")]
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        first, second = pool.map(lambda out: build_packages(source, out), outs)
    print("packages built twice, side by side, in %.0f s" % (time.monotonic() - started))
    version = run_quiet("dpkg-parsechangelog", ["dpkg-parsechangelog", "-l",
                        os.path.join(source, "debian/changelog"), "-S", "Version"]).stdout.strip()
    arch = run_quiet("dpkg", ["dpkg", "--print-architecture"]).stdout.strip()
    names = sorted("%s_%s_%s.deb" % (package, version, arch)
                   for package in ("domivale", "clipdemo", "domivale-dbgsym", "clipdemo-dbgsym"))
    if sorted(first) != names:
        raise Failure("the package build made %s" % sorted(first))
    for name in names:
        with open(first[name], "rb") as a, open(second[name], "rb") as b:
            if a.read() != b.read():
                raise Failure("two builds of %s differ" % name)

    tree = os.path.join(workdir, "unpacked")
    for package in ("domivale", "clipdemo"):
        deb = first["%s_%s_%s.deb" % (package, version, arch)]
        fields = control_fields(deb)
        if fields.get("Package") != package or fields.get("Architecture") != arch \
                or fields.get("Version") != version:
            raise Failure("%s's control fields: %s" % (package, fields))
        needs = depends(fields)
        for needed in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6", "libc6"):
            if needed not in needs:
                raise Failure("%s's Depends lacks %s: %s" % (package, needed, fields["Depends"]))
        ffmpeg = [name for name in needs
                  if re.match(r"^lib(av|sw|postproc)", name) or "ffmpeg" in name]
        if package == "domivale" and ffmpeg:
            raise Failure("domivale depends on FFmpeg: %s" % fields["Depends"])
        if package == "clipdemo":
            # The libraries' own packages, with the versions of their symbols files.
            if sorted(ffmpeg) != sorted(ffmpeg_packages()):
                raise Failure("clipdemo's FFmpeg Depends: %s" % fields["Depends"])
            for name in ffmpeg:
                if not re.match(r"^>= \d+:\d", needs[name] or ""):
                    raise Failure("clipdemo depends on %s without its version" % name)

        listed = run_quiet("dpkg-deb --contents", ["dpkg-deb", "--contents", deb]).stdout
        files = sorted(line.split()[-1][len("./usr/"):] for line in listed.splitlines()
                       if not line.startswith("d"))
        if files != sorted(PROGRAM_FILES[package] + package_docs(package)):
            raise Failure("%s holds:\n%s" % (package, "\n".join(files)))
        for line in listed.splitlines():
            if not line.split()[1] == "root/root":
                raise Failure("not owned by root: %s" % line)

        debug = control_fields(first["%s-dbgsym_%s_%s.deb" % (package, version, arch)])
        if debug.get("Depends") != "%s (= %s)" % (package, version) or not debug.get("Build-Ids"):
            raise Failure("%s-dbgsym: %s" % (package, debug))

        run_quiet("dpkg -x", ["dpkg", "-x", deb, tree])

    # Our packages, not the machine: errors and warnings fail.
    run_quiet("lintian", ["lintian", "--fail-on", "error,warning",
                          *[first[name] for name in names]])

    # Unpacked together, never installed: the tree is an installation below
    # /usr, with the documentation of each package in its own folder.
    usr = os.path.join(tree, "usr")
    check(usr, "/usr", sorted(PROGRAM_FILES["domivale"] + PROGRAM_FILES["clipdemo"] +
                              package_docs("domivale") + package_docs("clipdemo")))
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    for program in ("domivale", "clipdemo"):
        run = run_quiet("unpacked %s --version" % program,
                        [os.path.join(usr, "bin", program), "--version"], env=env)
        if run.stdout.splitlines()[0] != "%s %s" % (program, version):
            raise Failure("unpacked %s --version: %r" % (program, run.stdout))
    print("packages checked:", ", ".join(names))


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
    cmake, build, source, packages = args[0], args[1], args[2], args[3] == "--packages"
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
    if not packages:
        print("packages not built: left to the plain build tree")
    elif can_build_packages():
        check_packages(workdir, source)
    else:
        print("packages not built: dpkg-buildpackage and debhelper are not installed")


if __name__ == "__main__":
    run_scenario(scenario)
