"""Measures what a kill -9 loses: nothing should be.

Each run starts domivale on a copy of the sample, adds a few cities through
Add City as a user would, and is killed with SIGKILL at a random point:
while a name is being typed, right after Enter, or a little later. What
was on screen is every city whose dialog had closed before the kill. Then
domivale starts again, Recover (Enter) takes the copy back, Save writes
it, and the file must hold every city that was on screen.

Not part of the test suite (it takes minutes and is random by design):

    python3 tests/e2e/recovery_kills.py WORKDIR DOMIVALE SAMPLE [RUNS] [SEED]
"""

import os
import random
import shutil
import signal
import sys
import time

from xsession import Failure, Program, XServer, wait_until

ADD_CITY = "Add a new city to the listing"


def run_once(workdir, domivale, sample, rng, run):
    listing = os.path.join(workdir, "homes.txt")
    shutil.copyfile(sample, listing)
    title = listing[:-4]
    shown = []  # cities whose dialog had closed before the kill
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as program:
        main = x.wait_window(title)
        for n in range(rng.randint(1, 6)):
            name = "R%dC%d" % (run, n)
            main.focus()
            x.key("alt+o", "d")
            dialog = x.wait_window(ADD_CITY)
            dialog.focus()
            last = n == 5 or rng.random() < 0.3
            if last and rng.random() < 0.3:
                x.type(name[: rng.randint(1, len(name))])  # killed while typing
                break
            x.type(name)
            x.key("Return")
            if last:
                time.sleep(rng.uniform(0, 0.05))  # killed as the command runs
                break
            x.wait_window_gone(ADD_CITY)
            shown.append(name)
            time.sleep(rng.uniform(0, 0.02))
        program.process.send_signal(signal.SIGKILL)
        program.wait_exit()
    with XServer(workdir) as x, Program(x, domivale, workdir, [listing]) as program:
        if shown:
            box = x.wait_window("domivale")
            box.focus()
            x.key("Return")  # Recover
            main = x.wait_window(title + "*")
        else:
            time.sleep(1.0)
            box = x.find_window("domivale")
            if box is not None:  # the change of the command under way was kept too
                box.focus()
                x.key("Return")
                main = x.wait_window(title + "*")
            else:
                main = x.wait_window(title)
        main.focus()
        if main.title().endswith("*"):
            x.key("ctrl+s")
            wait_until("the save", lambda: main.title() == title)
        main.focus()
        x.key("ctrl+q")
        program.wait_exit()
    with open(listing, "rb") as f:
        lines = f.read().decode().split("\n")
    count = int(lines[0])
    cities = lines[1 : 1 + count]
    return shown, [name for name in shown if name not in cities]


def main():
    workdir = os.path.abspath(sys.argv[1])
    domivale, sample = sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    rng = random.Random(int(sys.argv[5]) if len(sys.argv) > 5 else 23)
    if os.path.isdir(workdir):
        shutil.rmtree(workdir)
    os.makedirs(workdir)
    changes = lost = 0
    for run in range(runs):
        shown, missing = run_once(workdir, domivale, sample, rng, run)
        changes += len(shown)
        lost += len(missing)
        print("run %d: %d cities on screen, lost %s" % (run, len(shown), missing or "none"))
    print("%d runs, %d changes on screen at the kill, %d lost" % (runs, changes, lost))
    return 1 if lost else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        sys.exit("FAILED: %s" % failure)
