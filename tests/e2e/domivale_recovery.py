"""Unsaved changes survive a SIGTERM and a lost display.

Open a copy of the sample, add a city, and end domivale from outside: with
SIGTERM (it ends by that signal), then, the second time, by taking its X
server away. Each time the recovery copy is in the state folder, and the
next start asks about it: Recover (Enter) shows the listing with the city
and "*" in the title; Save writes it, and Exit leaves the state folder empty.

usage: domivale_recovery.py WORKDIR DOMIVALE SAMPLE
"""

import os
import shutil
import signal

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

QUESTION_CAPTION = "domivale"  # message boxes bear the program's name


def state_files(workdir):
    folder = os.path.join(workdir, "state", "domivale")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def copies(workdir):
    return [name for name in state_files(workdir) if name.endswith(".recovery")]


def add_city(x, main, name, title):
    main.focus()
    x.key("alt+o", "d")
    dialog = x.wait_window("Add a new city to the listing")
    dialog.focus()
    x.type(name)
    x.key("Return")
    x.wait_window_gone("Add a new city to the listing")
    wait_until('the title "%s*"' % title, lambda: main.title() == title + "*")


def recover_and_save(workdir, domivale, listing, title, city):
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as program, \
            keep_screen_on_failure(x, workdir):
        box = x.wait_window(QUESTION_CAPTION)
        box.focus()
        x.key("Return")  # Recover
        main = x.wait_window(title + "*")
        main.focus()
        x.key("ctrl+s")
        wait_until('the title "%s"' % title, lambda: main.title() == title)
        with open(listing, "rb") as f:
            saved = f.read()
        if ("\n%s\n" % city).encode() not in saved:
            raise Failure("the saved file lacks the recovered city %s" % city)
        if copies(workdir):
            raise Failure("a recovery copy stayed after Save: %s" % copies(workdir))
        main.focus()
        x.key("ctrl+q")
        code = program.wait_exit()
        if code != 0:
            raise Failure("domivale ended with %d after Exit" % code)
    if state_files(workdir):
        raise Failure("the state folder still holds %s" % state_files(workdir))


def scenario(workdir, args):
    domivale, sample = args
    listing = os.path.join(workdir, "homes.txt")
    shutil.copyfile(sample, listing)
    title = listing[:-4]

    # SIGTERM: the copy is written and the program ends by the signal.
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as program, \
            keep_screen_on_failure(x, workdir):
        main = x.wait_window(title)
        add_city(x, main, "Hilltop", title)
        program.process.send_signal(signal.SIGTERM)
        code = program.wait_exit()
        if code != -signal.SIGTERM:
            raise Failure("domivale ended with %d after SIGTERM" % code)
    if len(copies(workdir)) != 1:
        raise Failure("after SIGTERM the state folder holds %s" % state_files(workdir))
    recover_and_save(workdir, domivale, listing, title, "Hilltop")

    # The display goes away under it.
    x = XServer(workdir)
    with x, Program(x, domivale, workdir, [listing]) as program:
        main = x.wait_window(title)
        add_city(x, main, "Seaview", title)
        x.process.kill()
        x.process.wait()
        code = program.wait_exit()
        if code != 1:
            raise Failure("domivale ended with %d when its display was lost" % code)
    if len(copies(workdir)) != 1:
        raise Failure("after the lost display the state folder holds %s" % state_files(workdir))
    recover_and_save(workdir, domivale, listing, title, "Seaview")


if __name__ == "__main__":
    run_scenario(scenario)
