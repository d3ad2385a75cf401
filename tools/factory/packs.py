"""The factory packs: every preset by name, with its categories and its recipe."""

from . import sounds as s
from .voice import (ARP_PLAYED, ARP_DOWN, ARP_RANDOM, ARP_UP, ARP_UP_DOWN, BANDPASS, HIGHPASS,
                    LFO_RAMP_DOWN, LFO_RAMP_UP, LFO_RANDOM, LFO_SINE, LFO_SQUARE, LFO_TRIANGLE, LOWPASS, NOTCH,
                    OFF, SAW, SINE, SQUARE, TRIANGLE, Patch)


class Entry:
    def __init__(self, name, categories, recipe, then=None, **knobs):
        self.name = name
        self.categories = categories.split()
        self.recipe = recipe
        self.knobs = knobs
        self.then = then

    def build(self, r, level=0.0):
        """level: the measured offset in dB that balances this preset against the others."""
        patch = self.recipe(r, **self.knobs)
        if self.then is not None:
            self.then(patch)
        patch.volume(patch.p["Volume"] + level)
        return patch.done()


E = Entry


def arp(kind, mode, rate="1/16", gate=50.0, octaves=0, repeat=1, locked=False, extra=None, **knobs):
    """An arpeggiated preset: the source sound by kind, then the arpeggiator settings."""
    def recipe(r):
        patch = s.arp_source(r, kind, **knobs)
        patch.arp(mode, rate, gate, octaves, repeat, locked)
        if extra is not None:
            extra(patch)
        return patch
    return lambda r: recipe(r)


def A(name, categories, kind, mode, **settings):
    return Entry(name, categories, arp(kind, mode, **settings))


# The most a full press or slide may raise "Volume" (2 % of its normalised range, about 3 dB: the
# volume's curve is a square, so 5 % made 6 to 7 dB near the top): more swells a balanced sound
# past full scale, where the volume's own ceiling cuts the swell short anyway.
VOLUME_SWELL = 2.0


def mpe(pressure, slide, bend=2):
    """Routes channel pressure and slide (two destinations each) and sets the bend range for
    per-note pitch bend."""
    def limited(routing):
        routing = list(routing)
        for i in range(0, len(routing), 2):
            if routing[i] == "Volume":
                routing[i + 1] = max(-VOLUME_SWELL, min(VOLUME_SWELL, routing[i + 1]))
        return routing

    def apply(patch):
        patch.pressure(*limited(pressure))
        patch.slide(*limited(slide))
        patch.set(PitchBendRange=bend)
    return apply


def chain(*steps):
    def apply(patch):
        for step in steps:
            step(patch)
    return apply


def vol(db):
    return lambda patch: patch.volume(db)


def electricity(r):
    """The start-up sound: a buzzing, bright mono lead that shows most of the instrument at once:
    saw and pulse on oscillator 1 with the pulse width swept in time, a saw an octave up on
    oscillator 2, three unison lanes, FM bite at the attack, a driven resonant filter that snaps
    open and settles, legato glide, wheel vibrato, and pressure and slide routed for MPE."""
    return (Patch().osc1(saw=0.0, square=-4.0, pw=0.38).osc2(SAW, -7.0, 1, fine=4.0)
            .fm(8.0, 1, SINE, "Osc 1").unison(3, 22.0)
            .filter(1900.0, 6.0, drive=12.0, keyboard=22.0)
            .env(0.0, 420.0, 0.28, 380.0, "FilterCutoff", 16.0, "FmAmount", 30.0)
            .lfo(LFO_TRIANGLE, sync="1/8", dest1="Osc1PulseWidth", amount1=28.0, dest2="FilterCutoff", amount2=3.0)
            .amp(2.0, 300.0, 0.88, 340.0, velocity=18.0).vibrato(0.0, 5.8).mono(45.0, retrigger=False)
            .wheel("VibratoAmount", 80.0, "FmAmount", 25.0)
            .pressure("FilterCutoff", 14.0, "VibratoAmount", 35.0).slide("Osc2Waveform", -30.0, "UnisonDetune", 40.0)
            .volume(-3.0))


SHOWCASE = [
    E("Electricity", "lead mpe", electricity),
    A("Northern Engine", "arpeggiator lead", "pluck", ARP_UP_DOWN, rate="1/16", gate=60.0, octaves=2,
      cutoff=700.0, amount=24.0, decay=300.0, unison=3, detune=25.0,
      extra=lambda p: p.lfo(LFO_SINE, sync="4bars", dest1="FilterCutoff", amount1=14.0)),
    E("Tectonic", "bass", s.reese_bass, detune=48.0, voices=5, cutoff=420.0, movement=0.12, depth=14.0, fm=12.0,
      then=lambda p: p.set(PreFilterDrive=16.0)),
    E("Quicksilver Touch", "mpe lead experimental", s.fm_lead, ratio=1, index=20.0, body=SAW, env_index=30.0,
      then=mpe(("FmAmount", 40.0, "FilterCutoff", 18.0), ("Osc2Waveform", 35.0, "FmWaveform", 60.0), bend=12)),
]

