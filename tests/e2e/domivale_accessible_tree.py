"""domivale as a screen reader sees it, read through AT-SPI.

The program runs under a session bus of its own with Qt's accessibility
switched on; the AT-SPI registry is started on that bus before it. The test
reads the names of the toolbar's buttons (the unnamed overflow button is the
toolbar's own), of the two views and of the status bar's parts, the states
of the view that is hidden and of the tree's hidden header, and the names of
the fields of Add House and of both pages of the house property sheet.

usage: domivale_accessible_tree.py WORKDIR DOMIVALE SAMPLE
"""

import os
import subprocess
import sys

if os.environ.get("DOMIVALE_TEST_OWN_BUS") != "1":
    # Everything below talks to the bus that dbus-run-session starts and
    # stops around this script.
    os.environ["DOMIVALE_TEST_OWN_BUS"] = "1"
    os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

REGISTRY = "/usr/libexec/at-spi2-registryd"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

TOOLBAR = ["Creates a new listing book", "Opens an existing listing",
           "Saves the current listings", "Large icon view", "Small icon view", "List view",
           "Report view"]
ADD_HOUSE_FIELDS = ["Address:", "City:", "Price:", "Bedrooms:", "Bathrooms:"]
AGENT_FIELDS = ["Agent Name:", "Phone number:"]
FIELD_ROLES = ("text", "combo box", "entry", "list")


def descendants(node, depth=12):
    """node and everything below it, depth first."""
    yield node
    if depth == 0:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child, depth - 1)


def shown(node):
    import pyatspi
    states = node.getState()
    return states.contains(pyatspi.STATE_VISIBLE) or states.contains(pyatspi.STATE_SHOWING)


def find_application(name):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def find_window(app, title):
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == title:
            return window
    return None


def shown_field_names(window):
    """Names of the fields a user can reach in a window, in order; a
    drop-down's own edit field counts with it."""
    return [n.name for n in descendants(window)
            if n.getRoleName() in FIELD_ROLES and shown(n) and n.name
            and not (n.parent is not None and n.parent.getRoleName() == "combo box")]


def expect(what, got, wanted):
    if got != wanted:
        raise Failure("%s: %r, not %r" % (what, got, wanted))


def views_named_houses(main):
    return [n for n in descendants(main) if n.name == "Houses" and n.getRoleName() != "filler"]


def check_icon_views(x, app):
    """Ctrl+1 shows the large icons: the list beside the report in the stack,
    named Houses too, shows and the report hides; Ctrl+4 brings the report
    back."""
    main = find_window(app, "Domivale Sample")
    x.key("ctrl+1")
    houses = wait_until("the icon list named Houses",
                        lambda: [n for n in views_named_houses(main) if shown(n)
                                 and n.getRoleName() == "list"] and views_named_houses(main))
    expect("views named Houses", sorted(n.getRoleName() for n in houses), ["list", "tree"])
    for view in houses:
        expect("whether the %s named Houses shows" % view.getRoleName(), shown(view),
               view.getRoleName() == "list")
    x.key("ctrl+4")
    wait_until("the report back", lambda: [n for n in views_named_houses(main)
                                           if shown(n) and n.getRoleName() == "tree"])


def check_main_window(app):
    main = wait_until("the main window's accessible", lambda: find_window(app, "Domivale Sample"))
    toolbar = next(n for n in descendants(main) if n.getRoleName() == "tool bar")
    buttons = [toolbar.getChildAtIndex(i) for i in range(toolbar.childCount)]
    named = [b.name for b in buttons if b.getRoleName() != "filler" and b.name]
    expect("the toolbar's buttons", named, TOOLBAR)

    cities = [n for n in descendants(main) if n.name == "Cities"]
    expect("roles named Cities", [n.getRoleName() for n in cities], ["tree"])
    header = [n for n in descendants(cities[0]) if "header" in n.getRoleName()]
    if any(shown(n) for n in header):
        raise Failure("the tree's hidden header is exposed as shown")

    # The report shows; the list of the icon modes is made when the view
    # first switches to one of them (check_icon_views).
    houses = views_named_houses(main)
    expect("views named Houses", sorted(n.getRoleName() for n in houses), ["tree"])
    expect("whether the report named Houses shows", shown(houses[0]), True)

    parts = [n.name for n in descendants(main) if n.getRoleName() == "label" and shown(n)]
    expect("the status bar's parts", parts, ["Currently selected:  None", "Number of houses:  0"])


def scenario(workdir, args):
    domivale, sample = args[0], args[1]
    listing = os.path.join(workdir, "homes.txt")
    with open(sample, "rb") as src, open(listing, "wb") as dst:
        dst.write(src.read())

    with XServer(workdir) as x:
        env = x.environment()
        os.environ["DISPLAY"] = x.name
        # The registry must be on the bus before the program starts, or the
        # program is not listed.
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        registry = None
        try:
            import pyatspi
            registry = subprocess.Popen([REGISTRY], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
            wait_until("the AT-SPI registry",
                       lambda: pyatspi.Registry.getDesktop(0) is not None)
            os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            with Program(x, domivale, workdir), keep_screen_on_failure(x, workdir):
                main = x.wait_window("Domivale Sample")
                main.focus()
                app = wait_until("domivale on the accessibility bus",
                                 lambda: find_application("domivale"))
                check_main_window(app)
                check_icon_views(x, app)

                x.key("alt+o", "a")
                x.wait_window("Add a House to the Listings")
                dialog = wait_until("the Add House dialog's accessible",
                                    lambda: find_window(app, "Add a House to the Listings"))
                expect("the fields of Add House", shown_field_names(dialog), ADD_HOUSE_FIELDS)
                x.key("Escape")
                x.wait_window_gone("Add a House to the Listings")

                x.key("ctrl+o")
                x.wait_keyboard("Open a File")
                x.type(listing)
                x.key("Return")
                wait_until("the opened listing", lambda: main.title() != "Domivale Sample")
                x.key("Right", "Down", "Tab", "space", "alt+Return")
                x.wait_window("House Listing Properties")
                sheet = wait_until("the sheet's accessible",
                                   lambda: find_window(app, "House Listing Properties"))
                expect("the fields of the house page", shown_field_names(sheet),
                       ADD_HOUSE_FIELDS)
                x.key("ctrl+Tab")
                wait_until("the agent page's fields",
                           lambda: shown_field_names(sheet) == AGENT_FIELDS, 5)
                x.key("Escape")
                x.wait_window_gone("House Listing Properties")
                x.key("ctrl+q")
        finally:
            for process in (registry, launcher):
                if process is not None:
                    process.terminate()
                    process.wait()


if __name__ == "__main__":
    run_scenario(scenario)
