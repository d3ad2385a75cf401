"""Sound recipes: one function per kind of sound, each with the few knobs that matter for it. The
packs call them with deliberate settings; `r` (a seeded random.Random) only adds small, repeatable
detail such as a few cents of detune, so that neighbouring presets never render alike."""

from .voice import (ARP_PLAYED, ARP_RANDOM, ARP_UP, BANDPASS, HIGHPASS, LFO_RAMP_DOWN, LFO_RANDOM, LFO_SINE,
                    LFO_SQUARE, LFO_TRIANGLE, LOWPASS, NOTCH, OFF, SAW, SINE, SQUARE, TRIANGLE, Patch)


def cents(r, spread):
    return round(r.uniform(-spread, spread), 1)


# --- basses ---------------------------------------------------------------------------------------

def sub_bass(r, body=TRIANGLE * 0.5, octave=-1, cutoff=380.0, drive=4.0, decay=300.0, sustain=0.9,
             glide=30.0, grit=OFF):
    """A round sub: oscillator 2 between sine and triangle an octave down, a touch of oscillator-1
    triangle for definition, gently saturated."""
    return (Patch().osc2(body, 0.0, octave).osc1(triangle=-12.0, square=grit, octave=octave + 1)
            .filter(cutoff, -3.0, drive=drive, keyboard=12.0)
            .env(2.0, decay, 0.0, 200.0, "FilterCutoff", 6.0)
            .amp(2.0, decay, sustain, 90.0, velocity=20.0).mono(glide, retrigger=False).volume(1.0))


def acid_bass(r, wave="saw", cutoff=220.0, resonance=13.0, amount=24.0, decay=260.0, drive=10.0,
              glide=70.0, accent=45.0, double=False):
    """Resonant low-pass squelch: a short envelope sweeps the cutoff, velocity accents it, and
    overlapping notes slide."""
    p = Patch()
    if wave == "saw":
        p.osc1(saw=0.0)
    else:
        p.osc1(square=0.0, pw=0.5 + r.uniform(-0.04, 0.04))
    return (p.filter(cutoff, resonance, drive=drive, keyboard=20.0, double=double)
            .env(1.0, decay, 0.0, decay * 0.6, "FilterCutoff", amount, velocity=accent)
            .amp(1.0, 600.0, 0.75, 60.0, velocity=30.0).mono(glide, retrigger=False)
            .wheel("FilterResonance", 12.0).volume(-2.0))


def reese_bass(r, detune=35.0, voices=3, cutoff=520.0, movement=0.18, depth=9.0, octave=-1, fm=0.0):
    """Two detuned saws thickened by unison, with a slow filter drift that makes the beating roll."""
    return (Patch().osc1(saw=-1.0, octave=octave).osc2(SAW, -2.0, octave, fine=9.0 + cents(r, 3))
            .fm(fm, 0, SINE, "Osc 2").unison(voices, detune)
            .filter(cutoff, -2.0, drive=8.0, keyboard=10.0, double=True)
            .lfo(LFO_SINE, rate=movement, dest1="FilterCutoff", amount1=depth, dest2="UnisonDetune",
                 amount2=12.0)
            .env(5.0, 400.0, 0.6, 300.0, "FilterCutoff", 5.0)
            .amp(3.0, 200.0, 1.0, 140.0).mono(25.0, retrigger=False).wheel("FilterCutoff", 30.0).volume(0.0))


def fm_bass(r, ratio=1, index=45.0, decay=220.0, body=SINE, cutoff=2600.0, bite=30.0, sustain=0.6):
    """Phase-modulated sine bass: the envelope drives the modulation depth for a metallic attack
    that settles into a round tone."""
    return (Patch().osc2(body, 0.0, -1).osc1(triangle=-14.0, octave=-1).fm(index, ratio - 1, SINE, "Osc 2")
            .filter(cutoff, -4.0, drive=3.0)
            .env(0.0, decay, 0.0, 120.0, "FmAmount", bite, "FilterCutoff", 6.0)
            .amp(1.0, decay * 2.0, sustain, 80.0, velocity=25.0).mono(0.0, retrigger=True).volume(0.0))