CORE = [
    # leads
    E("Copper Lead", "lead", s.saw_lead, cutoff=2800.0, glide=50.0, bite=12.0),
    E("Voltage Arc", "lead", s.supersaw_lead, voices=7, detune=50.0, cutoff=6500.0),
    E("Needlepoint", "lead", s.square_lead, pw=0.18, pwm=10.0, rate=5.0, cutoff=3800.0, octave=1),
    E("Mercury Glide", "lead", s.saw_lead, cutoff=2200.0, glide=420.0, detune=14.0, vibrato=8.0, octave2=-1),
    E("Ion Whistle", "lead", s.whistle_lead, cutoff=2200.0, resonance=12.0, vibrato=22.0),
    E("Hollow Reed", "lead", s.square_lead, pw=0.12, pwm=6.0, rate=0.6, cutoff=1600.0, triangle=-4.0),
    E("Brass Circuit", "lead", s.brass_lead, cutoff=800.0, swell=24.0, attack=80.0),
    E("Filament", "lead", s.fm_lead, ratio=1, index=28.0, body=TRIANGLE, env_index=30.0),
    # basses
    E("Ground Floor", "bass", s.sub_bass, body=0.1, octave=-1, cutoff=300.0),
    E("Acid Rain", "bass", s.acid_bass, cutoff=200.0, resonance=14.0, amount=26.0, decay=240.0),
    E("Deep Current", "bass", s.reese_bass, detune=32.0, cutoff=480.0),
    E("Rubber Band", "bass", s.pluck_bass, cutoff=260.0, amount=22.0, decay=160.0),
    E("Iron Bass", "bass", s.fm_bass, ratio=2, index=40.0, bite=35.0),
    E("Wobble Engine", "bass", s.wobble_bass, sync="1/8", depth=30.0),
    E("Thick Pulse", "bass", s.pulse_bass, pw=0.3, pwm=25.0, rate=0.5, cutoff=650.0),
    E("Low Orbit", "bass", s.sub_bass, body=SINE, octave=-2, cutoff=220.0, drive=10.0, grit=-20.0),
    # arpeggios
    A("Clockwork", "arpeggiator", "pluck", ARP_UP, rate="1/16", gate=40.0, octaves=1, cutoff=600.0, decay=200.0),
    A("Glass Steps", "arpeggiator", "bell", ARP_UP_DOWN, rate="1/8", gate=70.0, octaves=1, ratio=2, index=35.0,
      decay=900.0),
    A("Running Lights", "arpeggiator lead", "pluck", ARP_UP_DOWN, rate="1/16", gate=55.0, octaves=2, cutoff=900.0,
      wave="square", decay=180.0),
    A("Pixel Rain", "arpeggiator", "chip", ARP_RANDOM, rate="1/16", gate=35.0, octaves=2, pw=0.125),
    A("Night Train", "arpeggiator bass", "bass", ARP_PLAYED, rate="1/8", gate=60.0, repeat=2, cutoff=240.0),
    A("Spiral Stair", "arpeggiator", "mallet", ARP_DOWN, rate="1/16", gate=50.0, octaves=3, decay=500.0,
      keyboard=14.0),
    A("Morse Code", "arpeggiator", "chip", ARP_PLAYED, rate="1/32", gate=20.0, repeat=3, pw=0.5),
    A("Ticker Tape", "arpeggiator", "epiano", ARP_UP, rate="1/12", gate=45.0, octaves=1, index=26.0),
    # pads and textures
    E("Slow Bloom", "experimental", s.warm_pad, attack=1200.0, cutoff=1300.0),
    E("Polar Haze", "experimental", s.glass_pad, ratio=1, index=16.0, rate=0.1),
    E("Static Field", "experimental fxs", s.noise_texture, centre=1500.0, rate=8.0, depth=12.0),
    E("Deep Drone", "experimental", s.drone, octave=-1, notch=700.0),
    E("Morphing Sky", "experimental", s.evolving, sync="2bars", morph=60.0),
    E("Cloud Choir", "experimental", s.choir, vowel=700.0),
    E("Dust Motes", "experimental", s.noise_texture, centre=3000.0, resonance=16.0, rate=14.0, depth=14.0,
      noise=-6.0, tone=-14.0),
    E("Tidal Pull", "experimental", s.warm_pad, attack=1500.0, drift=0.08, depth=16.0, shape=SQUARE, voices=4),
    # keys and bells
    E("Crystal Bell", "lead experimental", s.bell, ratio=2, index=40.0, decay=2400.0, shimmer=2.0),
    E("Soft Keys", "lead", s.electric_piano, index=18.0, tremolo=6.0),
    E("Marimba Glow", "lead", s.mallet, decay=600.0, ratio=2, index=26.0),
    E("Silk Pluck", "lead", s.pluck, cutoff=700.0, amount=22.0, decay=350.0, wave="triangle"),
    E("Drawbar Dream", "lead", s.organ, drawbar=-4.0, leslie=8.0),
    E("Music Box", "lead", s.bell, ratio=2, index=20.0, decay=900.0, body=TRIANGLE,
      then=lambda p: p.set(Osc2Octave=1)),
    E("Tine Dance", "lead", s.electric_piano, index=30.0, decay=1100.0, tine=28.0, ratio=2),
    E("Ice Chime", "lead experimental", s.bell, ratio=2, index=60.0, decay=1800.0, wave=TRIANGLE, shimmer=4.0,
      then=lambda p: p.set(Osc2Octave=1)),
    # effects
    E("Lift Off", "fxs", s.riser, time=1600.0, sweep=35.0),
    E("Falling Star", "fxs", s.downer, time=1000.0, shape=SINE),
    E("Siren Song", "fxs", s.siren, rate=0.5, depth=50.0),
    E("Laser Tag", "fxs drum", s.laser, decay=140.0),
    E("Wind Tunnel", "fxs experimental", s.wind, centre=700.0, gust=0.3),
    E("Radio Ghost", "fxs experimental", s.radio, rate=0.5),
    E("Bubble Up", "fxs", s.bubbles, rate=10.0, depth=35.0),
    E("Robot Talk", "fxs", s.robot, rate=11.0),
    # drums
    E("Round Kick", "drum", s.kick, decay=400.0),
    E("Snap Snare", "drum", s.snare, decay=170.0, centre=6000.0),
    E("Tight Hat", "drum", s.hat, decay=45.0),
    E("Clap Trap", "drum", s.clap, centre=1100.0),
    E("Floor Tom", "drum", s.tom, decay=500.0, octave=-1, sweep=50.0),
    E("Rim Click", "drum", s.perc, decay=40.0, ratio=2, index=70.0, cutoff=2500.0, octave=1),
    E("Zap Drum", "drum fxs", s.laser, decay=90.0, octave=1, sweep=100.0, second=60.0),
    E("Shaker Dust", "drum", s.hat, decay=110.0, cutoff=5500.0, kind=BANDPASS, resonance=6.0, metal=OFF),
    # expressive
    E("Touch Lead", "mpe lead", s.saw_lead, cutoff=1500.0, bite=6.0,
      then=mpe(("FilterCutoff", 25.0, "VibratoAmount", 40.0), ("Osc2Waveform", -40.0, "FilterResonance", 20.0))),
    E("Breath Pad", "mpe experimental", s.warm_pad, attack=500.0, cutoff=900.0,
      then=mpe(("Volume", 25.0, "FilterCutoff", 20.0), ("UnisonDetune", 50.0, "Osc2Waveform", 30.0))),
    E("Pressure Bass", "mpe bass", s.sub_bass, body=TRIANGLE * 0.6, cutoff=300.0,
      then=mpe(("PreFilterDrive", 50.0, "FilterCutoff", 15.0), ("Osc2Waveform", 60.0, "None", 0.0))),
    E("Slide Whistle", "mpe lead", s.whistle_lead, glide=200.0,
      then=mpe(("VibratoAmount", 40.0, "FilterResonance", 10.0), ("Pitch", 100.0, "FilterCutoff", 10.0), bend=12)),
    E("Bowed Glass", "mpe experimental", s.glass_pad, attack=300.0, index=10.0,
      then=mpe(("FmAmount", 25.0, "Volume", 20.0), ("FilterCutoff", 25.0, "Osc2Waveform", 40.0))),
    E("Velvet Horn", "mpe lead", s.brass_lead, cutoff=600.0, swell=14.0,
      then=mpe(("FilterCutoff", 30.0, "PreFilterDrive", 30.0), ("VibratoAmount", 50.0, "UnisonDetune", 30.0))),
    E("Hot Wire", "mpe lead", s.screamer_lead, drive=20.0,
      then=mpe(("PreFilterDrive", 40.0, "FilterResonance", 12.0), ("FilterCutoff", 30.0, "LfoAmount1", 60.0))),
    E("Pulse Touch", "mpe bass lead", s.pulse_bass, pw=0.2, octave=0,
      then=mpe(("Osc1PulseWidth", 40.0, "FilterCutoff", 20.0), ("LfoFreeRate", 50.0, "Osc2Gain", 30.0))),
]


def _eight(names, categories, recipe, variants):
    """One recipe played in several deliberate settings, one name per setting."""
    assert len(names) == len(variants), names
    return [E(name, categories, recipe, **knobs) for name, knobs in zip(names, variants)]


