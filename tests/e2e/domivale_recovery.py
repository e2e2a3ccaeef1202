"""Unsaved changes survive a SIGTERM and a lost display.

Open a copy of the sample, add a city, and end domivale from outside: with
SIGTERM (it ends by that signal), then, the second time, by taking its X
server away. Each time the recovery copy is in the state folder, and the
next start asks about it: Recover (Enter) shows the listing with the city
and "*" in the title; Save writes it, and Exit leaves the state folder empty.
Last, two domivales at once on two files, both killed with SIGKILL, leave
a copy each; the next start asks about one, then (after Discard) the other.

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
    x.wait_keyboard(main.title())
    x.key("alt+o", "d")
    dialog = x.wait_window("Add a new city to the listing")
    dialog.focus()
    x.wait_keyboard("Add a new city to the listing")
    x.type(name)
    x.key("Return")
    x.wait_window_gone("Add a new city to the listing")
    wait_until('the title "%s*"' % title, lambda: main.title() == title + "*")


def recover_and_save(workdir, domivale, listing, title, city):
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as program, \
            keep_screen_on_failure(x, workdir):
        box = x.wait_window(QUESTION_CAPTION)
        box.focus()
        x.wait_keyboard(QUESTION_CAPTION)  # a key typed sooner may be lost
        x.key("Return")  # Recover
        main = x.wait_window(title + "*")
        main.focus()
        x.wait_keyboard(title + "*")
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

    # Two at once keep a copy each.
    other = os.path.join(workdir, "other.txt")
    shutil.copyfile(sample, other)
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as first, \
            keep_screen_on_failure(x, workdir):
        # Each window takes the keyboard when it first shows: the second one
        # starts, and is given the keys, only once the first one has, so
        # that no key meant for one window reaches the other.
        x.wait_keyboard(title)
        with Program(x, domivale, workdir, [other]) as second:
            x.wait_keyboard(other[:-4])
            add_city(x, x.wait_window(title), "Northgate", title)
            add_city(x, x.wait_window(other[:-4]), "Southgate", other[:-4])
            wait_until("a copy of each", lambda: len(copies(workdir)) == 2)
            for program in (first, second):
                program.process.send_signal(signal.SIGKILL)
                program.wait_exit()
    if len(copies(workdir)) != 2:
        raise Failure("two domivales left %s" % state_files(workdir))
    with XServer(workdir) as x, Program(x, domivale, workdir) as program, \
            keep_screen_on_failure(x, workdir):
        x.wait_window(QUESTION_CAPTION).focus()
        x.key("alt+d")  # Discard the first one asked about
        wait_until("the question about the other copy", lambda: len(copies(workdir)) == 1)
        x.wait_window(QUESTION_CAPTION).focus()
        x.key("Return")  # Recover it
        wait_until("a recovered title",
                   lambda: x.find_window(title + "*") or x.find_window(other[:-4] + "*"))
        main = x.find_window(title + "*") or x.find_window(other[:-4] + "*")
        main.focus()
        x.key("ctrl+q")
        x.wait_window(QUESTION_CAPTION).focus()
        x.key("alt+d")
        if program.wait_exit() != 0:
            raise Failure("domivale did not end with 0 after Exit and Discard")
    if state_files(workdir):
        raise Failure("the state folder still holds %s" % state_files(workdir))


if __name__ == "__main__":
    run_scenario(scenario)