def pluck_bass(r, cutoff=300.0, amount=20.0, decay=180.0, pw=0.32, saw=-4.0, sustain=0.35, octave=-1):
    """Punchy, short: pulse plus saw through a fast-closing low-pass."""
    return (Patch().osc1(square=-1.0, saw=saw, pw=pw, octave=octave).osc2(SINE, -8.0, octave - 1)
            .filter(cutoff, 2.0, drive=6.0, keyboard=15.0)
            .env(0.0, decay, 0.0, 100.0, "FilterCutoff", amount)
            .amp(0.0, decay * 2.5, sustain, 70.0, velocity=35.0).mono(0.0, retrigger=True).volume(0.0))


def wobble_bass(r, sync="1/8", wave=LFO_SINE, depth=28.0, cutoff=260.0, resonance=8.0, drive=14.0,
                fm=0.0, shape=SQUARE):
    """Tempo-synced filter wobble over a saw and a sub square."""
    return (Patch().osc1(saw=0.0).osc2(shape, -3.0, -1).fm(fm, 0, SAW, "Osc 1")
            .filter(cutoff, resonance, drive=drive, keyboard=10.0)
            .lfo(wave, sync=sync, dest1="FilterCutoff", amount1=depth, dest2="PreFilterDrive", amount2=10.0)
            .amp(2.0, 300.0, 1.0, 90.0).mono(40.0, retrigger=False)
            .wheel("LfoAmount1", 40.0).volume(-1.0))


def growl_bass(r, vowel=900.0, speed=3.0, fm=55.0, kind=BANDPASS, resonance=6.0, sync=None):
    """Talking bass: an FM-rich source through a band-pass whose centre and the FM depth move."""
    p = (Patch().osc1(saw=-2.0, square=-6.0, pw=0.4, octave=-1).osc2(SAW, -4.0, -1)
         .fm(fm, 0, TRIANGLE, "Osc 1 & 2")
         .filter(vowel, resonance, kind=kind, drive=12.0, keyboard=20.0))
    if sync:
        p.lfo(LFO_TRIANGLE, sync=sync, dest1="FilterCutoff", amount1=14.0, dest2="FmAmount", amount2=30.0)
    else:
        p.lfo(LFO_TRIANGLE, rate=speed, dest1="FilterCutoff", amount1=14.0, dest2="FmAmount", amount2=30.0)
    return (p.amp(3.0, 300.0, 1.0, 120.0).mono(20.0, retrigger=False).wheel("LfoFreeRate", 35.0)
            .env(2.0, 350.0, 0.3, 200.0, "Osc2Waveform", 20.0).volume(0.0))


def pulse_bass(r, pw=0.25, pwm=20.0, rate=0.8, cutoff=700.0, octave=-1, sub=-6.0, decay=400.0):
    """Hollow pulse with slow width modulation and a square sub."""
    return (Patch().osc1(square=0.0, pw=pw, octave=octave).osc2(SQUARE, sub, octave - 1)
            .filter(cutoff, -1.0, drive=5.0, keyboard=18.0)
            .lfo(LFO_TRIANGLE, rate=rate, dest1="Osc1PulseWidth", amount1=pwm)
            .env(0.0, decay, 0.2, 150.0, "FilterCutoff", 12.0)
            .amp(1.0, decay, 0.8, 100.0).mono(15.0, retrigger=True).volume(-1.0))


# --- leads ----------------------------------------------------------------------------------------

def saw_lead(r, cutoff=3200.0, resonance=0.0, glide=60.0, detune=8.0, octave2=0, bite=10.0, drive=6.0,
             vibrato=0.0, attack=3.0):
    """Two saws a few cents apart, a short envelope bite on the filter, legato glide."""
    return (Patch().osc1(saw=0.0, fine=-detune / 2).osc2(SAW, -2.0, octave2, fine=detune / 2 + cents(r, 1))
            .filter(cutoff, resonance, drive=drive, keyboard=25.0)
            .env(attack, 380.0, 0.3, 300.0, "FilterCutoff", bite)
            .amp(attack, 200.0, 0.9, 260.0, velocity=15.0).vibrato(vibrato, 5.6)
            .mono(glide, retrigger=False).wheel().volume(-2.0))


