"""A private X server for driving the real programs from outside.

XServer starts Xvfb on a display number of its own (the server picks a free
one and tells it through -displayfd) and stops it on every path. Program
starts a binary on that display. Input goes through xdotool, which sends
real key and pointer events through the XTEST extension; everything that is
checked is read from outside: window titles, the screen's pixels, files and
exit codes.

There is no window manager: a new window does not get the keyboard by
itself, so callers focus it (focus()) before they type. Qt ignores synthetic
events sent to a window directly, which is why input always goes through
XTEST to whatever has the focus.
"""

import contextlib
import ctypes
import os
import select
import signal
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.protocol import event as xevent

# Bounds for waits; conditions are polled at POLL seconds.
WAIT = 30.0
POLL = 0.05

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """Run in the child before exec: the child gets SIGKILL when the test
    process dies, even if it is killed itself, so nothing outlives a test."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _stop_on_sigterm():
    # CTest ends a test that ran out of time with SIGTERM first; turn it into
    # an exception so that every context manager below still cleans up.
    def handler(signum, frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, handler)


class Failure(AssertionError):
    pass


def wait_until(what, condition, timeout=WAIT):
    """Polls condition() until it returns something true; returns that.
    Fails with `what` when the bound runs out."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


class Image:
    """A block of screen pixels, read as (r, g, b)."""

    def __init__(self, x, y, width, height, data):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.data = data  # 32 bits per pixel: blue, green, red, unused

    def pixel(self, x, y):
        """The colour at screen position (x, y)."""
        i = ((y - self.y) * self.width + (x - self.x)) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def locate(self, rgb):
        """Screen position of the first pixel (row by row, top to bottom) of
        exactly that colour, or None."""
        r, g, b = rgb
        needle = bytes((b, g, r))
        at = self.data.find(needle)
        while at >= 0:
            if at % 4 == 0:
                i = at // 4
                return (self.x + i % self.width, self.y + i // self.width)
            at = self.data.find(needle, at + 1)
        return None

    def save_png(self, path):
        rows = bytearray()
        for row in range(self.height):
            rows.append(0)  # no filter
            base = row * self.width * 4
            for col in range(self.width):
                i = base + col * 4
                rows += bytes((self.data[i + 2], self.data[i + 1], self.data[i]))

        def chunk(kind, body):
            out = struct.pack(">I", len(body)) + kind + body
            return out + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", header))
            f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
            f.write(chunk(b"IEND", b""))


class TopWindow:
    """A mapped top-level window, found by its title."""

    def __init__(self, server, xwindow):
        self.server = server
        self.xwindow = xwindow
        self.id = xwindow.id

    def geometry(self):
        """(x, y, width, height) on the screen."""
        g = self.xwindow.get_geometry()
        origin = self.xwindow.translate_coords(self.server.root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def title(self):
        return self.server.title_of(self.xwindow)

    def focus(self):
        self.server.xdotool("windowfocus", "--sync", str(self.id))

    def grab(self):
        x, y, w, h = self.geometry()
        return self.server.grab(x, y, w, h)

    def click(self, x, y, button=1):
        """A real click at (x, y) relative to the window's top-left corner."""
        wx, wy, _, _ = self.geometry()
        self.server.xdotool("mousemove", "--sync", str(wx + x), str(wy + y))
        self.server.xdotool("click", str(button))

    def request_close(self):
        """Sends WM_DELETE_WINDOW as a window manager does when the user
        closes a window; the window must have asked for that protocol."""
        d = self.server.display
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        listed = self.xwindow.get_full_property(protocols, Xatom.ATOM)
        if listed is None or delete not in listed.value:
            raise Failure("window %#x does not take WM_DELETE_WINDOW" % self.id)
        message = xevent.ClientMessage(
            window=self.xwindow, client_type=protocols,
            data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.xwindow.send_event(message, event_mask=X.NoEventMask)
        d.flush()


class XServer:
    """Xvfb on a free display, with a connection to it; a context manager."""

    def __init__(self, workdir, width=1024, height=768):
        self.workdir = workdir
        self.size = (width, height)
        self.process = None
        self.display = None
        self.name = None

    def __enter__(self):
        _stop_on_sigterm()
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.workdir, "xvfb.log"), "wb") as log:
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                     "-screen", "0", "%dx%dx24" % self.size],
                    pass_fds=(write_end,), preexec_fn=_die_with_parent,
                    stdout=subprocess.DEVNULL, stderr=log)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + WAIT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure("Xvfb did not report its display number")
                piece = os.read(read_end, 16)
                if not piece:
                    raise Failure("Xvfb ended before it reported its display number")
                number += piece
        except BaseException:
            self._stop_server()
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.name = ":" + number.decode().strip()
        try:
            self.display = xdisplay.Display(self.name)
        except BaseException:
            self._stop_server()
            raise
        self.root = self.display.screen().root
        return self

    def __exit__(self, *exc):
        if self.display is not None:
            with contextlib.suppress(Exception):
                self.display.close()
        self._stop_server()
        return False

    def _stop_server(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def environment(self, extra=None):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # the real xcb platform, not offscreen
        env["DISPLAY"] = self.name
        runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        # What the programs remember (the file dialogs' last folder) stays
        # in the test's own folder, fresh for every run.
        env["XDG_CONFIG_HOME"] = os.path.join(self.workdir, "config")
        # So do the recovery copies of unsaved listings.
        env["XDG_STATE_HOME"] = os.path.join(self.workdir, "state")
        if extra:
            env.update(extra)
        return env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.environment(), check=True,
                       timeout=WAIT, stdout=subprocess.DEVNULL)

    def key(self, *keys):
        """Presses and releases each key in turn, at whatever has the focus."""
        self.xdotool("key", "--delay", "40", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    # --- windows -------------------------------------------------------------

    def title_of(self, xwindow):
        try:
            name = xwindow.get_full_property(
                self.display.intern_atom("_NET_WM_NAME"),
                self.display.intern_atom("UTF8_STRING"))
            if name is not None:
                value = name.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else value
            value = xwindow.get_wm_name()
            return value.decode("latin-1") if isinstance(value, bytes) else value
        except xerror.XError:
            return None

    def mapped_windows(self):
        """The top-level windows that are on the screen, bottom to top."""
        found = []
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    found.append(child)
            except xerror.XError:
                pass  # went away meanwhile
        return found

    def find_window(self, title):
        for w in self.mapped_windows():
            found = self._titled(w, title, 3)
            if found is not None:
                return TopWindow(self, found)
        return None

    def _titled(self, xwindow, title, depth):
        """xwindow, or the window inside it (a window manager's frame holds
        the program's own window) that bears the title."""
        if self.title_of(xwindow) == title:
            return xwindow
        if depth == 0:
            return None
        try:
            children = xwindow.query_tree().children
        except xerror.XError:
            return None
        for child in children:
            found = self._titled(child, title, depth - 1)
            if found is not None:
                return found
        return None

    def wait_window(self, title, timeout=WAIT):
        return wait_until('a window titled "%s"' % title,
                          lambda: self.find_window(title), timeout)

    def wait_keyboard(self, title, timeout=WAIT):
        """Waits for the window titled `title` to have the keyboard (the X
        focus on it or on a window inside it), so that no key typed at once
        is lost while the program is still making it the active window."""
        def holds_keyboard():
            window = self.find_window(title)
            if window is None:
                return None
            try:
                focus = self.display.get_input_focus().focus
                while focus not in (None, X.NONE, X.PointerRoot) and focus.id != self.root.id:
                    if focus.id == window.id:
                        return window
                    focus = focus.query_tree().parent
            except (xerror.XError, AttributeError):
                pass
            return None
        return wait_until('the keyboard in the window "%s"' % title, holds_keyboard, timeout)

    def wait_window_gone(self, title, timeout=WAIT):
        wait_until('the window "%s" to close' % title,
                   lambda: self.find_window(title) is None, timeout)

    def popups(self):
        """Mapped windows that bypass the window manager: menus, tooltips,
        completion lists."""
        return [w for w in self.mapped_windows() if w.get_attributes().override_redirect]

    # --- pixels ----------------------------------------------------------------

    def grab(self, x, y, width, height):
        reply = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image(x, y, width, height, reply.data)

    def save_screen(self, path):
        self.grab(0, 0, *self.size).save_png(path)


class Program:
    """A program started on the server, as a user starts it; a context
    manager that ends it if the test leaves while it still runs."""

    def __init__(self, server, binary, cwd, args=()):
        self.server = server
        self.binary = binary
        self.cwd = cwd
        self.args = list(args)
        self.process = None

    def __enter__(self):
        log = open(os.path.join(self.server.workdir,
                                os.path.basename(self.binary) + ".log"), "ab")
        self.process = subprocess.Popen([self.binary, *self.args], cwd=self.cwd,
                                        env=self.server.environment(),
                                        stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                        preexec_fn=_die_with_parent)
        log.close()
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        return False

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=WAIT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %.0f s" % (self.binary, timeout))


def run_scenario(body):
    """Runs body(workdir, args) with the first argument as its work folder,
    made afresh, and the rest as args; turns a Failure into a message and
    exit code 1. The folder stays for whoever reads a failure: the programs'
    logs, and failure.png from keep_screen_on_failure."""
    args = sys.argv[1:]
    workdir = os.path.abspath(args[0])
    if os.path.isdir(workdir):
        subprocess.run(["rm", "-rf", workdir], check=True)
    os.makedirs(workdir)
    try:
        body(workdir, args[1:])
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        print("work folder:", workdir, file=sys.stderr)
        sys.exit(1)
    print("passed")


@contextlib.contextmanager
def keep_screen_on_failure(server, workdir):
    """Saves the whole screen when the block fails, for the one who reads
    the failure."""
    try:
        yield
    except BaseException:
        with contextlib.suppress(Exception):
            server.save_screen(os.path.join(workdir, "failure.png"))
        raise