SUB_STATION = (
    _eight(["Bedrock", "Cellar Door", "Underpass", "Foundation", "Submarine", "Low Tide", "Basement", "Keel"],
           "bass", s.sub_bass,
           [dict(body=SINE, octave=-1, cutoff=250.0, drive=2.0),
            dict(body=TRIANGLE, octave=-1, cutoff=420.0, drive=6.0, decay=200.0, sustain=0.6),
            dict(body=0.2, octave=-2, cutoff=300.0, drive=12.0, grit=-18.0),
            dict(body=0.15, octave=-1, cutoff=500.0, drive=3.0, glide=120.0),
            dict(body=SINE, octave=-2, cutoff=180.0, drive=16.0),
            dict(body=0.4, octave=-1, cutoff=650.0, drive=8.0, decay=500.0, sustain=0.5),
            dict(body=0.25, octave=-1, cutoff=340.0, drive=20.0, grit=-12.0, glide=0.0),
            dict(body=0.05, octave=0, cutoff=260.0, drive=5.0, decay=150.0, sustain=0.75)])
    + _eight(["Acid Drip", "Squelch", "Corrosive", "Vinegar", "Citrus Peel", "Etch", "Sour Line", "Litmus"],
             "bass", s.acid_bass,
             [dict(wave="saw", cutoff=180.0, resonance=15.0, amount=28.0, decay=220.0),
              dict(wave="square", cutoff=240.0, resonance=12.0, amount=24.0, decay=300.0),
              dict(wave="saw", cutoff=150.0, resonance=17.0, amount=32.0, decay=160.0, drive=20.0),
              dict(wave="square", cutoff=300.0, resonance=9.0, amount=18.0, decay=450.0, glide=120.0),
              dict(wave="saw", cutoff=260.0, resonance=7.0, amount=20.0, decay=520.0, double=True),
              dict(wave="saw", cutoff=120.0, resonance=18.0, amount=36.0, decay=130.0, accent=80.0),
              dict(wave="square", cutoff=200.0, resonance=16.0, amount=30.0, decay=200.0, drive=4.0),
              dict(wave="saw", cutoff=350.0, resonance=5.0, amount=16.0, decay=700.0, glide=30.0, double=True)])
    + _eight(["Twin Engines", "Dark Matter", "Tarmac", "Grinder", "Undertow", "Shadow Band", "Phase Rift", "Smog"],
             "bass", s.reese_bass,
             [dict(detune=30.0, voices=2, cutoff=600.0),
              dict(detune=45.0, voices=4, cutoff=380.0, movement=0.1),
              dict(detune=25.0, voices=3, cutoff=800.0, movement=0.35, depth=6.0),
              dict(detune=55.0, voices=5, cutoff=500.0, fm=20.0),
              dict(detune=38.0, voices=3, cutoff=300.0, octave=-2),
              dict(detune=20.0, voices=2, cutoff=700.0, movement=0.6, depth=12.0),
              dict(detune=65.0, voices=6, cutoff=450.0, movement=0.05, depth=18.0),
              dict(detune=40.0, voices=3, cutoff=350.0, fm=35.0, movement=0.2)])
    + _eight(["Steel Pluck", "Anvil", "Rivet", "Piston", "Ratchet", "Spring Steel", "Tungsten", "Cast Iron"],
             "bass", s.fm_bass,
             [dict(ratio=1, index=30.0, decay=180.0, bite=40.0),
              dict(ratio=2, index=55.0, decay=260.0, bite=30.0, cutoff=1800.0),
              dict(ratio=1, index=20.0, decay=120.0, bite=60.0, sustain=0.3),
              dict(ratio=3, index=35.0, decay=300.0, bite=20.0, body=TRIANGLE),
              dict(ratio=2, index=70.0, decay=90.0, bite=25.0, sustain=0.2),
              dict(ratio=1, index=45.0, decay=500.0, bite=15.0, cutoff=3500.0),
              dict(ratio=3, index=60.0, decay=200.0, bite=35.0, cutoff=1500.0, sustain=0.45),
              dict(ratio=2, index=25.0, decay=400.0, bite=50.0, body=0.2)])
    + _eight(["Bounce", "Rubber Ball", "Pogo", "Trampoline", "Elastic", "Spring Step", "Hop", "Knuckle"],
             "bass", s.pluck_bass,
             [dict(cutoff=280.0, amount=24.0, decay=150.0),
              dict(cutoff=200.0, amount=30.0, decay=120.0, pw=0.5, saw=OFF),
              dict(cutoff=350.0, amount=18.0, decay=260.0, pw=0.2),
              dict(cutoff=160.0, amount=34.0, decay=200.0, sustain=0.1),
              dict(cutoff=450.0, amount=14.0, decay=340.0, pw=0.4, saw=0.0),
              dict(cutoff=240.0, amount=26.0, decay=90.0, sustain=0.5, octave=0),
              dict(cutoff=320.0, amount=20.0, decay=180.0, pw=0.1, saw=-10.0),
              dict(cutoff=220.0, amount=28.0, decay=70.0, sustain=0.2, octave=-2)])
    + _eight(["Wobble Lane", "Seasick", "Tremor", "Wub Machine", "Swing Arm", "Lurch", "Quake", "Jelly"],
             "bass", s.wobble_bass,
             [dict(sync="1/8", depth=28.0),
              dict(sync="1/4", wave=LFO_TRIANGLE, depth=32.0, cutoff=200.0),
              dict(sync="1/16", wave=LFO_SQUARE, depth=18.0, cutoff=350.0),
              dict(sync="1/6", depth=35.0, resonance=12.0, fm=20.0),
              dict(sync="3/16", wave=LFO_RAMP_DOWN, depth=26.0),
              dict(sync="1/2", wave=LFO_RAMP_UP, depth=34.0, cutoff=180.0, shape=SAW),
              dict(sync="1/12", wave=LFO_SINE, depth=24.0, drive=22.0, fm=35.0),
              dict(sync="1/4", wave=LFO_RANDOM, depth=22.0, cutoff=300.0, resonance=14.0)])
    + _eight(["Growler", "Snarl", "Rumble Strip", "Bear Cave", "Gravel", "Grumble", "Diesel", "Throttle"],
             "bass", s.growl_bass,
             [dict(vowel=900.0, speed=3.0),
              dict(vowel=1300.0, speed=5.0, fm=70.0),
              dict(vowel=600.0, speed=1.5, kind=LOWPASS, resonance=10.0),
              dict(vowel=450.0, speed=0.8, fm=40.0),
              dict(vowel=1100.0, sync="1/8", resonance=8.0),
              dict(vowel=700.0, speed=2.2, kind=NOTCH, resonance=4.0),
              dict(vowel=1600.0, speed=7.0, fm=85.0, resonance=4.0),
              dict(vowel=800.0, sync="1/16", fm=60.0, kind=LOWPASS, resonance=12.0)])
    + _eight(["Pulse Width", "Narrow Gate", "Square Deal", "Box Car", "Hollow Body", "Chip Bass", "Fat Square",
              "Plank"],
             "bass", s.pulse_bass,
             [dict(pw=0.25, pwm=20.0),
              dict(pw=0.08, pwm=5.0, cutoff=1200.0),
              dict(pw=0.5, pwm=0.0, cutoff=500.0, sub=-3.0),
              dict(pw=0.35, pwm=30.0, rate=0.25, cutoff=420.0),
              dict(pw=0.15, pwm=12.0, rate=2.0, cutoff=900.0, sub=OFF),
              dict(pw=0.125, pwm=0.0, cutoff=8000.0, decay=200.0, sub=-12.0),
              dict(pw=0.45, pwm=15.0, rate=1.2, cutoff=380.0, octave=-2, sub=-2.0),
              dict(pw=0.3, pwm=8.0, rate=6.0, cutoff=600.0, decay=150.0)])
)


LEAD_FOUNDRY = (
    _eight(["Molten", "Forged Edge", "Quench", "Slag", "Crucible", "Ingot", "Blast Furnace"], "lead", s.saw_lead,
           [dict(cutoff=3500.0, glide=40.0, bite=14.0),
            dict(cutoff=5000.0, resonance=6.0, glide=20.0, detune=4.0, drive=14.0),
            dict(cutoff=1600.0, glide=150.0, detune=20.0, bite=18.0),
            dict(cutoff=900.0, resonance=10.0, glide=60.0, bite=22.0, drive=18.0),
            dict(cutoff=2500.0, glide=90.0, octave2=1, vibrato=10.0),
            dict(cutoff=4200.0, glide=0.0, detune=30.0, attack=40.0),
            dict(cutoff=6500.0, resonance=3.0, glide=30.0, octave2=-1, drive=20.0)])
    + _eight(["Temper", "Rolling Mill", "Spark Shower", "Arc Welder", "Blue Flame", "White Heat"], "lead",
             s.square_lead,
             [dict(pw=0.35, pwm=18.0, rate=4.5),
              dict(pw=0.5, pwm=30.0, rate=0.4, cutoff=1800.0),
              dict(pw=0.1, pwm=6.0, rate=7.0, cutoff=5000.0, octave=1),
              dict(pw=0.22, pwm=25.0, rate=9.0, cutoff=3500.0, triangle=OFF),
              dict(pw=0.45, pwm=10.0, rate=2.0, cutoff=1200.0, triangle=0.0, vibrato=12.0),
              dict(pw=0.3, pwm=35.0, rate=1.0, cutoff=6000.0, glide=120.0)])
    + _eight(["Cast Line", "Alloy", "Solder", "Bellows", "Hammer Song", "Chisel", "Lathe"], "lead",
             s.supersaw_lead,
             [dict(voices=7, detune=45.0),
              dict(voices=5, detune=30.0, cutoff=3500.0, octave2=0),
              dict(voices=7, detune=70.0, cutoff=8000.0, bite=12.0),
              dict(voices=4, detune=20.0, cutoff=2500.0, attack=120.0, release=600.0),
              dict(voices=6, detune=55.0, cutoff=4500.0, octave2=-1),
              dict(voices=3, detune=35.0, cutoff=7000.0, bite=18.0),
              dict(voices=7, detune=90.0, cutoff=3000.0, attack=20.0, octave2=2)])
    + _eight(["Drill Press", "Grindstone", "Filing", "Polish", "Burnish", "Casting", "Smelter"], "lead",
             s.fm_lead,
             [dict(ratio=0, index=35.0),
              dict(ratio=1, index=50.0, body=SAW, env_index=20.0),
              dict(ratio=2, index=25.0, body=SINE, env_index=35.0, cutoff=7000.0),
              dict(ratio=0, index=60.0, body=SQUARE, wave=TRIANGLE, cutoff=2500.0),
              dict(ratio=1, index=15.0, body=TRIANGLE, env_index=45.0, vibrato=12.0),
              dict(ratio=-1, index=40.0, body=SAW, wave=SAW, cutoff=3200.0),
              dict(ratio=2, index=70.0, body=SINE, wave=SQUARE, env_index=10.0, cutoff=5200.0)])
    + _eight(["Rivet Gun", "Crane Hook", "Girder", "Steam Valve", "Pressure Gauge", "Pig Iron"], "lead",
             s.edge_lead,
             [dict(octave=1, sweep=45.0),
              dict(octave=2, sweep=60.0, decay=400.0),
              dict(octave=1, sweep=30.0, decay=1200.0, wave=SAW),
              dict(octave=2, sweep=70.0, decay=250.0, cutoff=4000.0, index=20.0),
              dict(octave=1, sweep=55.0, decay=800.0, wave=TRIANGLE, index=45.0),
              dict(octave=0, sweep=40.0, decay=500.0, index=55.0, cutoff=3000.0)])
    + _eight(["Foundry Whistle", "Bronze Age", "Copper Wire", "Nickel Plate", "Chrome Finish", "Zinc Coat"],
             "lead", s.whistle_lead,
             [dict(cutoff=1800.0),
              dict(cutoff=1200.0, resonance=14.0, breath=-20.0, octave=0),
              dict(cutoff=2600.0, resonance=8.0, vibrato=30.0, glide=150.0),
              dict(cutoff=3200.0, resonance=16.0, breath=-36.0, vibrato=10.0, octave=2),
              dict(cutoff=2000.0, resonance=6.0, breath=-16.0, glide=40.0),
              dict(cutoff=900.0, resonance=12.0, vibrato=25.0, octave=0)])
    + _eight(["Cobalt Blue", "Titan Lead", "Magnet", "Flux", "Ember", "Cinder"], "lead", s.brass_lead,
             [dict(cutoff=900.0, swell=22.0),
              dict(cutoff=1400.0, swell=16.0, attack=40.0, unison=3, detune=20.0),
              dict(cutoff=600.0, swell=30.0, attack=150.0),
              dict(cutoff=1100.0, swell=20.0, attack=20.0, octave=1, unison=1),
              dict(cutoff=500.0, swell=26.0, attack=220.0, unison=4, detune=25.0),
              dict(cutoff=1800.0, swell=12.0, attack=60.0, octave=-1)])
    + _eight(["Furnace Glow", "Anneal", "Billet", "Carbon Steel", "Mould", "Slag Heap"], "lead",
             s.screamer_lead,
             [dict(drive=26.0, resonance=9.0),
              dict(drive=18.0, resonance=12.0, cutoff=1800.0, wah=18.0, rate=1.2),
              dict(drive=32.0, resonance=6.0, cutoff=3200.0, wah=6.0, rate=5.0),
              dict(drive=22.0, resonance=14.0, cutoff=1400.0, wah=10.0, rate=0.5, octave2=0),
              dict(drive=30.0, resonance=4.0, cutoff=4000.0, wah=20.0, rate=3.5, octave2=2),
              dict(drive=24.0, resonance=11.0, cutoff=2200.0, wah=14.0, rate=7.0)])
)