def square_lead(r, pw=0.35, pwm=18.0, rate=4.5, cutoff=2800.0, triangle=-8.0, glide=40.0, octave=0,
                vibrato=0.0):
    """Pulse lead with width modulation and a triangle underneath for body."""
    return (Patch().osc1(square=0.0, triangle=triangle, pw=pw, octave=octave)
            .filter(cutoff, 1.0, drive=4.0, keyboard=20.0)
            .lfo(LFO_TRIANGLE, rate=rate, dest1="Osc1PulseWidth", amount1=pwm)
            .env(2.0, 300.0, 0.5, 250.0, "FilterCutoff", 6.0)
            .amp(2.0, 150.0, 0.9, 220.0).vibrato(vibrato, 5.2).mono(glide, retrigger=False).wheel()
            .volume(-2.0))


def supersaw_lead(r, voices=7, detune=45.0, cutoff=5000.0, octave2=1, attack=4.0, release=350.0, bite=8.0):
    """A wide unison stack of saws, an octave layer on oscillator 2."""
    return (Patch().osc1(saw=0.0).osc2(SAW, -10.0, octave2, fine=cents(r, 4)).unison(voices, detune)
            .filter(cutoff, -2.0, drive=5.0, keyboard=15.0)
            .env(attack, 500.0, 0.4, release, "FilterCutoff", bite)
            .amp(attack, 300.0, 0.85, release).mono(20.0, retrigger=False).wheel("UnisonDetune", 40.0)
            .volume(-1.0))


def fm_lead(r, ratio=0, index=35.0, body=TRIANGLE, env_index=25.0, cutoff=4200.0, glide=50.0, wave=SINE,
            vibrato=0.0):
    """An FM-bright lead: the modulation index follows an envelope and the mod wheel."""
    return (Patch().osc2(body, 0.0, 0).osc1(saw=-12.0).fm(index, ratio, wave, "Osc 2")
            .filter(cutoff, -3.0, drive=3.0, keyboard=20.0)
            .env(3.0, 450.0, 0.35, 300.0, "FmAmount", env_index)
            .amp(3.0, 200.0, 0.9, 240.0, velocity=20.0).vibrato(vibrato, 5.8)
            .mono(glide, retrigger=False).wheel("FmAmount", 40.0, "VibratoAmount", 60.0).volume(-2.0))


def edge_lead(r, octave=1, sweep=45.0, decay=600.0, cutoff=6000.0, wave=SQUARE, index=30.0):
    """Sync-like tearing edge: strong FM from a higher oscillator whose depth peaks at the attack
    and falls back, while oscillator 2's shape moves with it."""
    return (Patch().osc2(SAW, 0.0, 0).osc1(square=-9.0, pw=0.45).fm(index, octave, wave, "Osc 2")
            .filter(cutoff, 2.0, drive=9.0, keyboard=10.0)
            .env(0.0, decay, 0.25, 300.0, "FmAmount", sweep, "Osc2Waveform", 25.0)
            .amp(2.0, 200.0, 0.9, 200.0).mono(30.0, retrigger=False).wheel("FmAmount", -40.0).volume(-3.0))


def whistle_lead(r, cutoff=1800.0, resonance=10.0, breath=-28.0, vibrato=18.0, glide=90.0, octave=1):
    """A pure sine with a breath of noise through a resonant low-pass that whistles on the breath,
    and a vibrato that arrives after the attack."""
    return (Patch().osc2(SINE, 0.0, octave).osc1(noise=breath, triangle=-16.0, octave=octave)
            .filter(cutoff, resonance, kind=LOWPASS, keyboard=30.0)
            .env(400.0, 800.0, 1.0, 400.0, "VibratoAmount", vibrato)
            .amp(40.0, 200.0, 0.95, 260.0).vibrato(4.0, 5.4).mono(glide, retrigger=False).wheel().volume(2.0))


def brass_lead(r, cutoff=900.0, swell=22.0, attack=70.0, unison=2, detune=15.0, octave=0):
    """Brass: the filter swells open slightly after the note begins, with a little unison."""
    return (Patch().osc1(saw=0.0, square=-10.0, pw=0.42, octave=octave).osc2(SAW, -4.0, octave, fine=6.0)
            .unison(unison, detune).filter(cutoff, -4.0, drive=7.0, keyboard=30.0)
            .env(attack, 600.0, 0.45, 250.0, "FilterCutoff", swell)
            .amp(attack * 0.5, 300.0, 0.85, 220.0, velocity=30.0).vibrato(3.0, 5.0)
            .mono(25.0, retrigger=False).wheel().volume(-1.0))


