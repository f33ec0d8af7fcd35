#!/usr/bin/python3
"""Makes the picture of the synthetic camera: person.jpg, a 16:9 frame (800 x 450) of a
person's head and shoulders, which the RTC engine shows for every camera without a device
(platform/roomcore/rtc/rtcpersonpicture.cpp scales it and moves it a little each frame).

The person is the astronaut Eileen Collins, from Debian's python3-skimage
(/usr/lib/python3/dist-packages/skimage/data/astronaut.png, 512 x 512): a NASA photograph,
"no known copyright restrictions, released into the public domain" (the package's
skimage/data/_fetchers.py, astronaut()); the package itself is under BSD-3-Clause
(/usr/share/doc/python3-skimage/copyright).  Nothing else goes into the picture.

The frame is laid out for the engine's picture of another member, whose top third carries
a band with the member's name: the head begins just below that third, and the face is
large enough for a face detector once the frame is shown at 640 x 360 (OpenCV's
frontal-face Haar cascade finds a box of about 125 x 125 pixels there, and no other face).
Above and beside the photograph, where it does not reach, its edge pixels are drawn out to
the frame's edges and blurred, like a background out of focus, into which the
photograph's edges fade.

Needs python3-skimage, python3-pil and python3-numpy (Debian's; the last two come with the
first): run it with Debian's python3, as the first line says.  Rerun it after changing the
layout:
    /usr/bin/python3 resources/camera/make_camera_person.py
The same source gives the same bytes.
"""
import os
import sys

import numpy
from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png"
TARGET = os.path.join(HERE, "person.jpg")

WIDTH, HEIGHT = 800, 450
# The photograph's scale in the frame and where its top left corner lies: the top of the
# hair (row 15 of the photograph) comes just below the frame's top third.
SCALE = 1.5
LEFT, TOP = 24, 128
# How far the photograph's edges fade into the background, in frame pixels.
FEATHER = 36
QUALITY = 90


def main():
    if not os.path.exists(SOURCE):
        sys.exit("make_camera_person: %s is missing (apt-get install python3-skimage)" % SOURCE)
    photo = Image.open(SOURCE).convert("RGB")
    size = (round(photo.width * SCALE), round(photo.height * SCALE))
    sharp = photo.resize(size, Image.LANCZOS)

    # The background: the photograph in its place with its edge pixels drawn out to the
    # frame's edges, blurred.
    pixels = numpy.asarray(sharp)
    pad = ((TOP, max(0, HEIGHT - TOP - size[1])), (LEFT, max(0, WIDTH - LEFT - size[0])), (0, 0))
    extended = numpy.pad(pixels, pad, mode="edge")[:HEIGHT, :WIDTH]
    background = Image.fromarray(extended).filter(ImageFilter.GaussianBlur(24))

    # The photograph's edges fade out where they lie inside the frame (the bottom edge
    # lies below it).
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rectangle(
        (FEATHER // 2, FEATHER // 2, size[0] - 1 - FEATHER // 2, size[1] + FEATHER), fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(FEATHER / 4))

    frame = background.copy()
    frame.paste(sharp, (LEFT, TOP), mask)
    frame.save(TARGET, "JPEG", quality=QUALITY, optimize=True)
    print("wrote %s (%d bytes)" % (TARGET, os.path.getsize(TARGET)))


if __name__ == "__main__":
    main()
