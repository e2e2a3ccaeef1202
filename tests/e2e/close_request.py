"""Closing a program's main window the way a window manager asks for it
(a WM_DELETE_WINDOW message) ends the program with 0: domivale fresh and
with a listing open, and clipdemo.

usage: close_request.py WORKDIR DOMIVALE CLIPDEMO SAMPLE
"""

import os

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until


def open_listing(x, main, path):
    main.focus()
    x.key("alt+f", "o")
    x.wait_window("Open a File").focus()
    x.type(path)
    x.key("Return")
    title = path[:-len(".txt")]
    wait_until('the title "%s"' % title, lambda: main.title() == title)


def scenario(workdir, args):
    domivale, clipdemo, sample = args[0], args[1], os.path.abspath(args[2])
    cases = [
        ("domivale, fresh", domivale, "Domivale Sample", None),
        ("domivale, with a listing", domivale, "Domivale Sample", sample),
        ("clipdemo", clipdemo, "Kindral Control Sample", None),
    ]
    with XServer(workdir) as x, keep_screen_on_failure(x, workdir):
        for name, binary, title, listing in cases:
            with Program(x, binary, workdir) as program:
                main = x.wait_window(title)
                if listing is not None:
                    open_listing(x, main, listing)
                main.request_close()
                code = program.wait_exit()
                if code != 0:
                    raise Failure("%s: ended with %d after a close request" % (name, code))
                print("%s: ended with 0" % name)


if __name__ == "__main__":
    run_scenario(scenario)