def screamer_lead(r, drive=26.0, resonance=9.0, cutoff=2400.0, wah=12.0, rate=2.5, octave2=1):
    """Overdriven, resonant, with a slow wah on the cutoff."""
    return (Patch().osc1(saw=0.0, square=-6.0, pw=0.3).osc2(SQUARE, -6.0, octave2, fine=cents(r, 5))
            .filter(cutoff, resonance, drive=drive, keyboard=20.0)
            .lfo(LFO_TRIANGLE, rate=rate, dest1="FilterCutoff", amount1=wah)
            .env(0.0, 500.0, 0.6, 300.0, "PreFilterDrive", 20.0)
            .amp(2.0, 200.0, 0.9, 220.0).vibrato(6.0, 6.0).mono(70.0, retrigger=False).wheel().volume(-5.0))


# --- keys, bells and plucks -----------------------------------------------------------------------

def bell(r, ratio=2, index=45.0, decay=2200.0, body=SINE, shimmer=0.0, wave=SINE, bright=30.0, release=900.0):
    """FM bell: a sine carrier with a higher modulator whose depth decays with the tone."""
    return (Patch().osc2(body, 0.0, 0).osc1(triangle=-18.0, octave=1).fm(index, ratio, wave, "Osc 2")
            .filter(9000.0, -6.0, keyboard=10.0)
            .env(0.0, decay * 0.4, 0.1, release, "FmAmount", bright)
            .lfo(LFO_SINE, rate=4.0 + r.uniform(0.0, 1.0), dest1="Osc2Fine", amount1=shimmer)
            .amp(0.0, decay, 0.0, release, velocity=40.0).mono(0.0, retrigger=True).volume(1.0))


def electric_piano(r, index=22.0, decay=1600.0, sustain=0.25, tine=18.0, tremolo=0.0, rate=4.5, ratio=1):
    """Tine piano: FM an octave up at the attack, a gentle tremolo option."""
    return (Patch().osc2(SINE, 0.0, 0).osc1(triangle=-10.0).fm(index, ratio, SINE, "Osc 2")
            .filter(5500.0, -6.0, keyboard=20.0)
            .env(0.0, 350.0, 0.2, 400.0, "FmAmount", tine)
            .lfo(LFO_SINE, rate=rate, dest1="Osc2Gain", amount1=-tremolo)
            .amp(0.0, decay, sustain, 450.0, velocity=55.0).mono(0.0, retrigger=True).volume(1.0))


def pluck(r, cutoff=500.0, amount=26.0, decay=260.0, wave="saw", resonance=2.0, release=300.0, octave=0,
          unison=1, detune=15.0):
    """A string-like pluck: a bright transient that closes fast."""
    p = Patch()
    if wave == "saw":
        p.osc1(saw=0.0, octave=octave).osc2(SAW, -6.0, octave, fine=7.0)
    elif wave == "square":
        p.osc1(square=0.0, pw=0.4, octave=octave).osc2(TRIANGLE, -6.0, octave + 1)
    else:
        p.osc1(triangle=0.0, octave=octave).osc2(SINE, -4.0, octave + 1)
    return (p.unison(unison, detune).filter(cutoff, resonance, drive=4.0, keyboard=30.0)
            .env(0.0, decay, 0.0, release, "FilterCutoff", amount)
            .amp(0.0, decay * 3.0, 0.0, release, velocity=40.0).mono(0.0, retrigger=True).volume(1.0))


def organ(r, drawbar=-6.0, click=-30.0, leslie=6.0, rate=6.2, octave2=1, perc=0.0):
    """Organ: sine and octave square-ish partials, a key click and a rotary wobble."""
    return (Patch().osc2(SINE, 0.0, 0).osc1(triangle=drawbar, square=drawbar - 8.0, noise=click, pw=0.5,
                                           octave=octave2)
            .filter(7000.0, -6.0)
            .env(0.0, 120.0, 0.0, 60.0, "Osc1TriangleGain", perc)
            .lfo(LFO_SINE, rate=rate, dest1="Osc2Fine", amount1=leslie, dest2="Osc2Gain", amount2=-4.0)
            .amp(4.0, 50.0, 1.0, 60.0).mono(0.0, retrigger=True).wheel("LfoFreeRate", 25.0).volume(-2.0))


