"""Writes the howling detector's test signals: 16 kHz mono 16-bit WAV files in this folder.

    make_howling_signals.py [output folder]

speech_male.wav, speech_female.wav
    espeak-ng (Debian package espeak-ng) reading a few sentences, resampled from its
    22,050 Hz to 16 kHz.
music_chords.wav, music_sung.wav, music_organ.wav
    Synthesised here: piano-like chords under a bowed melody with vibrato; a sung "ah" with
    delayed vibrato; sustained organ chords and a long plain flute-like note, the nearest
    thing to a howl that music makes.
feedback_speech.wav, feedback_music.wav
    A microphone in a simulated loop: the source (male speech, the chords) plus what the
    speaker plays of the microphone, through a delay and a room with two resonances.  The
    speaker's amplifier and the microphone clip at full scale.  At ONSET_SECONDS the
    speaker is turned up and the loop gain at its strongest frequency steps from
    GAIN_BEFORE to GAIN_AFTER, above one: the loop starts howling at that sample.

Only the standard library is used; the output is the same on every run with the same
espeak-ng.  The WAV files are committed so that the tests run where espeak-ng is missing.
"""

import cmath
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 16000
GAIN_BEFORE = 0.5
GAIN_AFTER = 1.3

SENTENCES = ("Good morning, everyone. Please open your books at page twelve. "
             "Today we read about rivers.")

# name: (source, onset in seconds, speaker-to-microphone delay in ms, room resonances as
# (frequency in Hz, radius, gain))
FEEDBACK = {
    "feedback_speech": ("speech_male", 2.5, 11.0, [(1250.0, 0.975, 1.0), (2900.0, 0.97, 0.6)]),
    "feedback_music": ("music_chords", 2.0, 7.0, [(820.0, 0.975, 1.0), (2150.0, 0.97, 0.7)]),
}