PULSE_GRID = [
    A("Grid Runner", "arpeggiator", "pluck", ARP_UP, rate="1/16", gate=45.0, octaves=1),
    A("Sequence One", "arpeggiator", "pluck", ARP_PLAYED, rate="1/16", gate=70.0, wave="square", cutoff=800.0),
    A("Gridlock", "arpeggiator bass", "acid", ARP_PLAYED, rate="1/16", gate=55.0, repeat=2, cutoff=200.0,
      resonance=10.0),
    A("Lattice", "arpeggiator", "bell", ARP_UP, rate="1/16", gate=60.0, octaves=2, ratio=2, index=30.0,
      decay=700.0),
    A("Matrix Walk", "arpeggiator", "mallet", ARP_UP_DOWN, rate="1/16", gate=50.0, octaves=1),
    A("Checkerboard", "arpeggiator", "chip", ARP_UP_DOWN, rate="1/24", gate=40.0, octaves=1, pw=0.25),
    A("Circuit Board", "arpeggiator", "chip", ARP_RANDOM, rate="1/32", gate=30.0, octaves=2, pw=0.5),
    A("Signal Path", "arpeggiator lead", "pluck", ARP_DOWN, rate="1/8", gate=65.0, octaves=1, cutoff=1200.0,
      decay=400.0, unison=3),
    A("Data Stream", "arpeggiator", "epiano", ARP_RANDOM, rate="1/16", gate=50.0, octaves=2),
    A("Packet Loss", "arpeggiator experimental", "chip", ARP_RANDOM, rate="1/16", gate=15.0, repeat=2, pw=0.1,
      extra=lambda p: p.lfo(LFO_RANDOM, sync="1/16", dest1="Osc1PulseWidth", amount1=40.0)),
    A("Bitstream", "arpeggiator", "chip", ARP_UP, rate="1/32", gate=50.0, octaves=3, pw=0.125),
    A("Cascade", "arpeggiator", "bell", ARP_DOWN, rate="1/12", gate=80.0, octaves=2, ratio=1, index=45.0,
      decay=1200.0),
    A("Ladder", "arpeggiator", "pluck", ARP_UP, rate="1/8", gate=50.0, octaves=3, cutoff=400.0, amount=30.0),
    A("Escalator", "arpeggiator", "pluck", ARP_UP, rate="1/16", gate=90.0, octaves=2, wave="triangle",
      cutoff=1500.0),
    A("Waterfall", "arpeggiator", "bell", ARP_DOWN, rate="1/24", gate=60.0, octaves=3, ratio=2, index=20.0,
      decay=600.0),
    A("Staircase", "arpeggiator bass", "bass", ARP_UP, rate="1/8", gate=70.0, octaves=1, cutoff=320.0),
    A("Zigzag", "arpeggiator", "mallet", ARP_UP_DOWN, rate="1/24", gate=40.0, octaves=2, ratio=3, decay=350.0,
      keyboard=14.0),
    A("Ping Pong", "arpeggiator", "pluck", ARP_UP_DOWN, rate="3/16", gate=60.0, octaves=1, cutoff=900.0,
      wave="square"),
    A("Shuttle", "arpeggiator bass", "fm", ARP_UP_DOWN, rate="1/16", gate=50.0, index=40.0, bite=40.0),
    A("Loom", "arpeggiator", "epiano", ARP_UP, rate="1/8", gate=85.0, octaves=1, tremolo=10.0),
    A("Weaver", "arpeggiator", "pluck", ARP_PLAYED, rate="1/12", gate=55.0, octaves=1, unison=4, detune=30.0),
    A("Knit", "arpeggiator", "chip", ARP_PLAYED, rate="1/16", gate=50.0, repeat=2, pw=0.33),
    A("Stitch", "arpeggiator", "mallet", ARP_RANDOM, rate="1/16", gate=30.0, octaves=1, decay=250.0),
    A("Pendulum Swing", "arpeggiator", "bell", ARP_UP_DOWN, rate="1/6", gate=70.0, octaves=1, ratio=1,
      index=25.0, decay=1500.0),
    A("Metronome", "arpeggiator", "mallet", ARP_PLAYED, rate="1/4", gate=20.0, decay=200.0, ratio=3, index=50.0),
    A("Heartbeat", "arpeggiator bass", "bass", ARP_PLAYED, rate="1/8", gate=30.0, repeat=2, cutoff=180.0,
      decay=120.0),
    A("Ripple", "arpeggiator", "pluck", ARP_UP, rate="1/32", gate=60.0, octaves=2, cutoff=1200.0, decay=120.0),
    A("Stepping Stones", "arpeggiator", "epiano", ARP_UP_DOWN, rate="1/16", gate=40.0, octaves=2, index=35.0),
    A("Hopscotch", "arpeggiator", "chip", ARP_UP_DOWN, rate="1/12", gate=60.0, octaves=2, pw=0.4),
    A("Domino", "arpeggiator", "pluck", ARP_DOWN, rate="1/16", gate=35.0, octaves=2, cutoff=500.0, amount=34.0,
      resonance=10.0),
    A("Abacus", "arpeggiator", "mallet", ARP_UP, rate="1/16", gate=50.0, octaves=1, body=SINE, decay=400.0),
    A("Counting Sheep", "arpeggiator", "bell", ARP_UP, rate="1/4", gate=90.0, octaves=1, ratio=2, index=15.0,
      decay=2000.0),
    A("Tumble", "arpeggiator", "pluck", ARP_RANDOM, rate="1/16", gate=60.0, octaves=1, cutoff=700.0,
      wave="triangle"),
    A("Scatter", "arpeggiator experimental", "bell", ARP_RANDOM, rate="1/32", gate=40.0, octaves=3, ratio=2,
      index=70.0, decay=400.0),
    A("Flicker", "arpeggiator", "chip", ARP_PLAYED, rate="1/64", gate=50.0, octaves=1, pw=0.2),
    A("Strobe", "arpeggiator lead", "pluck", ARP_UP, rate="1/16", gate=25.0, repeat=4, cutoff=1800.0,
      amount=10.0),
    A("Neon Grid", "arpeggiator lead", "pluck", ARP_UP_DOWN, rate="1/16", gate=65.0, octaves=1, unison=5,
      detune=35.0, cutoff=1100.0, locked=True),
    A("Synapse", "arpeggiator experimental", "fm", ARP_RANDOM, rate="1/16", gate=45.0, octaves=1, ratio=3,
      index=60.0, locked=True),
    A("Relay", "arpeggiator", "acid", ARP_UP, rate="1/16", gate=80.0, octaves=1, cutoff=260.0, resonance=12.0,
      glide=40.0, locked=True),
    A("Carousel", "arpeggiator", "epiano", ARP_UP_DOWN, rate="3/8", gate=70.0, octaves=2, tremolo=15.0,
      locked=True),
]