def mallet(r, decay=700.0, ratio=2, index=30.0, body=TRIANGLE, noise=-30.0, keyboard=20.0):
    """Struck bar: a quick FM tick and a short ring. The FM tick's upper sidebands lie far above the
    note: an arpeggio that climbs two or three octaves takes them past what 44.1 and 48 kHz can
    hold, and they fold back down. Such an arpeggio tracks the keyboard less, so that the low-pass
    keeps them out at every rate."""
    return (Patch().osc2(body, 0.0, 0).osc1(noise=noise, triangle=-12.0, octave=1).fm(index, ratio, SINE, "Osc 2")
            .filter(6000.0, -4.0, keyboard=keyboard)
            .env(0.0, 60.0, 0.0, 80.0, "FmAmount", 30.0, "Osc1NoiseGain", -30.0)
            .amp(0.0, decay, 0.0, decay * 0.5, velocity=50.0).mono(0.0, retrigger=True).volume(2.0))


# --- pads and textures ----------------------------------------------------------------------------

def warm_pad(r, attack=900.0, release=1800.0, cutoff=1500.0, voices=5, detune=30.0, drift=0.2, depth=8.0,
             shape=SAW, octave2=0):
    """Slow unison saws with a breathing filter."""
    return (Patch().osc1(saw=-2.0).osc2(shape, -4.0, octave2, fine=cents(r, 6)).unison(voices, detune)
            .filter(cutoff, -3.0, drive=2.0, keyboard=20.0)
            .env(attack * 1.5, 2000.0, 0.6, release, "FilterCutoff", 6.0)
            .lfo(LFO_SINE, rate=drift, dest1="FilterCutoff", amount1=depth, dest2="UnisonDetune", amount2=10.0)
            .amp(attack, 1000.0, 0.9, release).mono(0.0, retrigger=False).wheel("FilterCutoff", 30.0).volume(2.0))


def glass_pad(r, attack=600.0, release=1800.0, ratio=1, index=18.0, cutoff=1100.0, kind=BANDPASS,
              rate=0.15, movement=20.0):
    """Glassy: triangle with upper FM partials through a band-pass, the FM depth drifting."""
    return (Patch().osc2(TRIANGLE, 0.0, 0).osc1(triangle=-8.0, octave=1).fm(index, ratio, SINE, "Osc 2")
            .unison(3, 12.0).filter(cutoff, -3.0, kind=kind, drive=6.0, keyboard=10.0)
            .lfo(LFO_TRIANGLE, rate=rate, dest1="FmAmount", amount1=movement, dest2="Osc2Waveform", amount2=8.0)
            .env(attack, 1500.0, 0.5, release, "FilterCutoff", 4.0)
            .amp(attack, 900.0, 0.9, release).mono(0.0, retrigger=False).volume(4.0))


def noise_texture(r, centre=1200.0, resonance=14.0, rate=6.0, depth=18.0, noise=0.0, tone=-24.0,
                  attack=300.0, release=1500.0, kind=BANDPASS, wave=LFO_RANDOM):
    """Filtered noise with a stepping (or smooth) resonant band that wanders."""
    return (Patch().osc1(noise=noise, saw=tone).osc2(SINE, tone, 1)
            .filter(centre, resonance, kind=kind, drive=10.0, keyboard=30.0)
            .lfo(wave, rate=rate, dest1="FilterCutoff", amount1=depth, dest2="Osc1NoiseGain", amount2=-6.0)
            .env(attack, 1200.0, 0.6, release, "FilterResonance", 10.0)
            .amp(attack, 600.0, 0.9, release).mono(0.0, retrigger=False).volume(3.0))


def drone(r, octave=-1, notch=900.0, rate=0.07, depth=20.0, fm=20.0, attack=1200.0, release=2200.0,
          kind=NOTCH, shape=SQUARE):
    """A low, slowly phasing drone: rich source, a notch drifting through it, slow FM."""
    return (Patch().osc1(saw=-2.0, octave=octave).osc2(shape, -4.0, octave, fine=12.0 + cents(r, 4))
            .fm(fm, octave - 1 if octave > -2 else -2, SINE, "Osc 1")
            .filter(notch, 6.0, kind=kind, drive=6.0, keyboard=10.0)
            .lfo(LFO_TRIANGLE, rate=rate, dest1="FilterCutoff", amount1=depth, dest2="FmAmount", amount2=15.0)
            .env(attack, 3000.0, 0.7, release, "Osc2Waveform", -20.0)
            .amp(attack, 1000.0, 1.0, release).mono(0.0, retrigger=False).volume(0.0))


