"""domivale by keyboard alone, from start to a saved file.

The window holds the keyboard as soon as it opens, nobody focuses it first.
Ctrl+O opens a copy of the sample listing; the tree has the focus, so Right
opens its root and Down chooses the top city; Tab goes to the house list,
whose first row has the focus mark, and Space selects it; Alt+Enter opens House Properties on it, Alt+P
goes to the price, which is typed anew, and Enter presses OK; Delete opens
Remove House with that house already chosen and Enter removes it; Ctrl+S
saves and Ctrl+Q ends the program. The file then holds the new price and the
"deleted" mark in that house's line and every other byte as it was.

usage: domivale_keyboard_only.py WORKDIR DOMIVALE SAMPLE [--window-manager]
"""

import os
import shutil
import subprocess

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

NEW_PRICE = "301500"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expected_file(sample_bytes):
    """The tree shows cities newest first, so its top city is the file's
    last; the list shows that city's houses in file order and Space takes
    the first. That house gets the new price and the "deleted" city."""
    lines = sample_bytes.split(b"\n")
    cities = int(lines[0])
    city = lines[cities]
    row = next(i for i in range(cities + 2, len(lines))
               if lines[i].split(b",")[1:2] == [city])
    fields = lines[row].split(b",")
    if fields[2] == NEW_PRICE.encode():
        raise Failure("the sample already holds the new price")
    fields[1] = b"deleted"
    fields[2] = NEW_PRICE.encode()
    lines[row] = b",".join(fields)
    return b"\n".join(lines)


def scenario(workdir, args):
    domivale, sample = args[0], args[1]
    window_manager = "--window-manager" in args[2:]
    listing = os.path.join(workdir, "homes.txt")
    shutil.copyfile(sample, listing)
    before = read(listing)
    after = expected_file(before)
    title = listing[:-len(".txt")]

    with XServer(workdir) as x:
        manager = None
        if window_manager:
            manager = subprocess.Popen(["openbox"], env=x.environment(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The manager says it runs by a property on the root window.
            check = x.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
            wait_until("the window manager",
                       lambda: x.root.get_full_property(check, 0) is not None)
        try:
            with Program(x, domivale, workdir) as program, keep_screen_on_failure(x, workdir):
                # The window takes the keyboard itself, with a window manager
                # or without one: the first key goes in without a click.
                main = x.wait_window("Domivale Sample")
                x.wait_keyboard("Domivale Sample")

                x.key("ctrl+o")
                x.wait_keyboard("Open a File")
                x.type(listing)
                x.key("Return")
                wait_until('the title "%s"' % title, lambda: main.title() == title)

                x.key("Right", "Down", "Tab", "space")
                x.key("alt+Return")
                x.wait_keyboard("House Listing Properties")
                x.key("alt+p", "ctrl+a")
                x.type(NEW_PRICE)
                x.key("Return")
                x.wait_window_gone("House Listing Properties")

                x.key("Delete")
                x.wait_keyboard("Remove a house from the listing")
                x.key("Return")
                x.wait_window_gone("Remove a house from the listing")

                written = os.stat(listing).st_mtime_ns
                x.key("ctrl+s")
                wait_until("the saved listing",
                           lambda: os.stat(listing).st_mtime_ns != written
                           or read(listing) != before)
                wait_until("the whole listing written", lambda: read(listing) == after, 5)

                x.key("ctrl+q")
                code = program.wait_exit()
                if code != 0:
                    raise Failure("domivale ended with %d after Ctrl+Q" % code)
        finally:
            if manager is not None:
                manager.terminate()
                manager.wait()


if __name__ == "__main__":
    run_scenario(scenario)