TOUCH_SURFACE = [
    E("Fingertip", "mpe lead", s.saw_lead, cutoff=1200.0,
      then=mpe(("FilterCutoff", 30.0, "Volume", 15.0), ("Osc2Waveform", -50.0, "None", 0.0))),
    E("Palm Press", "mpe experimental", s.warm_pad, attack=300.0, cutoff=700.0,
      then=mpe(("FilterCutoff", 35.0, "UnisonDetune", 40.0), ("FilterResonance", 20.0, "None", 0.0))),
    E("Thumb Roll", "mpe bass", s.fm_bass, index=20.0, sustain=0.8,
      then=mpe(("FmAmount", 60.0, "PreFilterDrive", 25.0), ("FmWaveform", 60.0, "FilterCutoff", 15.0), bend=12)),
    E("Knuckle Glide", "mpe lead", s.square_lead, pw=0.3, pwm=0.0,
      then=mpe(("Osc1PulseWidth", -40.0, "VibratoAmount", 40.0), ("Pitch", 100.0, "None", 0.0), bend=12)),
    E("Silk Road", "mpe lead", s.whistle_lead, cutoff=1400.0,
      then=mpe(("Volume", 25.0, "FilterResonance", 6.0), ("FilterCutoff", 20.0, "VibratoAmount", 30.0))),
    E("Velvet Slide", "mpe experimental", s.glass_pad, attack=250.0, index=12.0,
      then=mpe(("FmAmount", 40.0, "Volume", 20.0), ("Osc2Waveform", 60.0, "FilterCutoff", 15.0), bend=12)),
    E("Bow Pressure", "mpe lead", s.brass_lead, cutoff=500.0, swell=10.0, attack=200.0,
      then=mpe(("FilterCutoff", 35.0, "Volume", 25.0), ("VibratoAmount", 60.0, "Osc1PulseWidth", 30.0))),
    E("Breath Control", "mpe lead", s.whistle_lead, cutoff=1000.0, breath=-14.0,
      then=mpe(("Osc1NoiseGain", 30.0, "FilterCutoff", 25.0), ("FilterResonance", 15.0, "None", 0.0))),
    E("Whisper Touch", "mpe experimental", s.noise_texture, centre=900.0, rate=3.0, depth=8.0, wave=LFO_SINE,
      then=mpe(("FilterResonance", 30.0, "Volume", 25.0), ("FilterCutoff", 30.0, "Osc2Gain", 40.0))),
    E("Pressure Point", "mpe lead", s.screamer_lead, drive=12.0, resonance=6.0,
      then=mpe(("PreFilterDrive", 60.0, "LfoAmount1", 40.0), ("FilterCutoff", 25.0, "None", 0.0))),
    E("Glide Path", "mpe lead", s.fm_lead, ratio=0, index=25.0,
      then=mpe(("FmAmount", 45.0, "VibratoAmount", 30.0), ("Pitch", -100.0, "FmWaveform", 50.0), bend=12)),
    E("Soft Clay", "mpe bass", s.sub_bass, body=0.2, cutoff=250.0,
      then=mpe(("FilterCutoff", 40.0, "PreFilterDrive", 30.0), ("Osc2Waveform", 45.0, "None", 0.0))),
    E("Warm Wax", "mpe experimental", s.warm_pad, attack=700.0, cutoff=1100.0, voices=3,
      then=mpe(("Volume", 30.0, "LfoAmount1", 50.0), ("Osc2Waveform", -50.0, "UnisonDetune", 30.0))),
    E("Tactile", "mpe lead", s.pluck, cutoff=900.0, decay=500.0, wave="square",
      then=chain(lambda p: p.amp(0.0, 1500.0, 0.5, 400.0, velocity=40.0),
                 mpe(("FilterCutoff", 30.0, "Volume", 20.0), ("Osc1PulseWidth", 40.0, "None", 0.0)))),
    E("Ribbon", "mpe lead", s.saw_lead, cutoff=2000.0, detune=18.0,
      then=mpe(("VibratoAmount", 70.0, "FilterCutoff", 15.0), ("Pitch", 100.0, "Osc2Fine", 40.0), bend=12)),
    E("Lean In", "mpe lead", s.supersaw_lead, voices=5, detune=20.0, cutoff=2500.0,
      then=mpe(("UnisonDetune", 60.0, "FilterCutoff", 20.0), ("Osc2Gain", 40.0, "None", 0.0))),
    E("Swell", "mpe experimental", s.choir, vowel=600.0,
      then=mpe(("Volume", 35.0, "FilterCutoff", 20.0), ("FilterCutoff", 25.0, "VibratoAmount", 40.0))),
    E("Caress", "mpe lead", s.electric_piano, index=14.0, sustain=0.6,
      then=mpe(("FmAmount", 40.0, "LfoAmount1", 50.0), ("FmWaveform", 50.0, "None", 0.0))),
    E("Nudge", "mpe bass", s.pulse_bass, pw=0.3,
      then=mpe(("Osc1PulseWidth", 35.0, "FilterCutoff", 25.0), ("Osc2Gain", 50.0, "None", 0.0))),
    E("Tilt", "mpe experimental", s.drone, octave=0, attack=500.0,
      then=mpe(("FilterCutoff", 30.0, "FmAmount", 30.0), ("LfoFreeRate", 60.0, "None", 0.0))),
    E("Gentle Push", "mpe lead", s.organ, leslie=4.0,
      then=mpe(("Osc1TriangleGain", 40.0, "LfoFreeRate", 40.0), ("Osc2Fine", 30.0, "None", 0.0))),
    E("Hold Tight", "mpe bass", s.acid_bass, cutoff=220.0, resonance=10.0, amount=10.0,
      then=chain(mpe(("FilterCutoff", 40.0, "FilterResonance", 8.0), ("PreFilterDrive", 50.0, "None", 0.0)),
                 lambda p: p.wheel("FilterResonance", 4.0))),
    E("Felt Pad", "mpe experimental", s.glass_pad, kind=LOWPASS, cutoff=1200.0,
      then=mpe(("FilterCutoff", 35.0, "Volume", 20.0), ("FmAmount", 40.0, "None", 0.0))),
    E("Skin Tone", "mpe drum", s.tom, decay=900.0, sweep=30.0,
      then=mpe(("Pitch", 30.0, "FilterCutoff", 20.0), ("Osc2Waveform", 50.0, "None", 0.0), bend=12)),
    E("Finger Paint", "mpe experimental", s.evolving, sync="1bar",
      then=mpe(("Osc2Waveform", 40.0, "FilterCutoff", 20.0), ("LfoAmount1", 60.0, "None", 0.0))),
    E("Smudge", "mpe lead", s.square_lead, pw=0.45, cutoff=1400.0,
      then=mpe(("FilterCutoff", 30.0, "PreFilterDrive", 30.0), ("Osc1PulseWidth", -35.0, "None", 0.0))),
    E("Tracing", "mpe lead", s.whistle_lead, cutoff=2400.0, octave=2,
      then=mpe(("Volume", 20.0, "VibratoAmount", 50.0), ("FilterCutoff", 25.0, "None", 0.0))),
    E("Sculpt", "mpe bass", s.growl_bass, vowel=700.0, speed=1.0,
      then=mpe(("FilterCutoff", 30.0, "FmAmount", 40.0), ("LfoFreeRate", 60.0, "None", 0.0))),
    E("Potter Wheel", "mpe experimental", s.wobble_bass, sync="1/4", depth=15.0,
      then=chain(lambda p: p.set(Osc1Octave=1, Osc2Octave=0),
                 mpe(("LfoAmount1", 50.0, "FilterCutoff", 20.0), ("LfoSyncRate", 40.0, "None", 0.0)))),
    E("Squeeze", "mpe lead", s.edge_lead, sweep=20.0, index=20.0,
      then=mpe(("FmAmount", 50.0, "Osc2Waveform", 25.0), ("FilterCutoff", 20.0, "None", 0.0))),
    E("Stretch", "mpe lead experimental", s.supersaw_lead, voices=3, detune=10.0, cutoff=3000.0,
      then=mpe(("FilterCutoff", 25.0, "Volume", 15.0), ("UnisonDetune", 80.0, "Pitch", 20.0), bend=12)),
    E("Glass Finger", "mpe lead", s.bell, ratio=1, index=20.0, decay=4000.0,
      then=chain(lambda p: p.amp(0.0, 2500.0, 0.4, 900.0, velocity=40.0),
                 mpe(("FmAmount", 45.0, "Volume", 20.0), ("Osc2Fine", 50.0, "None", 0.0)))),
]