def evolving(r, attack=1500.0, decay=3000.0, morph=60.0, fm_sweep=35.0, sync="2bars", depth=12.0,
             release=2000.0, cutoff=2000.0):
    """Moves on its own: the envelope morphs oscillator 2 and raises the FM while a slow synced LFO
    sweeps the filter."""
    return (Patch().osc2(SINE, 0.0, 0).osc1(triangle=-6.0, saw=-18.0).fm(5.0, 1, TRIANGLE, "Osc 2")
            .unison(3, 25.0).filter(cutoff, 4.0, drive=3.0, keyboard=20.0)
            .env(attack, decay, 0.5, release, "Osc2Waveform", morph, "FmAmount", fm_sweep)
            .lfo(LFO_TRIANGLE, sync=sync, dest1="FilterCutoff", amount1=depth, dest2="Osc1Fine", amount2=6.0)
            .amp(attack * 0.6, 1500.0, 0.85, release).mono(0.0, retrigger=False).volume(3.0))


def choir(r, vowel=750.0, vibrato=14.0, attack=500.0, release=1400.0, voices=5, breath=-26.0, move=6.0):
    """Voices: a band-passed unison saw at a vowel-like centre with vibrato and breath."""
    return (Patch().osc1(saw=-1.0, noise=breath).osc2(TRIANGLE, -6.0, 0).unison(voices, 22.0)
            .filter(vowel, 5.0, kind=BANDPASS, drive=2.0, keyboard=20.0)
            .lfo(LFO_SINE, rate=0.3, dest1="FilterCutoff", amount1=move)
            .env(attack, 900.0, 0.8, release, "VibratoAmount", 12.0)
            .amp(attack, 800.0, 0.9, release).vibrato(vibrato, 5.1).mono(0.0, retrigger=False).volume(6.0))


# --- effects --------------------------------------------------------------------------------------

def riser(r, time=1800.0, sweep=35.0, noise=-3.0, pitch=30.0, kind=HIGHPASS, cutoff=300.0):
    """Builds up while held: noise and saw, the filter and pitch climbing over the attack."""
    return (Patch().osc1(noise=noise, saw=-6.0).osc2(SAW, -8.0, 1)
            .filter(cutoff, 6.0, kind=kind, drive=4.0)
            .env(time, 4000.0, 1.0, 500.0, "FilterCutoff", sweep, "Pitch", pitch)
            .lfo(LFO_TRIANGLE, rate=3.0, dest1="Pitch", amount1=2.0)
            .amp(time * 0.5, 200.0, 1.0, 600.0).mono(0.0, retrigger=True).volume(-2.0))


def downer(r, time=900.0, drop=-60.0, cutoff=5000.0, shape=SAW, octave=1):
    """Falls away: pitch and filter dive over the note's life."""
    return (Patch().osc2(shape, 0.0, octave).osc1(saw=-6.0, octave=octave)
            .filter(cutoff, 4.0, drive=6.0)
            .env(0.0, time, 0.0, 300.0, "FilterCutoff", 20.0)
            .lfo(LFO_RAMP_DOWN, rate=1000.0 / (time * 2.0), dest1="Pitch", amount1=-drop, retrigger=True)
            .amp(0.0, time * 1.5, 0.0, 300.0).mono(0.0, retrigger=True).volume(-2.0))


def siren(r, rate=0.6, depth=60.0, wave=LFO_TRIANGLE, shape=SQUARE, cutoff=3000.0, octave=1):
    """A pitch siren driven by the LFO."""
    return (Patch().osc2(shape, 0.0, octave).osc1(triangle=-8.0, octave=octave)
            .filter(cutoff, 2.0, drive=4.0)
            .lfo(wave, rate=rate, dest1="Pitch", amount1=depth, retrigger=True)
            .amp(10.0, 200.0, 1.0, 200.0).mono(0.0, retrigger=True).volume(-4.0))


