#!/usr/bin/env python3
"""Makes the class timer's warning: five seconds of ticks, one short wooden tick a second
and a brighter double beep at the last one (timer_countdown5.mp3), synthesised here and
encoded to MP3.

Needs the `lame` encoder (Debian package "lame"); rerun it after changing the sound:
    python3 resources/timer/make_timer_sound.py
The tones are sines with a soft overtone and a fast exponential fade, mono 44.1 kHz.
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "res", "default", "effect", "timer_countdown5.mp3")
RATE = 44100
LENGTH_S = 5.0
PEAK = 0.5
OVERTONES = [(1.0, 1.0), (2.0, 0.2)]  # (multiple, weight)

# (start s, frequency Hz, length s, decay per s): a tick each second for four seconds,
# then two high beeps.
NOTES = [(float(second), 1200.0, 0.08, 40.0) for second in range(4)] + [
    (4.0, 1760.0, 0.18, 12.0), (4.25, 1760.0, 0.35, 8.0)]


def sample(t):
    value = 0.0
    for start, freq, length, decay in NOTES:
        local = t - start
        if local < 0 or local > length:
            continue
        attack = min(1.0, local / 0.003)  # 3 ms attack, no click
        fade = math.exp(-local * decay) * min(1.0, (length - local) / 0.01)
        tone = sum(w * math.sin(2 * math.pi * freq * m * local) for m, w in OVERTONES)
        value += attack * fade * tone
    return value


def main():
    count = int(LENGTH_S * RATE)
    samples = [sample(i / RATE) for i in range(count)]
    scale = PEAK / max(abs(s) for s in samples)
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "timer.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, OUT],
                       check=True)


if __name__ == "__main__":
    main()