DRUM_CIRCUITS = [
    E("Boom Kick", "drum", s.kick, decay=600.0, drive=6.0),
    E("Punch Kick", "drum", s.kick, decay=260.0, click=-14.0, drive=14.0),
    E("Long Kick", "drum bass", s.kick, decay=1300.0, drop=60.0, drive=4.0),
    E("Click Kick", "drum", s.kick, decay=180.0, click=-8.0, punch=80.0, octave=0),
    E("Dirt Kick", "drum", s.kick, decay=350.0, drive=28.0, body=TRIANGLE),
    E("Crack Snare", "drum", s.snare, decay=140.0, centre=9500.0, snap=80.0, kind=HIGHPASS, resonance=2.0,
      then=lambda p: p.set(FilterCutoff=160.0)),
    E("Noise Snare", "drum", s.snare, tone=-20.0, decay=250.0, centre=5000.0),
    E("Tight Snare", "drum", s.snare, decay=90.0, centre=3500.0, snap=40.0, kind=BANDPASS, resonance=3.0),
    E("Fat Snare", "drum", s.snare, tone=-2.0, decay=320.0, centre=900.0, snap=70.0, kind=LOWPASS),
    E("Closed Hat", "drum", s.hat, decay=40.0, cutoff=8000.0),
    E("Open Hat", "drum", s.hat, decay=420.0, cutoff=7000.0),
    E("Pedal Hat", "drum", s.hat, decay=80.0, cutoff=5000.0, kind=BANDPASS, resonance=8.0),
    E("Metal Hat", "drum", s.hat, decay=150.0, cutoff=6000.0, metal=-2.0, resonance=6.0),
    E("Room Clap", "drum", s.clap, decay=380.0, centre=1000.0),
    E("Dry Clap", "drum", s.clap, decay=140.0, centre=1600.0, flams=30.0),
    E("Low Tom", "drum", s.tom, decay=600.0, octave=-1, sweep=55.0),
    E("Mid Tom", "drum", s.tom, decay=420.0, octave=0, sweep=60.0),
    E("High Tom", "drum", s.tom, decay=300.0, octave=1, sweep=65.0),
    E("Electro Tom", "drum", s.tom, decay=450.0, sweep=100.0, body=TRIANGLE, skin=OFF),
    E("Rim Shot", "drum", s.perc, decay=60.0, ratio=1, index=80.0, cutoff=1800.0, resonance=10.0, octave=1,
      noise=-10.0),
    E("Cowbell Circuit", "drum", s.perc, decay=250.0, ratio=2, index=35.0, cutoff=1000.0, resonance=6.0,
      octave=1),
    E("Clave", "drum", s.perc, decay=70.0, ratio=1, index=20.0, body=SINE, cutoff=1100.0, resonance=6.0,
      octave=2),
    E("Conga Slap", "drum", s.tom, decay=250.0, octave=0, sweep=30.0, body=TRIANGLE, skin=-18.0),
    E("Bongo Tap", "drum", s.tom, decay=160.0, octave=1, sweep=25.0, skin=-20.0),
    E("Wood Knock", "drum", s.perc, decay=100.0, ratio=2, index=40.0, body=TRIANGLE, cutoff=1200.0,
      kind=LOWPASS, resonance=4.0, octave=0),
    E("Shaker", "drum", s.hat, decay=130.0, cutoff=6500.0, kind=BANDPASS, resonance=3.0, metal=OFF),
    E("Tambourine Hiss", "drum", s.cymbal, decay=350.0, cutoff=8000.0, metal=-4.0),
    E("Crash Wash", "drum fxs", s.cymbal, decay=1800.0, cutoff=4500.0),
    E("Ride Ping", "drum", s.perc, decay=900.0, ratio=2, index=70.0, cutoff=5000.0, kind=HIGHPASS,
      resonance=3.0, octave=2, noise=-20.0),
    E("Zap Perc", "drum fxs", s.laser, decay=60.0, octave=1, second=40.0, fm=0.0),
    E("Blip Perc", "drum", s.perc, decay=50.0, ratio=0, index=10.0, body=SINE, cutoff=4000.0, kind=LOWPASS,
      octave=2),
    E("Laser Snare", "drum fxs", s.snare, tone=0.0, decay=200.0, centre=7000.0, snap=100.0,
      then=lambda p: p.set(EnvelopeDestination2="Pitch", EnvelopeAmount2=100.0, EnvelopeDecay=80.0)),
]


