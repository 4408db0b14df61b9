#!/usr/bin/env python3
"""Synthesises every sound clip of the game into content/sounds/.

Synthesis uses the standard library only; every noise source is a
random.Random with a fixed seed. Each clip is made as 16-bit PCM mono at
22050 Hz and written as Ogg Vorbis by oggenc (Debian's vorbis-tools), which
turns the same samples into the same bytes: the music is a tenth of its WAV
size, which the browser build downloads on a first visit.

Usage: python3 tools/sound/make_sounds.py [output-folder]
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
# oggenc's variable-bitrate quality (-1 to 10): 3 keeps the synthetic clips
# clean at about 60 kbit/s mono.
OGG_QUALITY = 3
TAU = 2 * math.pi

EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -6.0


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def secs(n):
    return int(round(n * RATE))


# --- building blocks -----------------------------------------------------------

def add(buf, start, samples, gain=1.0, wrap=False):
    """Mixes samples into buf at start; with wrap the tail folds to the front."""
    size = len(buf)
    for i, v in enumerate(samples):
        j = start + i
        if wrap:
            j %= size
        elif j >= size:
            break
        buf[j] += v * gain


def release(samples, length=0.012):
    """Ramps the last few milliseconds down so a cut-off note does not click."""
    n = min(secs(length), len(samples))
    out = list(samples)
    for i in range(n):
        out[-1 - i] *= i / n
    return out


def lowpass(samples, alpha):
    out, y = [], 0.0
    for v in samples:
        y += alpha * (v - y)
        out.append(y)
    return out


def highpass(samples):
    out, prev = [], 0.0
    for v in samples:
        out.append(v - prev)
        prev = v
    return out


def noise(rng, count):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def sweep_sine(f0, f1, length, tau_pitch, tau_amp, phase=0.0):
    """Sine whose pitch glides from f0 to f1, with an exponential decay."""
    out, ph = [], phase
    for i in range(length):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / tau_pitch)
        ph += TAU * f / RATE
        out.append(math.sin(ph) * math.exp(-t / tau_amp))
    return release(out)


def pluck(freq, length, bright=1.0):
    """Plucked string: harmonics that die faster the higher they are."""
    out = []
    partials = [(k, (1.0 / k) * (bright if k > 1 else 1.0), 2.5 + 2.2 * k) for k in range(1, 7)
                if freq * k < RATE / 2.2]
    for i in range(length):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        v = 0.0
        for k, amp, rate in partials:
            v += amp * math.sin(TAU * freq * k * t) * math.exp(-t * rate)
        out.append(v * attack)
    return release(out)


def bass_note(freq, length):
    """Round bass: triangle with a touch of saw, soft attack, plucky decay."""
    out = []
    for i in range(length):
        t = i / RATE
        p = (freq * t) % 1.0
        tri = 4 * abs(p - 0.5) - 1
        saw = 2 * p - 1
        env = min(1.0, t / 0.006) * math.exp(-t / 0.22)
        out.append((0.8 * tri + 0.2 * saw) * env)
    return release(lowpass(out, 0.25))


def chord_stab(notes, length):
    """Short soft pulse-wave chord for the off-beat of the march."""
    out = []
    for i in range(length):
        t = i / RATE
        env = min(1.0, t / 0.004) * math.exp(-t / 0.06)
        v = 0.0
        for nt in notes:
            p = (midi_hz(nt) * t) % 1.0
            v += 1.0 if p < 0.3 else -0.43
        out.append(v * env / len(notes))
    return release(lowpass(out, 0.18))


def kick(length):
    return sweep_sine(130, 44, length, 0.03, 0.12)


def snare(rng, length, tone=0.5):
    hiss = lowpass(highpass(noise(rng, length)), 0.6)  # less hiss, friendlier snare
    out = []
    for i in range(length):
        t = i / RATE
        body = math.sin(TAU * 185 * t) * math.exp(-t / 0.03)
        out.append((0.8 * hiss[i] * math.exp(-t / 0.07) + tone * body) * min(1.0, t / 0.001))
    return release(out)


def hat(rng, length):
    hiss = highpass(highpass(noise(rng, length)))
    return release([v * math.exp(-(i / RATE) / 0.012) for i, v in enumerate(hiss)])


def brass(freq, length, vib_after=0.18):
    """Horn voice: harmonics that open up during the attack, light vibrato."""
    out, ph = [], 0.0
    for i in range(length):
        t = i / RATE
        vib = 1 + (0.006 * math.sin(TAU * 5.5 * t) if t > vib_after else 0.0)
        ph += TAU * freq * vib / RATE
        open_ = min(1.0, t / 0.05)
        v = 0.0
        for k in range(1, 9):
            v += math.sin(k * ph) / k * (open_ ** (k * 0.5))
        out.append(v * min(1.0, t / 0.012))
    return release(lowpass(out, 0.5))


def bell(freq, length, tau=0.25):
    """Bright chime: a few partials, the upper ones shorter."""
    partials = [(1.0, 1.0, tau), (2.0, 0.5, tau * 0.6), (3.01, 0.3, tau * 0.4), (4.17, 0.2, tau * 0.25)]
    out = []
    for i in range(length):
        t = i / RATE
        v = sum(a * math.sin(TAU * freq * r * t) * math.exp(-t / d) for r, a, d in partials)
        out.append(v * min(1.0, t / 0.002))
    return release(out)


# --- finishing ------------------------------------------------------------------

def normalise(samples, peak_db):
    peak = max(abs(v) for v in samples) or 1.0
    gain = 10 ** (peak_db / 20) / peak
    return [v * gain for v in samples]


def fade(samples, fade_in=0.002, fade_out=0.01):
    n_in, n_out, size = secs(fade_in), secs(fade_out), len(samples)
    out = list(samples)
    for i in range(min(n_in, size)):
        out[i] *= i / n_in
    for i in range(min(n_out, size)):
        out[size - 1 - i] *= i / n_out
    return out


def to_pcm(samples):
    ints = [max(-32767, min(32767, int(round(v * 32767)))) for v in samples]
    return struct.pack("<%dh" % len(ints), *ints)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(samples))


def write_ogg(path, samples, serial):
    """Encodes through a temporary WAV; a fixed stream serial keeps the bytes the same."""
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "clip.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "--quiet", "-q", str(OGG_QUALITY), "--serial", str(serial),
                        "-o", path, wav], check=True)


def effect(samples):
    return normalise(fade(samples), EFFECT_PEAK_DB)


# --- effects --------------------------------------------------------------------

def make_button():
    length = secs(0.07)
    tock = sweep_sine(1100, 720, length, 0.01, 0.012)
    body = sweep_sine(420, 380, length, 0.02, 0.02)
    tick = highpass(noise(random.Random(11), length))
    return effect([a + 0.5 * b + 0.15 * c * math.exp(-(i / RATE) / 0.002)
                   for i, (a, b, c) in enumerate(zip(tock, body, tick))])


def make_damage():
    length = secs(0.22)
    thud = sweep_sine(150, 48, length, 0.04, 0.07)
    crunch = lowpass(noise(random.Random(23), length), 0.12)
    out = []
    for i in range(length):
        t = i / RATE
        v = thud[i] + 1.6 * crunch[i] * math.exp(-t / 0.025)
        out.append(math.tanh(1.6 * v))  # a little grit
    return effect(out)


def make_find_soldier():
    length = secs(0.08)
    tick = highpass(noise(random.Random(37), length))
    ping = sweep_sine(2600, 2300, length, 0.02, 0.012)
    step = sweep_sine(320, 220, length, 0.02, 0.018)
    return effect([0.35 * tick[i] * math.exp(-(i / RATE) / 0.004) + 0.5 * ping[i] + 0.6 * step[i]
                   for i in range(length)])


def make_war_start():
    length = secs(1.05)
    buf = [0.0] * length
    # ta-ta-taaa: two short pick-ups into a held chord
    for start, dur, notes in ((0.0, 0.13, (67,)), (0.15, 0.13, (67,)), (0.3, 0.75, (72, 76, 79))):
        n = secs(dur)
        for k, nt in enumerate(notes):
            tone = brass(midi_hz(nt), n)
            rel = secs(0.05)
            for i in range(n):
                if i > n - rel:
                    tone[i] *= (n - i) / rel
            add(buf, secs(start), tone, 0.5 if k == 0 else 0.35)
    rng = random.Random(41)
    for start in (0.0, 0.15):
        add(buf, secs(start), snare(rng, secs(0.12), 0.3), 0.35)
    add(buf, secs(0.3), sweep_sine(110, 55, secs(0.5), 0.08, 0.18), 0.9)
    return normalise(fade(buf, 0.002, 0.12), EFFECT_PEAK_DB)


def make_go():
    length = secs(0.5)
    buf = [0.0] * length
    add(buf, 0, bell(midi_hz(84), length, 0.18), 0.6)            # C6
    add(buf, secs(0.07), bell(midi_hz(91), length, 0.22), 0.8)    # G6
    add(buf, secs(0.07), bell(midi_hz(88), length, 0.2), 0.35)    # E6 under it
    return normalise(fade(buf, 0.002, 0.05), EFFECT_PEAK_DB)


# --- match feedback and jingles ----------------------------------------------------

def notes_into(buf, voice, notes, gain=0.5):
    """Mixes (start s, length s, midi notes) of one voice into buf."""
    for start, dur, chord in notes:
        for k, nt in enumerate(chord):
            add(buf, secs(start), voice(midi_hz(nt), secs(dur)), gain if k == 0 else gain * 0.7)


def make_capture():
    # an area taken: a quick rising arpeggio of chimes, G5 C6 E6 G6
    length = secs(0.45)
    buf = [0.0] * length
    for k, nt in enumerate((79, 84, 88, 91)):
        add(buf, secs(0.05 * k), bell(midi_hz(nt), length - secs(0.05 * k), 0.12 + 0.03 * k), 0.5)
    return normalise(fade(buf, 0.002, 0.06), EFFECT_PEAK_DB)


def make_area_lost():
    # an own area fallen: two falling horn notes, E4 to C4 minor-ish, and a low thud
    length = secs(0.55)
    buf = [0.0] * length
    notes_into(buf, brass, ((0.0, 0.18, (64, 60)), (0.2, 0.33, (59, 55))), 0.5)
    add(buf, secs(0.2), sweep_sine(120, 45, secs(0.3), 0.05, 0.1), 0.6)
    return normalise(fade(buf, 0.002, 0.08), EFFECT_PEAK_DB)


def make_alarm():
    # an own area under attack: two short low horn blips, a warning but no siren
    length = secs(0.34)
    buf = [0.0] * length
    notes_into(buf, brass, ((0.0, 0.12, (57, 63)), (0.16, 0.16, (57, 63))), 0.5)
    rng = random.Random(53)
    add(buf, 0, snare(rng, secs(0.08), 0.2), 0.25)
    return normalise(fade(buf, 0.002, 0.04), EFFECT_PEAK_DB)


def make_eliminated():
    # a side out of the match: a drum roll into one bright stab
    length = secs(0.8)
    buf = [0.0] * length
    rng = random.Random(59)
    for k in range(6):
        add(buf, secs(0.04 * k), snare(rng, secs(0.06), 0.3), 0.2 + 0.05 * k)
    notes_into(buf, brass, ((0.26, 0.5, (72, 79, 84)),), 0.45)
    add(buf, secs(0.26), kick(secs(0.3)), 0.8)
    return normalise(fade(buf, 0.002, 0.12), EFFECT_PEAK_DB)


def make_victory():
    # the win: a short march fanfare, C E G then a held C major with a bell on top
    length = secs(1.9)
    buf = [0.0] * length
    notes_into(buf, brass, ((0.0, 0.14, (72,)), (0.16, 0.14, (76,)), (0.32, 0.14, (79,)),
                            (0.5, 0.2, (76, 72)), (0.72, 1.1, (84, 79, 76, 72))), 0.45)
    for start in (0.72, 0.9, 1.08):
        add(buf, secs(start), bell(midi_hz(96), secs(0.6), 0.2), 0.25)
    rng = random.Random(61)
    for start in (0.0, 0.16, 0.32, 0.5):
        add(buf, secs(start), snare(rng, secs(0.1), 0.3), 0.3)
    add(buf, secs(0.72), sweep_sine(110, 50, secs(0.6), 0.08, 0.2), 0.9)
    return normalise(fade(buf, 0.002, 0.2), EFFECT_PEAK_DB)


def make_defeat():
    # the loss: a slow falling line, G4 F4 Eb4 to a held low C minor
    length = secs(1.7)
    buf = [0.0] * length
    notes_into(buf, brass, ((0.0, 0.3, (67,)), (0.32, 0.3, (65,)), (0.64, 0.3, (63,)),
                            (0.96, 0.7, (60, 55, 51))), 0.45)
    add(buf, secs(0.96), sweep_sine(90, 40, secs(0.6), 0.1, 0.25), 0.8)
    return normalise(fade(buf, 0.002, 0.25), EFFECT_PEAK_DB)


# --- music ----------------------------------------------------------------------

BEAT = 9600               # samples per beat, about 138 beats a minute
BAR = 4 * BEAT
EIGHTH = BEAT // 2

# one chord per bar: (bass root, triad for the off-beats)
CHORDS = {
    "C": (36, (60, 64, 67)), "F": (41, (60, 65, 69)), "G": (43, (59, 62, 67)),
    "Am": (45, (60, 64, 69)), "Dm": (38, (62, 65, 69)),
}
PROGRESSION = ["C", "F", "G", "C", "C", "Am", "Dm", "G", "F", "C", "G", "C"]

# lead melody, one list per bar of (midi note, length in eighths)
MELODY = [
    [(76, 2), (72, 1), (76, 1), (79, 2), (76, 2)],
    [(77, 2), (81, 1), (79, 1), (77, 2), (72, 2)],
    [(74, 1), (76, 1), (77, 1), (74, 1), (79, 2), (71, 2)],
    [(72, 2), (76, 2), (72, 4)],
    [(79, 1), (79, 1), (76, 2), (79, 1), (79, 1), (76, 2)],
    [(81, 2), (79, 1), (76, 1), (72, 2), (76, 2)],
    [(77, 1), (76, 1), (74, 1), (77, 1), (81, 2), (77, 2)],
    [(79, 2), (77, 1), (76, 1), (74, 4)],
    [(72, 1), (77, 1), (81, 1), (84, 1), (81, 2), (77, 2)],
    [(79, 1), (76, 1), (72, 1), (76, 1), (79, 2), (84, 2)],
    [(83, 2), (81, 1), (79, 1), (77, 2), (74, 2)],
    [(76, 2), (67, 1), (71, 1), (72, 4)],
]


def make_music():
    bars = len(PROGRESSION)
    size = bars * BAR
    buf = [0.0] * size
    rng = random.Random(1234)
    snare_hits = [snare(rng, secs(0.16)) for _ in range(4)]
    hat_hits = [hat(rng, secs(0.04)) for _ in range(4)]
    kick_hit = kick(secs(0.25))
    for b, name in enumerate(PROGRESSION):
        root, triad = CHORDS[name]
        t0 = b * BAR
        # oom-pah: bass on 1 and 3 (root, then fifth), chord on 2 and 4
        add(buf, t0, bass_note(midi_hz(root), secs(0.42)), 0.5, wrap=True)
        add(buf, t0 + 2 * BEAT, bass_note(midi_hz(root + 7), secs(0.42)), 0.45, wrap=True)
        for beat in (1, 3):
            add(buf, t0 + beat * BEAT, chord_stab(triad, secs(0.2)), 0.32, wrap=True)
        # drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths
        for beat in (0, 2):
            add(buf, t0 + beat * BEAT, kick_hit, 0.7, wrap=True)
        for beat in (1, 3):
            add(buf, t0 + beat * BEAT, snare_hits[(b + beat) % 4], 0.3, wrap=True)
        for e in range(8):
            add(buf, t0 + e * EIGHTH, hat_hits[(b * 8 + e) % 4], 0.06 if e % 2 else 0.035, wrap=True)
        # a marching roll into each new phrase
        if b % 4 == 3:
            for k in range(4):
                add(buf, t0 + 3 * BEAT + k * BEAT // 4, snare_hits[k], 0.1 + 0.05 * k, wrap=True)
        # lead
        pos = t0
        for note, eighths in MELODY[b]:
            dur = eighths * EIGHTH
            add(buf, pos, pluck(midi_hz(note), dur + secs(0.35)), 0.36, wrap=True)
            pos += dur
        assert pos == t0 + BAR, f"bar {b + 1} does not fill four beats"
    # start where the wave rises through zero, so the loop point has no click
    best = None
    for off in range(-400, 400):
        i = off % size
        a, c = buf[i - 1], buf[i]
        if a < 0 <= c:
            score = abs(a) + abs(c) + abs(off) * 1e-6
            if best is None or score < best[0]:
                best = (score, i)
    start = best[1]
    loop = normalise(buf[start:] + buf[:start], 0.0)
    # gentle saturation tames the drum peaks; it keeps signs, so the zero crossing stays
    drive = 1.8
    loop = [math.tanh(drive * v) / math.tanh(drive) for v in loop]
    return normalise(loop, MUSIC_PEAK_DB)


CLIPS = [
    ("button", make_button),
    ("damage", make_damage),
    ("find_soldier", make_find_soldier),
    ("war_start", make_war_start),
    ("go", make_go),
    ("capture", make_capture),
    ("area_lost", make_area_lost),
    ("alarm", make_alarm),
    ("eliminated", make_eliminated),
    ("victory", make_victory),
    ("defeat", make_defeat),
    ("music", make_music),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sounds")
    if shutil.which("oggenc") is None:
        sys.exit("make_sounds: oggenc is missing; install vorbis-tools (scripts/setup.sh lists it)")
    os.makedirs(dest, exist_ok=True)
    total = 0
    for serial, (name, make) in enumerate(CLIPS, start=1):
        samples = make()
        path = os.path.join(dest, name + ".ogg")
        write_ogg(path, samples, serial)
        size = os.path.getsize(path)
        total += size
        peak = max(abs(v) for v in samples)
        print(f"{name:13s} {len(samples) / RATE:6.3f} s  peak {20 * math.log10(peak):6.2f} dBFS  "
              f"{size} bytes")
    print(f"total {total} bytes in {dest}")


if __name__ == "__main__":
    main()
