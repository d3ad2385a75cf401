"""A small vocabulary for writing patches in musical terms. Each setter writes instrument
parameters in their own units; `Patch.done` rounds every number to a readable precision, clamps it
into its range and checks the result.

How the settings sound, in short (amounts are percent, -100..100):
- Oscillator 1 mixes square (with pulse width), triangle, saw and noise on one phase, each in dB
  (-90 is off). Oscillator 2 morphs sine (0) - triangle (1/3) - saw (2/3) - square (1).
- FM phase-modulates the chosen oscillators from a third morphing oscillator an octave setting
  away; 100 % is half a cycle of phase deviation.
- An envelope or controller slot on "FilterCutoff" moves the cutoff by about 1.2 semitones per
  percent; the modulation envelope adds its own ~1 semitone per percent on top, so an envelope
  amount of 20 opens the filter by roughly three and a half octaves.
- A slot on "Pitch" moves 0.12 semitone per percent (100 % = one octave).
- FilterKeyboard tracks pitch from note 0: 50 % adds 24 semitones at middle C.
"""

from .vocabulary import BY_NAME, TEXT_LISTS, check_patch, defaults

LOWPASS, HIGHPASS, BANDPASS, NOTCH = 0, 1, 2, 3
SINE, TRIANGLE, SAW, SQUARE = 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0
LFO_SINE, LFO_TRIANGLE, LFO_RAMP_UP, LFO_RAMP_DOWN, LFO_SQUARE, LFO_RANDOM = range(6)
ARP_PLAYED, ARP_UP, ARP_DOWN, ARP_UP_DOWN, ARP_RANDOM = range(5)
OFF = -90


class Patch:
    def __init__(self):
        self.p = defaults()
        # Every factory sound starts from a neutral voice: no oscillator until one is chosen.
        self.p["Osc1SquareGain"] = OFF

    def set(self, **values):
        for name, value in values.items():
            if name not in BY_NAME:
                raise KeyError(name)
            self.p[name] = value
        return self

    # --- sources ----------------------------------------------------------------------------------
    def osc1(self, saw=OFF, square=OFF, triangle=OFF, noise=OFF, pw=0.5, octave=0, fine=0.0):
        return self.set(Osc1SawtoothGain=saw, Osc1SquareGain=square, Osc1TriangleGain=triangle,
                        Osc1NoiseGain=noise, Osc1PulseWidth=pw, Osc1Octave=octave, Osc1Fine=fine)

    def osc2(self, wave, gain=0.0, octave=0, fine=0.0):
        return self.set(Osc2Waveform=wave, Osc2Gain=gain, Osc2Octave=octave, Osc2Fine=fine)

    def fm(self, amount, octave=-1, wave=SINE, target="Osc 1 & 2"):
        return self.set(FmAmount=amount, FmOctave=octave, FmWaveform=wave, FmDestination=target)

    def unison(self, count, detune=20.0, target="Osc 1 & 2"):
        return self.set(UnisonVoiceCount=count, UnisonDetune=detune, UnisonTarget=target)

    # --- shaping ----------------------------------------------------------------------------------
    def amp(self, attack, decay, sustain, release, velocity=0.0):
        return self.set(AmpAttack=attack, AmpDecay=decay, AmpSustain=sustain, AmpRelease=release,
                        VelocityAmpLevel=velocity)

    def env(self, attack, decay, sustain, release, dest1="None", amount1=0.0, dest2="None", amount2=0.0,
            velocity=20.0):
        return self.set(EnvelopeAttack=attack, EnvelopeDecay=decay, EnvelopeSustain=sustain,
                        EnvelopeRelease=release, EnvelopeDestination1=dest1, EnvelopeAmount1=amount1,
                        EnvelopeDestination2=dest2, EnvelopeAmount2=amount2, VelocityEnvelopeLevel=velocity)

    def filter(self, cutoff, resonance=-6.0, kind=LOWPASS, drive=0.0, keyboard=0.0, double=False):
        return self.set(FilterState=1, FilterCutoff=cutoff, FilterResonance=resonance, FilterType=kind,
                        PreFilterDrive=drive, FilterKeyboard=keyboard, DoubleFilter=1 if double else 0)

    def no_filter(self):
        return self.set(FilterState=0)

    def lfo(self, wave, rate=None, sync=None, dest1="None", amount1=0.0, dest2="None", amount2=0.0,
            retrigger=False, offset=0.0):
        """rate in Hz (free running, or restarted by each note with retrigger), or sync as a ratio
        text such as "1/8" (follows the host tempo)."""
        mode = 1 if sync is not None else (2 if retrigger else 0)
        values = dict(LfoWaveform=wave, LfoSyncMode=mode, LfoDestination1=dest1, LfoAmount1=amount1,
                      LfoDestination2=dest2, LfoAmount2=amount2, LfoSyncOffset=offset)
        if sync is not None:
            values["LfoSyncRate"] = sync
        if rate is not None:
            values["LfoFreeRate"] = rate
        return self.set(**values)

    # --- playing ----------------------------------------------------------------------------------
    def mono(self, glide=0.0, retrigger=True, bend=2):
        return self.set(Glide=glide, Retrigger=1 if retrigger else 0, PitchBendRange=bend)

    def vibrato(self, amount, speed=5.5):
        return self.set(VibratoAmount=amount, VibratoSpeed=speed)

    def wheel(self, dest1="VibratoAmount", amount1=100.0, dest2="None", amount2=0.0):
        return self.set(ModWheelDestination1=dest1, ModWheelAmount1=amount1, ModWheelDestination2=dest2,
                        ModWheelAmount2=amount2)

    def pressure(self, dest1, amount1, dest2="None", amount2=0.0):
        return self.set(PressureDestination1=dest1, PressureAmount1=amount1, PressureDestination2=dest2,
                        PressureAmount2=amount2)

    def slide(self, dest1, amount1, dest2="None", amount2=0.0):
        return self.set(SlideDestination1=dest1, SlideAmount1=amount1, SlideDestination2=dest2,
                        SlideAmount2=amount2)

    def arp(self, mode, rate="1/16", gate=50.0, octaves=0, repeat=1, locked=False):
        return self.set(ArpeggiatorState=1, ArpeggiatorPlayMode=mode, ArpeggiatorSyncMode=2 if locked else 1,
                        ArpeggiatorSyncRate=rate, ArpeggiatorGate=gate, ArpeggiatorOctaveRange=octaves,
                        ArpeggiatorRepeat=repeat)

    def volume(self, db):
        return self.set(Volume=db)

    def done(self):
        out = {}
        for name, value in self.p.items():
            _, lo, hi, _, kind = BY_NAME[name]
            if kind in TEXT_LISTS:
                out[name] = value
                continue
            value = min(max(float(value), lo), hi)
            if kind in ("int", "switch"):
                value = int(round(value))
            else:
                value = readable(value)
                value = min(max(value, lo), hi)
            out[name] = value
        check_patch(out)
        return out


def readable(value):
    """Rounds a designed value to what a person would type: three significant digits, at most
    three decimals."""
    if value == 0:
        return 0.0
    magnitude = abs(value)
    if magnitude >= 100:
        return float(round(value))
    if magnitude >= 10:
        return round(value, 1)
    if magnitude >= 1:
        return round(value, 2)
    return round(value, 3)