SIGNAL_FX = [
    E("Ascension", "fxs", s.riser, time=2000.0, sweep=40.0, pitch=40.0),
    E("Free Fall", "fxs", s.downer, time=1400.0, drop=-80.0),
    E("Air Raid", "fxs", s.siren, rate=0.3, depth=70.0, wave=LFO_SINE, shape=SAW),
    E("Photon Blast", "fxs", s.laser, decay=220.0, octave=2, fm=50.0),
    E("Gale Force", "fxs experimental", s.wind, centre=1200.0, gust=0.5, depth=30.0, resonance=6.0),
    E("Short Wave", "fxs experimental", s.radio, rate=1.2, depth=40.0),
    E("Fizz", "fxs", s.bubbles, rate=22.0, depth=25.0, shape=TRIANGLE),
    E("Android", "fxs", s.robot, rate=8.0, depth=15.0, wave=LFO_RANDOM),
    E("Warp Drive", "fxs", s.riser, time=1200.0, sweep=25.0, noise=OFF, pitch=60.0, kind=LOWPASS, cutoff=500.0),
    E("Teleport", "fxs", s.bubbles, rate=30.0, depth=60.0, shape=SQUARE, decay=900.0),
    E("Alarm Clock", "fxs", s.siren, rate=8.0, depth=20.0, wave=LFO_SQUARE, octave=2),
    E("Helicopter", "fxs", s.noise_texture, centre=400.0, resonance=4.0, rate=14.0, depth=6.0, wave=LFO_SQUARE,
      kind=LOWPASS, then=lambda p: p.set(LfoDestination2="Osc1NoiseGain", LfoAmount2=-40.0)),
    # Its band gusts two octaves either way and stays in the audio band on the top keys: swept past
    # the filter's limit it rested there, a resonance that each sample rate put somewhere else.
    E("Jet Stream", "fxs", s.wind, centre=1000.0, gust=0.1, depth=20.0, resonance=14.0, keyboard=20.0),
    E("Static Burst", "fxs", s.noise_texture, centre=5000.0, resonance=2.0, rate=25.0, depth=30.0, kind=HIGHPASS,
      attack=0.0, release=300.0),
    E("Geiger", "fxs", s.clap, centre=4000.0, flams=25.0, decay=600.0,
      then=lambda p: p.lfo(LFO_RANDOM, rate=20.0, dest1="Osc1NoiseGain", amount1=-60.0, dest2="FilterCutoff", amount2=20.0)),
    E("Sonar Ping", "fxs", s.bell, ratio=0, index=5.0, decay=2500.0, body=SINE,
      then=lambda p: p.set(Osc2Octave=2, FilterCutoff=2500.0, FilterResonance=6.0, LfoWaveform=LFO_TRIANGLE,
                           LfoFreeRate=0.7, LfoDestination1="Osc2Fine", LfoAmount1=8.0)),
    E("Modem Song", "fxs experimental", s.bubbles, rate=35.0, depth=80.0, shape=SQUARE, cutoff=4000.0),
    E("Glitch Storm", "fxs experimental", s.robot, rate=25.0, depth=50.0, wave=LFO_RANDOM, fm=80.0),
    E("Power Down", "fxs", s.downer, time=2000.0, drop=-100.0, shape=SQUARE, octave=0),
    E("Power Up", "fxs", s.riser, time=900.0, sweep=20.0, noise=OFF, pitch=100.0, kind=LOWPASS, cutoff=1500.0),
    E("Shockwave", "fxs drum", s.kick, decay=1500.0, drop=100.0, click=0.0, drive=30.0, octave=-2),
    E("Thunder Roll", "fxs experimental", s.noise_texture, centre=200.0, resonance=6.0, rate=3.0, depth=20.0,
      kind=LOWPASS, attack=50.0, release=2500.0),
    E("Rain Stick", "fxs", s.cymbal, decay=2500.0, cutoff=3000.0, shimmer=25.0, metal=OFF),
    E("Airlock", "fxs", s.noise_texture, centre=2500.0, resonance=8.0, rate=0.6, depth=35.0, wave=LFO_RAMP_DOWN,
      kind=HIGHPASS, attack=10.0),
    E("Tractor Beam", "fxs", s.drone, octave=1, rate=4.0, depth=10.0, fm=50.0, attack=200.0, kind=BANDPASS),
    E("Meteor", "fxs", s.downer, time=600.0, drop=-100.0, cutoff=9000.0,
      then=lambda p: p.set(Osc1NoiseGain=-6.0)),
    E("Wormhole", "fxs experimental", s.evolving, sync="1/2", morph=100.0, fm_sweep=60.0, depth=30.0,
      attack=400.0),
    E("Countdown", "fxs", s.siren, rate=1.0, depth=0.0, wave=LFO_SQUARE,
      then=lambda p: p.set(LfoDestination1="Osc2Gain", LfoAmount1=-80.0, Osc2Octave=2)),
    E("Scanner", "fxs", s.noise_texture, centre=1000.0, resonance=18.0, rate=1.5, depth=30.0, wave=LFO_TRIANGLE,
      noise=-8.0, tone=-10.0),
    E("Klaxon", "fxs", s.siren, rate=2.0, depth=25.0, wave=LFO_SQUARE, shape=SAW, cutoff=1800.0),
    E("Sputnik", "fxs", s.bubbles, rate=4.0, depth=10.0, shape=SINE,
      then=lambda p: p.set(Osc2Octave=2, LfoWaveform=LFO_SQUARE)),
    E("Fireworks", "fxs", s.cymbal, decay=1200.0, cutoff=2000.0, shimmer=40.0,
      then=lambda p: p.set(EnvelopeDestination1="Pitch", EnvelopeAmount1=80.0, EnvelopeDecay=300.0,
                           EnvelopeSustain=0.0)),
]


NIGHT_DRIFT = [
    E("Midnight Fog", "experimental", s.warm_pad, attack=1400.0, cutoff=800.0, depth=10.0),
    E("Streetlamp", "experimental", s.glass_pad, index=22.0, rate=0.2),
    E("Moonwash", "experimental", s.choir, vowel=550.0, vibrato=8.0, attack=900.0),
    E("Sleepwalker", "experimental", s.evolving, sync="4bars", morph=40.0),
    E("Empty Platform", "experimental fxs", s.wind, centre=500.0, gust=0.12),
    E("Night Bus", "experimental", s.drone, octave=-1, notch=1200.0, rate=0.05),
    E("Neon Rain", "experimental", s.noise_texture, centre=2200.0, rate=12.0, depth=12.0),
    E("Insomnia", "experimental", s.drone, octave=0, kind=BANDPASS, notch=1500.0, rate=0.2, fm=40.0),
    E("Afterhours", "experimental", s.warm_pad, attack=800.0, cutoff=2200.0, voices=7, detune=45.0, octave2=-1),
    E("Low Clouds", "experimental", s.warm_pad, attack=1600.0, cutoff=500.0, shape=TRIANGLE, octave2=-1),
    E("Aurora Drift", "experimental", s.evolving, sync="8bars", morph=80.0, fm_sweep=20.0),
    E("Deep Field", "experimental", s.glass_pad, index=30.0, ratio=2, kind=LOWPASS, cutoff=3000.0, rate=0.05),
    E("Starless", "experimental", s.drone, octave=-2, notch=400.0, fm=10.0, kind=LOWPASS),
    E("Quiet Harbour", "experimental", s.choir, vowel=900.0, voices=3, breath=-18.0),
    E("Foghorn Dream", "experimental fxs", s.drone, octave=-1, rate=0.3, depth=8.0, shape=SAW, kind=LOWPASS,
      notch=300.0),
    E("Lanterns", "experimental", s.bell, ratio=1, index=25.0, decay=3000.0, shimmer=6.0,
      then=lambda p: p.amp(300.0, 2500.0, 0.3, 2000.0)),
    E("Half Light", "experimental", s.glass_pad, attack=1200.0, index=8.0, kind=NOTCH, cutoff=1000.0),
    E("Dark Water", "experimental", s.noise_texture, centre=350.0, resonance=10.0, rate=0.4, wave=LFO_SINE,
      depth=20.0, tone=-8.0),
    E("Velvet Night", "experimental", s.warm_pad, attack=600.0, cutoff=1000.0, voices=3, shape=SINE),
    E("Stillness", "experimental", s.glass_pad, attack=1500.0, index=4.0, kind=LOWPASS, cutoff=900.0,
      movement=5.0),
    E("Distant City", "experimental", s.radio, rate=0.2, depth=10.0, noise=-16.0, centre=800.0, sweep=3.0),
    E("Owl Hour", "experimental", s.whistle_lead, cutoff=900.0, resonance=11.0, breath=-22.0, octave=0,
      then=lambda p: p.amp(800.0, 500.0, 1.0, 1800.0)),
    E("Slow Orbit", "experimental", s.evolving, sync="2bars", morph=-40.0, fm_sweep=50.0, depth=20.0),
    E("Nocturne Haze", "experimental", s.choir, vowel=1100.0, vibrato=20.0, voices=7),
    E("Last Train", "experimental fxs", s.downer, time=2200.0, drop=-30.0, shape=TRIANGLE,
      then=lambda p: p.amp(400.0, 3000.0, 0.0, 1200.0)),
]


BELL_FORGE = [
    E("Bronze Bell", "lead", s.bell, ratio=2, index=50.0, decay=2600.0),
    E("Silver Chime", "lead", s.bell, ratio=2, index=35.0, decay=1800.0, shimmer=3.0,
      then=lambda p: p.set(Osc2Octave=1)),
    E("Tin Bell", "lead", s.bell, ratio=1, index=70.0, decay=900.0, wave=SQUARE, bright=20.0),
    E("Church Tower", "lead experimental", s.bell, ratio=-1, index=60.0, decay=3500.0, bright=40.0, wave=TRIANGLE),
    E("Wind Chime", "lead experimental", s.bell, ratio=2, index=25.0, decay=1500.0, shimmer=8.0,
      then=lambda p: p.set(Osc2Octave=2)),
    E("Glockenspiel Glow", "lead", s.mallet, decay=1200.0, ratio=2, index=20.0, body=SINE,
      then=lambda p: p.set(Osc2Octave=1)),
    E("Vibes Bar", "lead", s.electric_piano, index=10.0, decay=2000.0, sustain=0.0, tremolo=20.0, rate=5.5),
    E("Steel Tongue", "lead", s.mallet, decay=1600.0, ratio=1, index=15.0, body=SINE),
    E("Prayer Bowl", "lead experimental", s.bell, ratio=1, index=12.0, decay=4000.0, shimmer=10.0, bright=10.0,
      then=lambda p: p.amp(30.0, 3500.0, 0.2, 2500.0)),
    E("Crystal Glass", "lead", s.bell, ratio=2, index=15.0, decay=2200.0, body=TRIANGLE, wave=TRIANGLE),
    E("Bell Tree", "lead", s.bell, ratio=2, index=80.0, decay=700.0, wave=SAW,
      then=lambda p: p.set(Osc2Octave=1)),
    E("Cathedral", "lead experimental", s.bell, ratio=0, index=40.0, decay=3000.0, body=SAW * 0.5, bright=25.0),
    E("Clock Tower", "lead", s.bell, ratio=1, index=45.0, decay=2000.0, wave=TRIANGLE),
    E("Toy Piano", "lead", s.mallet, decay=500.0, ratio=2, index=50.0, body=SQUARE * 0.6),
    E("Mallet Keys", "lead", s.mallet, decay=800.0, ratio=1, index=35.0),
    E("Ringing Plate", "lead experimental", s.bell, ratio=2, index=60.0, decay=1600.0, wave=SQUARE, bright=0.0),
    E("Anvil Ring", "lead drum", s.perc, decay=1200.0, ratio=2, index=70.0, body=SINE, cutoff=1500.0,
      resonance=4.0, octave=1),
    E("Sine Bells", "lead", s.bell, ratio=0, index=10.0, decay=1500.0, bright=50.0),
    E("Digital Bell", "lead", s.bell, ratio=2, index=70.0, decay=1000.0, wave=SQUARE, bright=10.0, body=SQUARE),
    E("Resonator", "lead experimental", s.bell, ratio=1, index=30.0, decay=2500.0,
      then=lambda p: p.set(FilterType=BANDPASS, FilterCutoff=1200.0, FilterResonance=10.0, FilterKeyboard=0.0)),
    E("Overtone", "lead", s.electric_piano, index=40.0, decay=1800.0, ratio=2, tine=10.0, sustain=0.1),
    E("Harmonic Bell", "lead", s.bell, ratio=1, index=20.0, decay=2000.0, body=TRIANGLE, bright=60.0),
    E("Ice Bell", "lead", s.bell, ratio=2, index=55.0, decay=1300.0, shimmer=1.5,
      then=lambda p: p.set(Osc2Octave=2, Osc1TriangleGain=OFF)),
    E("Doorbell", "arpeggiator fxs", s.mallet, decay=1500.0, ratio=0, index=5.0, body=SINE,
      then=lambda p: p.arp(ARP_DOWN, "1/4", 90.0, 0, 1)),
]


