"""clipdemo: Run Demo, Play, then Seek three times: the control stands on
frame 3. Quit, Exit: the program ends with 0.

The clip is a counter clip (tools/make_clip counter): every frame shows its
number in binary as a row of white and black cells above an orange bar, so
the frame on screen can be read from the pixels.

usage: clipdemo_seek.py WORKDIR CLIPDEMO MAKE_CLIP
"""

import subprocess
import time

from xsession import Failure, Program, XServer, keep_screen_on_failure, run_scenario, wait_until

# Colours and places of the counter frames (tools/clip_pictures.h), relative
# to the top-left corner of the orange bar, which sits 8 pixels in from the
# frame's left edge and 40 down from its top.
BAR = (0xFF, 0x80, 0x00)
LIT = (0xFF, 0xFF, 0xFF)
UNLIT = (0x00, 0x00, 0x00)
BITS = 8
CELL_STEP = 12
CELL_X = 4  # the middle of cell 0: 8 + 4 from the frame's left, 8 from the bar's
CELL_Y = -20  # the middle of the cells: 20 from the frame's top, 40 above the bar

FRAMES = 40
RATE = 15


def shown_frame(dialog):
    """The number of the counter frame that the dialog shows, or None."""
    image = dialog.grab()
    bar = image.locate(BAR)
    if bar is None:
        return None
    number = 0
    for bit in range(BITS):
        x, y = bar[0] + CELL_X + bit * CELL_STEP, bar[1] + CELL_Y
        if not (image.x <= x < image.x + image.width and image.y <= y < image.y + image.height):
            return None
        colour = image.pixel(x, y)
        if colour == LIT:
            number |= 1 << bit
        elif colour != UNLIT:
            return None
    return number


def wait_playing(dialog):
    """Waits until the control has shown three different frames."""
    seen = set()

    def three():
        frame = shown_frame(dialog)
        if frame is not None:
            seen.add(frame)
        return len(seen) >= 3

    wait_until("the clip to play", three)


def run_demo(x, main):
    """Options > Run Demo!: the demo dialog, which shows no clip before Play."""
    main.focus()
    x.key("alt+o", "r")
    dialog = x.wait_window("Animation Demo")
    if shown_frame(dialog) is not None:
        raise Failure("the control shows a clip before Play")
    return dialog


def wait_standing(dialog, frame):
    """Waits until the control shows `frame` and keeps showing it for a
    second, fifteen frame times of the playing clip."""
    since = [None]

    def standing():
        now = time.monotonic()
        if shown_frame(dialog) != frame:
            since[0] = None
            return False
        if since[0] is None:
            since[0] = now
        return now - since[0] >= 1.0

    wait_until("the control to stand on frame %d" % frame, standing)


def scenario(workdir, args):
    clipdemo, make_clip = args[0], args[1]
    subprocess.run([make_clip, "counter", "rle8", str(FRAMES), str(RATE), "10", "TARVO.AVI"],
                   cwd=workdir, check=True, timeout=60)

    with XServer(workdir) as x, Program(x, clipdemo, workdir) as program, \
            keep_screen_on_failure(x, workdir):
        main = x.wait_window("Kindral Control Sample")
        dialog = run_demo(x, main)

        # The focus starts on Play; Seek is two buttons on, Quit three.
        dialog.focus()
        x.key("space")
        wait_playing(dialog)
        x.key("Tab", "Tab")
        for frame in (1, 2, 3):
            x.key("space")
            wait_standing(dialog, frame)

        x.key("Tab", "space")
        x.wait_window_gone("Animation Demo")

        main.focus()
        x.key("alt+o", "x")
        code = program.wait_exit()
        if code != 0:
            raise Failure("clipdemo ended with %d after Exit" % code)


if __name__ == "__main__":
    run_scenario(scenario)
