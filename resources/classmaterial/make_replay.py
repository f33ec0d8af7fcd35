#!/usr/bin/env python3
"""Makes the recording of the replay rooms' past class, replay/recording.avi: the class's
board filmed for 45 seconds, as the replay window plays it, and the same recording cut in
two, replay/part-0.avi and replay/part-1.avi, as the playback dialog plays them one after
the other.

What the board shows, so that a viewer (or a journey) can tell where the recording is:
- three slides of fifteen seconds each; each slide has a coloured title strip of its own
  (blue, green, orange) and its number in large figures in that colour;
- on each slide a pen stroke that the teacher draws across the board during the slide's
  fifteen seconds, so that the picture changes while it plays;
- a thin bar along the bottom that grows from the left with the time of the whole class;
- from 33 s to 39 s the class shares a screen instead: a dark desktop with one window
  (the room description lists that stretch as a screen share).

Frames are drawn here in pure Python and encoded by GStreamer, 640 x 360 at ten frames a
second in VP8, a key frame every three seconds so that a seek lands quickly; no sound.  The
files are AVI, not WebM: the players stream the recording from the class server, and the
media back end's seek in a WebM stream (which names where the played stretch ends) is
refused by GStreamer's Matroska reader while it reads a stream, so a WebM recording would
not seek at all; its AVI reader seeks.
Needs the Debian packages gstreamer1.0-tools, gstreamer1.0-plugins-base and
gstreamer1.0-plugins-good; rerun it after changing the recording:
    python3 resources/classmaterial/make_replay.py
"""
import math
import os
import subprocess
import sys

WIDTH, HEIGHT = 640, 360
FPS = 10
SLIDE_SECONDS = 15
SLIDES = 3
TOTAL_FRAMES = SLIDE_SECONDS * SLIDES * FPS
SHARE_SECONDS = (33, 39)
PARTS = [(0, TOTAL_FRAMES // 2), (TOTAL_FRAMES // 2, TOTAL_FRAMES)]

BOARD = (250, 250, 246)
INK = (34, 34, 40)
TIME_BAR = (120, 120, 128)
SLIDE_COLOURS = [(40, 110, 220), (40, 160, 90), (230, 130, 30)]
DESKTOP = (48, 58, 80)
SHARED_WINDOW = (226, 230, 238)
SHARED_TITLE = (90, 100, 130)

STRIP_HEIGHT = 40
BAR_HEIGHT = 6
PEN = 5

# Figures of five by seven blocks.
FIGURES = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": [".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."],
}


class Frame:
    def __init__(self, colour):
        self.pixels = bytearray(bytes(colour) * (WIDTH * HEIGHT))

    def fill(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(WIDTH, int(x1))
        y0, y1 = max(0, int(y0)), min(HEIGHT, int(y1))
        if x0 >= x1 or y0 >= y1:
            return
        run = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            start = (y * WIDTH + x0) * 3
            self.pixels[start:start + len(run)] = run

    def copy(self):
        other = Frame.__new__(Frame)
        other.pixels = bytearray(self.pixels)
        return other


def stroke_point(slide, t):
    """The pen's place at t (0..1) of the slide's stroke."""
    x = 150 + t * 440
    y = 200 + math.sin(t * math.pi * (2 + slide)) * 70
    return x, y


def board_frame(frame_index, strokes):
    second = frame_index / FPS
    slide = min(int(second // SLIDE_SECONDS), SLIDES - 1)
    colour = SLIDE_COLOURS[slide]
    # The slide's stroke so far, kept between frames of the same slide.
    canvas = strokes.get(slide)
    if canvas is None:
        canvas = strokes[slide] = [Frame(BOARD), 0.0]
        board = canvas[0]
        board.fill(0, 0, WIDTH, STRIP_HEIGHT, colour)
        block = 12
        for row, line in enumerate(FIGURES[str(slide + 1)]):
            for col, cell in enumerate(line):
                if cell == "#":
                    board.fill(30 + col * block, 70 + row * block,
                               30 + (col + 1) * block, 70 + (row + 1) * block, colour)
    board, drawn = canvas
    reached = min(1.0, (second - slide * SLIDE_SECONDS + 1.0 / FPS) / (SLIDE_SECONDS - 1))
    t = drawn
    while t < reached:
        x, y = stroke_point(slide, t)
        board.fill(x - PEN, y - PEN, x + PEN, y + PEN, INK)
        t += 0.002
    canvas[1] = max(drawn, reached)
    frame = board.copy()
    frame.fill(0, HEIGHT - BAR_HEIGHT, WIDTH * (frame_index + 1) / TOTAL_FRAMES, HEIGHT, TIME_BAR)
    return frame


def share_frame(frame_index):
    frame = Frame(DESKTOP)
    frame.fill(120, 70, 520, 300, SHARED_WINDOW)
    frame.fill(120, 70, 520, 94, SHARED_TITLE)
    frame.fill(0, HEIGHT - BAR_HEIGHT, WIDTH * (frame_index + 1) / TOTAL_FRAMES, HEIGHT, TIME_BAR)
    return frame


def frames(first, last):
    strokes = {}
    for index in range(0, last):
        second = index / FPS
        sharing = SHARE_SECONDS[0] <= second < SHARE_SECONDS[1]
        frame = share_frame(index) if sharing else board_frame(index, strokes)
        if index >= first:
            yield frame.pixels


def encode(path, first, last):
    pipeline = [
        "gst-launch-1.0", "-q", "fdsrc", "fd=0", "!",
        "rawvideoparse", "width=%d" % WIDTH, "height=%d" % HEIGHT, "format=rgb",
        "framerate=%d/1" % FPS, "!", "videoconvert", "!", "video/x-raw,format=I420", "!",
        "vp8enc", "target-bitrate=120000", "keyframe-max-dist=%d" % (3 * FPS), "threads=1",
        "deadline=0", "!", "avimux", "!", "filesink", "location=" + path,
    ]
    encoder = subprocess.Popen(pipeline, stdin=subprocess.PIPE)
    for pixels in frames(first, last):
        encoder.stdin.write(pixels)
    encoder.stdin.close()
    if encoder.wait() != 0:
        sys.exit("gst-launch-1.0 failed for " + path)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replay")
    os.makedirs(folder, exist_ok=True)
    encode(os.path.join(folder, "recording.avi"), 0, TOTAL_FRAMES)
    for number, (first, last) in enumerate(PARTS):
        encode(os.path.join(folder, "part-%d.avi" % number), first, last)


if __name__ == "__main__":
    main()