MONO_CLASSICS = [
    E("Fat Mono", "bass lead", s.saw_lead, cutoff=1200.0, detune=12.0, octave2=-1, bite=24.0, drive=10.0),
    E("Classic Lead", "lead", s.saw_lead, cutoff=2600.0, resonance=4.0, glide=80.0, vibrato=6.0),
    E("Mono Brass", "lead", s.brass_lead, cutoff=700.0, swell=28.0, attack=50.0, unison=1),
    E("Bass Line One", "bass", s.acid_bass, wave="saw", cutoff=300.0, resonance=4.0, amount=14.0, decay=400.0,
      drive=6.0, glide=0.0),
    E("Octave Bass", "bass", s.pulse_bass, pw=0.5, pwm=0.0, cutoff=900.0, sub=0.0),
    E("Portamento Lead", "lead", s.square_lead, pw=0.4, glide=500.0, cutoff=2000.0),
    E("Soft Square", "lead", s.square_lead, pw=0.5, pwm=0.0, cutoff=1100.0, triangle=-2.0),
    E("Thin Saw", "lead", s.saw_lead, cutoff=5500.0, resonance=8.0, detune=0.0, drive=0.0,
      then=lambda p: p.set(Osc2Gain=OFF, FilterType=HIGHPASS, FilterCutoff=700.0)),
    E("Edge Sweep", "lead", s.edge_lead, sweep=80.0, decay=1500.0, index=10.0),
    E("Filter Pluck", "lead", s.pluck, cutoff=300.0, amount=34.0, decay=220.0, resonance=10.0),
    E("Resonant Sweep", "lead experimental", s.saw_lead, cutoff=400.0, resonance=14.0,
      then=lambda p: p.env(600.0, 1500.0, 0.2, 800.0, "FilterCutoff", 30.0)),
    E("Mono Strings", "lead", s.warm_pad, attack=250.0, release=700.0, cutoff=2500.0, voices=3, detune=18.0,
      then=lambda p: p.vibrato(5.0, 5.5)),
    E("Funk Bass", "bass", s.pluck_bass, cutoff=400.0, amount=26.0, decay=120.0, pw=0.45, sustain=0.6),
    E("Disco Octaves", "arpeggiator bass", s.pluck_bass, cutoff=500.0, amount=18.0, decay=140.0,
      then=lambda p: p.arp(ARP_UP, "1/16", 45.0, 1, 1)),
    E("Prog Lead", "lead", s.saw_lead, cutoff=1800.0, glide=140.0, octave2=1, bite=20.0,
      then=lambda p: p.set(Osc2Waveform=SQUARE, Osc1PulseWidth=0.3)),
    E("Solo Flute", "lead", s.whistle_lead, cutoff=1500.0, resonance=4.0, breath=-18.0, vibrato=15.0, octave=1),
    E("Wah Bass", "bass", s.acid_bass, wave="square", cutoff=250.0, resonance=9.0, amount=12.0, decay=900.0,
      then=lambda p: p.lfo(LFO_TRIANGLE, sync="1/4", dest1="FilterCutoff", amount1=16.0)),
    E("Pedal Bass", "bass", s.sub_bass, body=SAW * 0.6, octave=-2, cutoff=600.0, drive=6.0),
    E("Rubber Mono", "bass lead", s.pulse_bass, pw=0.2, pwm=25.0, rate=3.0, octave=0, cutoff=1500.0),
    E("Vintage Pulse", "lead", s.square_lead, pw=0.25, pwm=30.0, rate=0.7, cutoff=2400.0, vibrato=4.0),
    E("Minimal Lead", "lead", s.fm_lead, ratio=0, index=10.0, body=SQUARE, env_index=15.0, cutoff=2000.0),
]


# Folder name, pack name, description, web page, maker pack, layout ("writer", "plist" or "mixed").
PACKS = [
    ("QUORIN SHOWCASE", "Quorin Showcase",
     "Four sounds that show what the instrument does best, starting with Electricity.",
     "https://quorin.example/packs/showcase", True, "writer", SHOWCASE),
    ("QUORIN CORE", "Quorin Core",
     "The essential palette: leads, basses, arpeggios, pads, keys, effects, drums and expressive patches, "
     "one of each kind and ready to play.", "https://quorin.example/packs/core", True, "writer", CORE),
    ("SUB STATION", "Sub Station",
     "Sixty-four basses from clean subs to squelching acid, rolling detuned engines, FM plucks and synced "
     "wobbles.", "https://quorin.example/packs/sub-station", False, "writer", SUB_STATION),
    ("LEAD FOUNDRY", "Lead Foundry",
     "Hot-forged mono leads: saws, pulses, stacks, FM edges, whistles, brass and screaming overdrive.",
     None, False, "mixed", LEAD_FOUNDRY),
    ("PULSE GRID", "Pulse Grid",
     "Forty tempo-synced arpeggios. Hold a chord and let the grid play.",
     "https://quorin.example/packs/pulse-grid", False, "writer", PULSE_GRID),
    ("TOUCH SURFACE", "Touch Surface",
     "Made for expressive controllers: pressure and slide shape every sound, per note.",
     "https://quorin.example/packs/touch-surface", False, "mixed", TOUCH_SURFACE),
    ("DRUM CIRCUITS", "Drum Circuits",
     "Kicks, snares, hats, claps, toms and percussion, all synthesised from one voice.", None, False, "plist",
     DRUM_CIRCUITS),
    ("SIGNAL FX", "Signal FX",
     "Risers, drops, sirens, lasers, weather and machines for transitions and sound design.", None, False,
     "writer", SIGNAL_FX),
    ("Night Drift", "Night Drift",
     "Slow pads, drones and textures for the small hours.", None, False, "plist", NIGHT_DRIFT),
    ("BELL FORGE", "Bell Forge",
     "Frequency-modulated bells, chimes and mallets, from toy pianos to cathedral towers.", None, False,
     "plist", BELL_FORGE),
    ("Mono Classics", "Mono Classics",
     "The sounds a monophonic synthesizer has always been loved for: fat basses, gliding leads and "
     "filter sweeps.", "https://quorin.example/packs/mono-classics", False, "writer", MONO_CLASSICS),
]

# One pack also carries a longer description for the desktop browser.
DESKTOP_DESCRIPTIONS = {
    "SUB STATION": "Sixty-four basses for every low end: clean subs, squelching acid lines, rolling detuned "
                   "engines, FM plucks, bouncy pulses and tempo-synced wobbles. Most respond to velocity and "
                   "slide between overlapping notes.",
}
