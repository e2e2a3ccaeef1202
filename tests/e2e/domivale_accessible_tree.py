"""domivale as a screen reader sees it, read through AT-SPI.

The program runs under a session bus of its own with Qt's accessibility
switched on; the AT-SPI registry is started on that bus before it. The test
reads the names of the toolbar's buttons (the unnamed overflow button is the
toolbar's own), of the two views and of the status bar's parts, the state of
the tree's hidden header, and the names of the fields of Add House and of
both pages of the house property sheet. With a city of the sample shown, it
reads the icon and list views as one item per house, finds nothing of the
hidden report, and hears (from the focus events) the current row when Tab
comes into the list, the next house when Right moves on, the chosen house
when Remove House opens, and the name of the address editor that F2 opens.
Opening and closing the tree's root is heard of the root as "expanded".
Remove House's list tells which house is chosen and takes another choice,
which Enter then removes. No unnamed pane stands between a window and its
controls.

usage: domivale_accessible_tree.py WORKDIR DOMIVALE SAMPLE
"""

import os
import subprocess
import sys
import time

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
HARBORVIEW = ["9 Harbor Road", "2 Pier Walk"]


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


def open_by_keys(x, title, *keys):
    """Presses the keys that open the window titled `title`, again after
    Escape if it does not show. With accessibility on, Qt sends each key to
    the AT-SPI registry and holds it until the registry answers; when the
    registry is slow (a loaded machine), Qt 6.4 hands the held keys on late
    and a menu they open can close before its item's key comes."""
    for _ in range(2):
        x.key(*keys)
        try:
            return x.wait_window(title, timeout=10)
        except Failure:
            x.key("Escape")
    x.key(*keys)
    return x.wait_window(title)


def expect(what, got, wanted):
    if got != wanted:
        raise Failure("%s: %r, not %r" % (what, got, wanted))


class FocusEvents:
    """The objects that took the focus, as (role, name), in the order the
    program told of them; and the items opened or closed, as (role, name, 1
    or 0)."""

    def __init__(self):
        import pyatspi
        self.seen = []
        self.expanded = []
        pyatspi.Registry.registerEventListener(self._heard, "object:state-changed:focused",
                                                "object:state-changed:expanded")

    def _heard(self, event):
        try:
            source = (event.source.getRoleName(), event.source.name)
        except Exception:  # the object went before it could be read
            source = ("gone", "")
        if event.type == "object:state-changed:expanded":
            self.expanded.append(source + (event.detail1,))
        elif event.detail1 == 1:
            self.seen.append(source)

    def pump(self, seconds=0.5):
        from gi.repository import GLib
        context = GLib.MainContext.default()
        end = time.time() + seconds
        while time.time() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def after(self, x, *keys):
        """The focus events that the keys bring, once they have settled."""
        self.pump(0.2)
        self.seen.clear()
        self.expanded.clear()
        x.key(*keys)
        self.pump(0.8)
        return list(self.seen)


def last_focus(what, events):
    if not events:
        raise Failure("%s: no focus event" % what)
    return events[-1]


def no_unnamed_panes(what, window):
    panes = [n.getRoleName() for n in descendants(window)
             if n.getRoleName() == "layered pane"
             or (n.getRoleName() == "panel" and not n.name)]
    expect("unnamed panes in " + what, panes, [])


def views_named_houses(main):
    return [n for n in descendants(main) if n.name == "Houses" and n.getRoleName() != "filler"]


