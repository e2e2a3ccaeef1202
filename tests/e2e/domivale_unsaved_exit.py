"""domivale asks before Exit drops unsaved changes.

Add a city through Options > Add City.., choose File > Exit: the question
comes; Cancel (Escape) keeps the program and the change; Exit again and
Discard (Alt+D) ends it with 0.

usage: domivale_unsaved_exit.py WORKDIR DOMIVALE
"""

import os
import time

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

START_TITLE = "Domivale Sample"
QUESTION_CAPTION = "domivale"  # message boxes bear the program's name


def scenario(workdir, args):
    domivale = args[0]

    with XServer(workdir) as x, Program(x, domivale, workdir) as program, \
            keep_screen_on_failure(x, workdir):
        main = x.wait_window(START_TITLE)

        main.focus()
        x.key("alt+o", "d")
        dialog = x.wait_window("Add a new city to the listing")
        dialog.focus()
        x.type("Hilltop")
        x.key("Return")
        x.wait_window_gone("Add a new city to the listing")
        wait_until('the title "%s*"' % START_TITLE, lambda: main.title() == START_TITLE + "*")

        # Exit asks; Escape is Cancel: nothing happens.
        main.focus()
        x.key("alt+f", "x")
        box = x.wait_window(QUESTION_CAPTION)
        x.save_screen(os.path.join(workdir, "question.png"))
        box.focus()
        x.key("Escape")
        x.wait_window_gone(QUESTION_CAPTION)
        time.sleep(0.5)
        if not program.running():
            raise Failure("domivale ended although the question was cancelled")
        if main.title() != START_TITLE + "*":
            raise Failure('the title is "%s" after Cancel' % main.title())

        # Exit again; Discard ends the program.
        main.focus()
        x.key("alt+f", "x")
        box = x.wait_window(QUESTION_CAPTION)
        box.focus()
        x.key("alt+d")
        code = program.wait_exit()
        if code != 0:
            raise Failure("domivale ended with %d after Discard" % code)


if __name__ == "__main__":
    run_scenario(scenario)