def laser(r, sweep=100.0, decay=160.0, octave=2, shape=SQUARE, fm=30.0, second=100.0):
    """A fast downward pitch sweep from two envelope slots, with FM grit."""
    return (Patch().osc2(shape, 0.0, octave).fm(fm, 1, SQUARE, "Osc 2")
            .filter(8000.0, 0.0, drive=6.0)
            .env(0.0, decay, 0.0, 80.0, "Pitch", sweep, "Pitch", second)
            .amp(0.0, decay * 2.0, 0.0, 120.0).mono(0.0, retrigger=True).volume(-6.0))


def wind(r, centre=800.0, gust=0.25, depth=22.0, resonance=10.0, attack=700.0, release=1500.0, keyboard=40.0):
    """Wind: noise through a resonant band-pass whose centre and level gust with a slow LFO."""
    return (Patch().osc1(noise=0.0).filter(centre, resonance, kind=BANDPASS, drive=12.0, keyboard=keyboard)
            .lfo(LFO_SINE, rate=gust, dest1="FilterCutoff", amount1=depth, dest2="Osc1NoiseGain", amount2=-10.0)
            .amp(attack, 500.0, 1.0, release).mono(0.0, retrigger=False).volume(6.0))


def bubbles(r, rate=9.0, depth=40.0, cutoff=2500.0, shape=SINE, decay=0.0):
    """Random pitch steps at audio-ish speed: bubbling, chattering computers."""
    sustain = 1.0 if decay == 0.0 else 0.0
    return (Patch().osc2(shape, 0.0, 1).filter(cutoff, 6.0, kind=LOWPASS, drive=3.0)
            .lfo(LFO_RANDOM, rate=rate, dest1="Pitch", amount1=depth, dest2="FilterCutoff", amount2=12.0)
            .amp(2.0, decay if decay else 100.0, sustain, 200.0).mono(0.0, retrigger=True).volume(-3.0))


def robot(r, rate=12.0, depth=25.0, shape=SQUARE, fm=40.0, cutoff=1800.0, wave=LFO_SQUARE):
    """Chopped, vocoder-ish: square LFO on pitch and FM depth through a band-pass."""
    return (Patch().osc2(shape, 0.0, 0).osc1(saw=-6.0).fm(fm, 0, SQUARE, "Osc 1 & 2")
            .filter(cutoff, 6.0, kind=BANDPASS, drive=8.0)
            .lfo(wave, rate=rate, dest1="Pitch", amount1=depth, dest2="FmAmount", amount2=30.0)
            .amp(2.0, 100.0, 1.0, 100.0).mono(0.0, retrigger=True).volume(0.0))


def radio(r, rate=0.4, depth=30.0, noise=-6.0, centre=1500.0, sweep=15.0):
    """Tuning a short-wave radio: noise, a whistle that drifts, a narrow band that wanders by
    `sweep` around `centre`."""
    return (Patch().osc1(noise=noise).osc2(SINE, -6.0, 2)
            .filter(centre, 12.0, kind=BANDPASS, drive=10.0)
            .lfo(LFO_RANDOM, rate=rate, dest1="Pitch", amount1=depth, dest2="FilterCutoff", amount2=sweep)
            .env(0.0, 3000.0, 0.3, 500.0, "Osc2Fine", 50.0)
            .amp(20.0, 300.0, 1.0, 400.0).mono(0.0, retrigger=True).volume(0.0))


# --- drums ----------------------------------------------------------------------------------------

def kick(r, decay=380.0, punch=100.0, drop=100.0, click=-24.0, drive=8.0, octave=-1, body=SINE, tone=200.0):
    """A pitched sine thump: both envelope slots pull the pitch down two octaves in a few
    milliseconds; a noise click marks the attack."""
    return (Patch().osc2(body, 0.0, octave).osc1(noise=click)
            .filter(tone * 8.0, -3.0, drive=drive)
            .env(0.0, 45.0 + r.uniform(0.0, 5.0), 0.0, 40.0, "Pitch", punch, "Pitch", drop, velocity=30.0)
            .amp(0.0, decay, 0.0, decay * 0.4, velocity=60.0).mono(0.0, retrigger=True).volume(0.0))


def snare(r, tone=-6.0, noise=-1.0, decay=180.0, centre=7000.0, snap=60.0, kind=LOWPASS, resonance=0.0):
    """Body tone with a short pitch drop, plus filtered noise for the wires."""
    return (Patch().osc2(TRIANGLE, tone, 0).osc1(noise=noise)
            .filter(centre, resonance, kind=kind, drive=6.0)
            .env(0.0, 40.0, 0.0, 40.0, "Pitch", snap, velocity=40.0)
            .amp(0.0, decay, 0.0, decay * 0.5, velocity=60.0).mono(0.0, retrigger=True).volume(2.0))