def write_wav(path, samples):
    """samples are floats in -1..1 (clipped)."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(
            struct.pack("<h", max(-32768, min(32767, int(round(s * 32767))))) for s in samples))


def read_wav(path):
    with wave.open(path, "rb") as src:
        assert src.getnchannels() == 1 and src.getsampwidth() == 2, path
        rate = src.getframerate()
        data = src.readframes(src.getnframes())
    return rate, [v / 32768.0 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def resample(samples, rate_in):
    """Windowed-sinc interpolation to RATE, low-passed at 7.2 kHz."""
    half = 24
    cutoff = 7200.0 / rate_in  # cycles per input sample
    step = rate_in / RATE
    out = []
    count = int(len(samples) / step)
    for n in range(count):
        t = n * step
        centre = int(t)
        acc = 0.0
        for k in range(centre - half + 1, centre + half + 1):
            if k < 0 or k >= len(samples):
                continue
            u = t - k
            x = 2.0 * cutoff * u
            sinc = 1.0 if x == 0 else math.sin(math.pi * x) / (math.pi * x)
            window = 0.5 + 0.5 * math.cos(math.pi * u / half)
            acc += samples[k] * 2.0 * cutoff * sinc * window
        out.append(acc)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def speech(voice, speed, pitch):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "speech.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path,
                        SENTENCES], check=True)
        rate, samples = read_wav(path)
    return normalise(resample(samples, rate), 0.7)


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Synth:
    """Adds notes into a buffer of the given length in seconds."""

    def __init__(self, seconds):
        self.buffer = [0.0] * int(seconds * RATE)

    def note(self, start, length, hz, partials, level, attack=0.02, release=0.08, decay=0.0,
             vibrato=0.0, vibrato_hz=5.5, vibrato_delay=0.0, formants=None):
        """partials: amplitude of harmonic 1, 2, ...; decay: exponential fall per second;
        vibrato: relative depth of the pitch swing; formants: (Hz, bandwidth) resonances
        shaping the partials."""
        first = int(start * RATE)
        count = int(length * RATE)
        phase = 0.0
        gains = []
        for h, amp in enumerate(partials, start=1):
            gain = amp
            if formants:
                gain *= sum(1.0 / math.sqrt(1.0 + ((h * hz - f) / (bw / 2.0)) ** 2)
                            for f, bw in formants)
            gains.append(gain if h * hz < 7500 else 0.0)
        for i in range(count):
            n = first + i
            if n >= len(self.buffer):
                break
            t = i / RATE
            env = min(1.0, t / attack) * min(1.0, (length - t) / release) * math.exp(-decay * t)
            depth = vibrato * min(1.0, max(0.0, (t - vibrato_delay) / 0.3))
            f = hz * (1.0 + depth * math.sin(2.0 * math.pi * vibrato_hz * t))
            phase += 2.0 * math.pi * f / RATE
            value = 0.0
            for h, gain in enumerate(gains, start=1):
                if gain:
                    value += gain * math.sin(h * phase)
            self.buffer[n] += level * env * value


PIANO = [1.0, 0.5, 0.3, 0.2, 0.12, 0.08]
STRINGS = [1.0, 0.7, 0.5, 0.35, 0.25, 0.18, 0.12, 0.08]
ORGAN = [1.0, 0.6, 0.25, 0.3, 0.1, 0.12]
FLUTE = [1.0, 0.16, 0.06]
VOICE = [1.0] * 24


def music_chords():
    s = Synth(5.5)
    chords = [[60, 64, 67], [55, 59, 62], [57, 60, 64], [53, 57, 60]]  # C G Am F
    for i, chord in enumerate(chords):
        for note in chord:
            s.note(i * 1.3, 1.3, midi(note), PIANO, 0.12, attack=0.005, release=0.1, decay=1.5)
    melody = [(72, 0.4), (74, 0.4), (76, 0.5), (79, 0.9), (77, 0.4), (76, 0.4), (74, 0.5),
              (72, 0.6), (71, 0.4), (72, 0.7)]
    t = 0.0
    for note, length in melody:
        s.note(t, length, midi(note), STRINGS, 0.1, attack=0.05, release=0.08, vibrato=0.012,
               vibrato_delay=0.1)
        t += length
    return normalise(s.buffer, 0.7)


def music_sung():
    s = Synth(5.0)
    ah = [(730.0, 90.0), (1090.0, 110.0), (2440.0, 170.0)]
    t = 0.0
    for note, length in [(57, 1.1), (60, 0.8), (64, 1.4), (62, 0.7), (57, 0.9)]:
        s.note(t, length, midi(note), VOICE, 0.05, attack=0.06, release=0.1, vibrato=0.015,
               vibrato_hz=5.5, vibrato_delay=0.25, formants=ah)
        t += length
    return normalise(s.buffer, 0.7)


def music_organ():
    s = Synth(5.5)
    for i, chord in enumerate([[48, 55, 64], [53, 60, 69]]):
        for note in chord:
            s.note(i * 1.6, 1.6, midi(note), ORGAN, 0.15, attack=0.03, release=0.05)
    # A long plain note: steady pitch and level, weak harmonics, a little breath.
    s.note(3.3, 1.9, midi(77), FLUTE, 0.5, attack=0.08, release=0.1)
    noise = random.Random(7)
    for n in range(int(3.3 * RATE), int(5.2 * RATE)):
        s.buffer[n] += 0.004 * (noise.random() - 0.5)
    return normalise(s.buffer, 0.7)


class Resonator:
    """Two-pole band-pass with zeros at DC and Nyquist, gain one at its frequency."""

    def __init__(self, hz, radius, gain):
        theta = 2.0 * math.pi * hz / RATE
        self.b = gain * (1.0 - radius * radius) / 2.0
        self.a1 = -2.0 * radius * math.cos(theta)
        self.a2 = radius * radius
        self.x = [0.0, 0.0]
        self.y = [0.0, 0.0]

    def response(self, hz):
        z = cmath.exp(-2j * math.pi * hz / RATE)
        return self.b * (1.0 - z * z) / (1.0 + self.a1 * z + self.a2 * z * z)

    def step(self, x):
        y = self.b * (x - self.x[1]) - self.a1 * self.y[0] - self.a2 * self.y[1]
        self.x = [x, self.x[0]]
        self.y = [y, self.y[0]]
        return y


def clip(x):
    return max(-1.0, min(1.0, x))


def feedback(source, onset, delay_ms, resonances):
    """The microphone of a loop whose gain steps above one at onset (seconds)."""
    direct = 0.2
    rooms = [Resonator(*r) for r in resonances]
    peak = max(abs(direct + sum(r.response(f) for r in rooms))
               for f in (k * 0.5 for k in range(1, 15000)))
    delay = int(round(delay_ms * RATE / 1000.0))
    onset_sample = int(round(onset * RATE))
    speaker = [0.0] * len(source)
    mic = [0.0] * len(source)
    for n in range(len(source)):
        played = speaker[n - delay] if n >= delay else 0.0
        back = direct * played + sum(r.step(played) for r in rooms)
        mic[n] = clip(source[n] + back)
        gain = (GAIN_AFTER if n >= onset_sample else GAIN_BEFORE) / peak
        speaker[n] = clip(gain * mic[n])
    # The loop must really howl: loud within 0.3 s of the onset, and to the end.
    for start in range(onset_sample + int(0.3 * RATE), len(mic) - 1600, 1600):
        power = sum(x * x for x in mic[start:start + 1600]) / 1600
        if power < 0.1:
            raise SystemExit("the loop does not howl at %.2f s" % (start / RATE))
    return mic


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    signals = {
        "speech_male": speech("en-us", 150, 40),
        "speech_female": speech("en-us+f3", 160, 70),
        "music_chords": music_chords(),
        "music_sung": music_sung(),
        "music_organ": music_organ(),
    }
    for name, (source, onset, delay_ms, resonances) in FEEDBACK.items():
        signals[name] = feedback(signals[source], onset, delay_ms, resonances)
    for name, samples in signals.items():
        write_wav(os.path.join(folder, name + ".wav"), samples)
        line = "%s.wav: %.2f s" % (name, len(samples) / RATE)
        if name in FEEDBACK:
            line += ", howling from sample %d (%.2f s)" % (round(FEEDBACK[name][1] * RATE),
                                                           FEEDBACK[name][1])
        print(line)


main()