def check_item_views(x, app, events, houses):
    """Ctrl+1 and Ctrl+3 show the large icons and the list: the one view
    named Houses, a list of one item per house named by its address; the
    hidden report is nowhere in the tree. Right (Down in the list) announces
    the next house; Ctrl+4 brings the report back."""
    main = find_window(app, "Domivale Sample") or app.getChildAtIndex(0)
    for keys, on, back in (("ctrl+1", "Right", "Left"), ("ctrl+3", "Down", "Up")):
        x.key(keys)
        wait_until("the %s list named Houses" % keys,
                   lambda: [n.getRoleName() for n in views_named_houses(main)] == ["list"])
        view = views_named_houses(main)[0]
        expect("whether the list named Houses shows", shown(view), True)
        items = [view.getChildAtIndex(i) for i in range(view.childCount)]
        expect("the items after " + keys, [(n.getRoleName(), n.name) for n in items],
               [("list item", h) for h in houses])
        cells = [n.name for n in descendants(main) if n.getRoleName() == "table cell"
                 and n.name in houses]
        expect("cells of the hidden report in reach", cells, [])
        expect("the house %s announces" % on, last_focus(on, events.after(x, on)),
               ("list item", houses[1]))
        events.after(x, back)
    x.key("ctrl+4")
    wait_until("the report back",
               lambda: [n.getRoleName() for n in views_named_houses(main)] == ["tree"])


def check_expansion(x, events):
    """Right opens the tree's root, Left closes it and Right opens it again:
    each is heard of the root."""
    for key, expanded in (("Right", 1), ("Left", 0), ("Right", 1)):
        events.after(x, key)
        expect("what %s tells of the root" % key, events.expanded,
               [("table cell", "For Sale", expanded)])


def chosen_houses(houses):
    choice = houses.querySelection()
    return [choice.getSelectedChild(i).name for i in range(choice.nSelectedChildren)]


def check_remove_house_choice(x, app):
    """Remove House's list says which house is chosen and which entries are;
    choosing the second entry through it is the dialog's choice, which Enter
    removes."""
    dialog = wait_until("the Remove House dialog's accessible",
                        lambda: find_window(app, "Remove a house from the listing"))
    houses = next(n for n in descendants(dialog) if n.getRoleName() == "list")
    try:
        choice = houses.querySelection()
    except NotImplementedError:
        raise Failure("Remove House's list answers no Selection interface")
    expect("the houses chosen as Remove House opens", chosen_houses(houses), HARBORVIEW[:1])
    expect("which entries are chosen", [choice.isChildSelected(i) for i in range(2)],
           [True, False])
    expect("choosing the second entry", choice.selectChild(1), True)
    expect("the houses chosen then", chosen_houses(houses), HARBORVIEW[1:])
    x.key("Return")
    x.wait_window_gone("Remove a house from the listing")
    main = app.getChildAtIndex(0)
    wait_until("the status bar after the removal", lambda: "Number of houses:  1" in [
        n.name for n in descendants(main) if n.getRoleName() == "label" and shown(n)])
    left = [n.name for n in descendants(main) if n.getRoleName() == "table cell"
            and n.name in HARBORVIEW and shown(n)]
    expect("the houses left in the report", left, HARBORVIEW[:1])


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
    # first switches to one of them (check_item_views).
    no_unnamed_panes("the main window", main)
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
                x.wait_keyboard("Domivale Sample")  # a key typed sooner is lost
                app = wait_until("domivale on the accessibility bus",
                                 lambda: find_application("domivale"))
                check_main_window(app)
                events = FocusEvents()

                open_by_keys(x, "Add a House to the Listings", "alt+o", "a")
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
                check_expansion(x, events)
                # The top city, the sample's last: Harborview, with two houses.
                x.key("Down")
                expect("what Tab into the list announces",
                       last_focus("Tab", events.after(x, "Tab")), ("table cell", HARBORVIEW[0]))
                x.key("space")
                check_item_views(x, app, events, HARBORVIEW)

                expect("the field F2 opens", last_focus("F2", events.after(x, "F2")),
                       ("text", "Address"))
                x.key("Escape")

                remove = events.after(x, "Delete")
                x.wait_window("Remove a house from the listing")
                expect("the house Remove House opens on", last_focus("Delete", remove),
                       ("list item", HARBORVIEW[0]))
                check_remove_house_choice(x, app)

                x.key("alt+Return")
                x.wait_window("House Listing Properties")
                sheet = wait_until("the sheet's accessible",
                                   lambda: find_window(app, "House Listing Properties"))
                expect("the fields of the house page", shown_field_names(sheet),
                       ADD_HOUSE_FIELDS)
                no_unnamed_panes("the property sheet", sheet)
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
