"""domivale: edit a house's price with the keyboard and save.

Open a copy of the sample listing, choose the top city in the tree, select
the last house in the list, open House Properties through the list's
context-menu key, type a price that is no number and press Ctrl+Tab: the
page change is refused with a message, and once it is gone the price field
has the keys with its text selected, so the new price typed replaces it.
OK, File > Save: the file holds the new price in that house's line and
every other byte as it was.

usage: domivale_edit_price.py WORKDIR DOMIVALE SAMPLE
"""

import os
import shutil

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

NEW_PRICE = "301500"
MESSAGE_CAPTION = "domivale"  # message boxes bear the program's name


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expected_edit(sample_bytes):
    """The sample with the new price in the house that the keys choose: the
    tree shows cities newest first, so its first city is the file's last;
    the list shows that city's houses in file order and End takes the last."""
    lines = sample_bytes.split(b"\n")
    cities = int(lines[0])
    city = lines[cities]
    houses = [i for i in range(cities + 2, len(lines))
              if lines[i].split(b",")[1:2] == [city]]
    row = houses[-1]
    fields = lines[row].split(b",")
    if fields[2] == NEW_PRICE.encode():
        raise Failure("the sample already holds the new price")
    fields[2] = NEW_PRICE.encode()
    lines[row] = b",".join(fields)
    return b"\n".join(lines)


def scenario(workdir, args):
    domivale, sample = args[0], args[1]
    listing = os.path.join(workdir, "homes.txt")
    shutil.copyfile(sample, listing)
    before = read(listing)
    after = expected_edit(before)
    title = listing[:-len(".txt")]

    with XServer(workdir) as x, Program(x, domivale, workdir) as program, \
            keep_screen_on_failure(x, workdir):
        main = x.wait_window("Domivale Sample")
        main.focus()
        x.key("alt+f", "o")
        dialog = x.wait_window("Open a File")
        dialog.focus()
        x.type(listing)
        x.key("Return")
        wait_until('the title "%s"' % title, lambda: main.title() == title)

        # A click on the tree's empty lower part gives it the focus; Home
        # takes the root, Right opens it, Down goes to the first city. Tab
        # moves on to the house list and End selects its last row.
        _, _, width, height = main.geometry()
        main.focus()
        main.click(width // 8, height - 80)
        x.key("Home", "Right", "Down", "Tab", "End")

        # The Menu key opens the list's popup; Down and Return choose
        # "House Properties...".
        x.key("Menu")
        wait_until("the list's popup menu", x.popups)
        x.key("Down", "Return")
        sheet = x.wait_window("House Listing Properties")

        # The address field has the focus; the price is two fields on.
        sheet.focus()
        x.key("Tab", "Tab", "ctrl+a")
        x.type("12abc")
        x.key("ctrl+Tab")
        x.wait_window(MESSAGE_CAPTION)
        x.key("Return")
        x.wait_window_gone(MESSAGE_CAPTION)
        x.wait_keyboard("House Listing Properties")
        x.type(NEW_PRICE)
        x.key("Return")
        x.wait_window_gone("House Listing Properties")

        written = os.stat(listing).st_mtime_ns
        main.focus()
        x.key("alt+f", "s")
        wait_until("the saved listing",
                   lambda: os.stat(listing).st_mtime_ns != written or read(listing) != before)
        saved = read(listing)
        if saved != after:
            raise Failure("the saved listing is not the sample with the new price:\n%s"
                          % saved.decode("latin-1"))

        main.focus()
        x.key("alt+f", "x")
        code = program.wait_exit()
        if code != 0:
            raise Failure("domivale ended with %d after Exit" % code)


if __name__ == "__main__":
    run_scenario(scenario)