def hat(r, decay=60.0, cutoff=7500.0, resonance=2.0, metal=-12.0, kind=HIGHPASS):
    """Bright noise and an FM-squared metallic edge through a high-pass."""
    return (Patch().osc1(noise=0.0).osc2(SQUARE, metal, 2).fm(80.0, 2, SQUARE, "Osc 2")
            .filter(cutoff, resonance, kind=kind, drive=4.0)
            .amp(0.0, decay, 0.0, decay * 0.6, velocity=60.0).mono(0.0, retrigger=True).volume(2.0))


def clap(r, centre=1200.0, flams=40.0, decay=220.0, resonance=4.0):
    """Noise bursts: a retriggered square LFO chops the noise level at the start into flams, and
    the envelope fades the chopping out so the tail is smooth. (Modulated levels go through the
    oscillator gains, which stop at 0 dB, so a swing never pushes the output past its volume.)"""
    return (Patch().osc1(noise=0.0).filter(centre, resonance, kind=BANDPASS, drive=6.0)
            .lfo(LFO_SQUARE, rate=flams, dest1="Osc1NoiseGain", amount1=0.0, retrigger=True)
            .env(0.0, 40.0, 0.0, 30.0, "LfoAmount1", -35.0)
            .amp(0.0, decay, 0.0, decay * 0.5, velocity=60.0).mono(0.0, retrigger=True).volume(4.0))


def tom(r, decay=420.0, sweep=60.0, octave=0, body=SINE, skin=-26.0):
    """Tuned drum: a pitch drop from one envelope slot, a little noise for the skin."""
    return (Patch().osc2(body, 0.0, octave).osc1(noise=skin)
            .filter(3000.0, -3.0, drive=5.0)
            .env(0.0, 90.0, 0.0, 60.0, "Pitch", sweep, velocity=40.0)
            .amp(0.0, decay, 0.0, decay * 0.4, velocity=60.0).mono(0.0, retrigger=True).volume(1.0))


def perc(r, decay=90.0, ratio=2, index=60.0, body=SQUARE, cutoff=3500.0, kind=BANDPASS, resonance=8.0,
         octave=1, noise=OFF, keyboard=0.0):
    """Short pitched percussion (blocks, bells, claves, cowbell-like): an FM pair through a
    resonant band."""
    return (Patch().osc2(body, 0.0, octave).osc1(noise=noise).fm(index, ratio, SQUARE, "Osc 2")
            .filter(cutoff, resonance, kind=kind, drive=5.0, keyboard=keyboard)
            .amp(0.0, decay, 0.0, decay * 0.5, velocity=60.0).mono(0.0, retrigger=True).volume(0.0))


def cymbal(r, decay=900.0, cutoff=6000.0, shimmer=12.0, metal=-8.0):
    """A long metallic wash: noise plus square FM with the filter shimmering."""
    return (Patch().osc1(noise=-2.0).osc2(SQUARE, metal, 2).fm(70.0, 2, SQUARE, "Osc 2")
            .filter(cutoff, 3.0, kind=HIGHPASS, drive=3.0)
            .lfo(LFO_RANDOM, rate=18.0, dest1="FilterCutoff", amount1=shimmer)
            .amp(0.0, decay, 0.0, decay * 0.5, velocity=60.0).mono(0.0, retrigger=True).volume(0.0))


# --- arpeggiated sources ----------------------------------------------------------------------------

def arp_source(r, kind, **knobs):
    """The sound under an arpeggio, chosen by kind."""
    makers = {"pluck": pluck, "bell": bell, "bass": pluck_bass, "epiano": electric_piano, "mallet": mallet,
              "acid": acid_bass, "fm": fm_bass}
    if kind == "chip":
        return (Patch().osc1(square=0.0, pw=knobs.get("pw", 0.25)).osc2(SQUARE, -8.0, 1)
                .filter(12000.0, -6.0).amp(0.0, 200.0, 0.6, 60.0).mono(0.0, retrigger=True).volume(-4.0))
    return makers[kind](r, **knobs)
