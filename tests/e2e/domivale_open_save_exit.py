"""domivale as a user meets it: start, Open the sample listing through the
File menu with the keyboard, Save As to a new file, Exit from the menu.

usage: domivale_open_save_exit.py WORKDIR DOMIVALE SAMPLE
"""

import os

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

START_TITLE = "Domivale Sample"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def scenario(workdir, args):
    domivale, sample = args[0], os.path.abspath(args[1])
    sample_bytes = read(sample)
    copy = os.path.join(workdir, "saved copy.txt")  # a blank in the name, too

    with XServer(workdir) as x, Program(x, domivale, workdir) as program, \
            keep_screen_on_failure(x, workdir):
        main = x.wait_window(START_TITLE)

        # File > Open... by its mnemonics, then the path into the file dialog.
        main.focus()
        x.key("alt+f", "o")
        dialog = x.wait_window("Open a File")
        dialog.focus()
        x.type(sample)
        x.key("Return")
        x.wait_window_gone("Open a File")
        opened_title = sample[:-len(".txt")]
        wait_until('the title "%s"' % opened_title, lambda: main.title() == opened_title)

        # File > Save as...: the written file is the sample, byte for byte,
        # and the title is the new path, extension and all.
        main.focus()
        x.key("alt+f", "a")
        dialog = x.wait_window("Save File As")
        dialog.focus()
        x.type(copy)
        x.key("Return")
        x.wait_window_gone("Save File As")
        wait_until("the saved file", lambda: os.path.exists(copy))
        if read(copy) != sample_bytes:
            raise Failure("the saved file differs from the sample")
        wait_until('the title "%s"' % copy, lambda: main.title() == copy)

        # File > Exit ends the program with 0.
        main.focus()
        x.key("alt+f", "x")
        code = program.wait_exit()
        if code != 0:
            raise Failure("domivale ended with %d after Exit" % code)

    if read(sample) != sample_bytes:
        raise Failure("the sample listing was changed")


if __name__ == "__main__":
    run_scenario(scenario)
