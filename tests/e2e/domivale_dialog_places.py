"""The file dialogs and message boxes stand over the main window, whole on
the screen, under a window manager (openbox).

Start domivale under openbox and open File > Open and File > Save as...:
each dialog's frame, title bar included, lies on the screen, and the
dialog's centre is that of the main window (as near as the screen lets
it). A message box (Exit's question after Add City) stands whole on the
screen too and asks for no minimise or maximise button.

usage: domivale_dialog_places.py WORKDIR DOMIVALE
"""

import subprocess
import time

from Xlib import Xatom

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

START_TITLE = "Domivale Sample"


def frame_of(x, window):
    """The window manager's frame around a window: its ancestor just below
    the root."""
    xwindow = window.xwindow
    while True:
        parent = xwindow.query_tree().parent
        if parent.id == x.root.id:
            return xwindow
        xwindow = parent


def rect_on_root(x, xwindow):
    g = xwindow.get_geometry()
    origin = xwindow.translate_coords(x.root, 0, 0)
    return (-origin.x, -origin.y, g.width, g.height)


def check_placed(x, main, title, centred=True):
    dialog = x.wait_window(title)
    # Placed, framed, and no longer moving.
    seen = []

    def settled():
        seen.append(rect_on_root(x, frame_of(x, dialog)))
        time.sleep(0.1)
        return len(seen) > 2 and seen[-1] == seen[-2] == seen[-3] and dialog.geometry()[2] > 1
    wait_until("the dialog at its place", settled)
    fx, fy, fw, fh = seen[-1]
    sw, sh = x.size
    # The manager may let a frame's one-pixel border stand off the edge.
    slack = 2
    if fx < -slack or fy < 0 or fx + fw > sw + slack or fy + fh > sh + slack:
        raise Failure('"%s" is not whole on the screen: frame at %d,%d size %dx%d'
                      % (title, fx, fy, fw, fh))
    if not centred:
        return dialog
    mx, my, mw, mh = main.geometry()
    dx, dy, dw, dh = dialog.geometry()
    want = (mx + mw // 2, my + mh // 2)
    # Where the screen leaves no room, the dialog stands against its edge.
    for axis, (got, wanted, size, screen) in enumerate(
            [(dx + dw // 2, want[0], fw, sw), (dy + dh // 2, want[1], fh, sh)]):
        room = abs(got - wanted) <= 24 or (got - size // 2 <= 40 or got + size // 2 >= screen - 40)
        if not room:
            raise Failure('"%s" is not centred over the main window: centre %s, main %s'
                          % (title, (dx + dw // 2, dy + dh // 2), want))
    return dialog


MWM_HINTS_DECORATIONS = 1 << 1
MWM_DECOR_ALL = 1 << 0
MWM_DECOR_MINIMIZE = 1 << 5
MWM_DECOR_MAXIMIZE = 1 << 6


def check_no_window_buttons(x, window):
    """The window asks the manager for no minimise and no maximise button
    (_MOTIF_WM_HINTS), and the manager offers no maximising."""
    hints = window.xwindow.get_full_property(x.display.intern_atom("_MOTIF_WM_HINTS"), 0)
    if hints is None or len(hints.value) < 3 or not hints.value[0] & MWM_HINTS_DECORATIONS:
        raise Failure("the message box leaves its buttons to the window manager")
    decorations = hints.value[2]
    if decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
        raise Failure("the message box asks for minimise or maximise buttons (%#x)" % decorations)
    prop = window.xwindow.get_full_property(
        x.display.intern_atom("_NET_WM_ALLOWED_ACTIONS"), Xatom.ATOM)
    actions = {x.display.get_atom_name(a) for a in (prop.value if prop else [])}
    if actions & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}:
        raise Failure("the window manager lets the message box be maximised")


def scenario(workdir, args):
    domivale = args[0]
    with XServer(workdir) as x:
        manager = subprocess.Popen(["openbox"], env=x.environment(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = x.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_until("the window manager", lambda: x.root.get_full_property(check, 0) is not None)
        try:
            with Program(x, domivale, workdir) as program, keep_screen_on_failure(x, workdir):
                main = x.wait_window(START_TITLE)
                x.wait_keyboard(START_TITLE)
                for keys, title in [("ctrl+o", "Open a File"), ("ctrl+shift+s", "Save File As")]:
                    x.key(keys)
                    check_placed(x, main, title)
                    x.wait_keyboard(title)
                    x.key("Escape")
                    x.wait_window_gone(title)

                x.key("alt+o", "d")
                x.wait_keyboard("Add a new city to the listing")
                x.type("Hilltop")
                x.key("Return")
                x.wait_window_gone("Add a new city to the listing")
                x.wait_keyboard(START_TITLE + "*")
                x.key("ctrl+q")
                box = check_placed(x, main, "domivale", centred=False)
                check_no_window_buttons(x, box)
                x.wait_keyboard("domivale")
                x.key("alt+d")
                code = program.wait_exit()
                if code != 0:
                    raise Failure("domivale ended with %d after Discard" % code)
        finally:
            manager.terminate()
            manager.wait()


if __name__ == "__main__":
    run_scenario(scenario)
