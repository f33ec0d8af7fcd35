#!/usr/bin/env python3
"""Makes the class's short video clip, video/bouncing_ball.webm: eight seconds of a ball
moving over a plain field (GStreamer's test source), 320 x 180 at 25 frames a second in
VP8, with a soft 440 Hz tone in Opus, in a WebM file of some 90 KB.

Needs GStreamer (Debian packages gstreamer1.0-tools, gstreamer1.0-plugins-base and
gstreamer1.0-plugins-good); rerun it after changing the clip:
    python3 resources/classmaterial/make_video.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "video", "bouncing_ball.webm")
SECONDS = 8
FPS = 25
AUDIO_RATE = 48000
AUDIO_BUFFER = 960  # samples per buffer: 20 ms


def main():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    video = ["videotestsrc", "pattern=ball", "motion=wavy", "animation-mode=frames",
             "background-color=0xff2f6fd0", "foreground-color=0xffe8a317",
             "num-buffers=%d" % (SECONDS * FPS), "!",
             "video/x-raw,width=320,height=180,framerate=%d/1" % FPS, "!",
             "videoconvert", "!", "vp8enc", "deadline=1", "target-bitrate=96000",
             "keyframe-max-dist=25", "!", "mux."]
    audio = ["audiotestsrc", "wave=sine", "freq=440", "volume=0.2",
             "samplesperbuffer=%d" % AUDIO_BUFFER,
             "num-buffers=%d" % (SECONDS * AUDIO_RATE // AUDIO_BUFFER), "!",
             "audio/x-raw,rate=%d,channels=1" % AUDIO_RATE, "!", "audioconvert", "!",
             "opusenc", "bitrate=24000", "!", "mux."]
    subprocess.run(["gst-launch-1.0", "-q", "-e", "webmmux", "name=mux", "!", "filesink",
                    "location=" + OUT] + video + audio, check=True)


if __name__ == "__main__":
    main()
