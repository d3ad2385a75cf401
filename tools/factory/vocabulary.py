"""The instrument's preset vocabulary: the 75 host parameters with their ranges and defaults, the
modulation destination lists, the sync-rate texts, and the two property-list layouts a preset file
may use. Shared by the factory preset generator and its checks."""

import struct

# (name, min, max, default, kind) in declaration order. kind:
#   "real"    plain number
#   "int"     whole number (counts, choices, octaves)
#   "switch"  0 or 1
#   "osc"     stored as text "Osc 1 & 2" / "Osc 1" / "Osc 2"
#   "arprate" stored as the ratio text of the arpeggiator rate list
#   "lforate" stored as the ratio text of the LFO rate list
#   "envdest" / "lfodest" / "ctldest"  stored as the destination's name
PARAMETERS = [
    ("Volume", -60, 12, -6, "real"),
    ("PitchBendRange", 1, 12, 2, "int"),
    ("MasterDetune", -50, 50, 0, "real"),
    ("Glide", 0, 4000, 0, "real"),
    ("Retrigger", 0, 1, 0, "switch"),
    ("VibratoSpeed", 0.25, 20, 8, "real"),
    ("VibratoAmount", 0, 100, 0, "real"),
    ("UnisonVoiceCount", 1, 7, 1, "int"),
    ("UnisonDetune", 0, 100, 20, "real"),
    ("UnisonTarget", 0, 2, 0, "osc"),
    ("VelocityEnvelopeLevel", 0, 100, 20, "real"),
    ("VelocityAmpLevel", 0, 100, 0, "real"),
    ("ModWheelAmount1", -100, 100, 100, "real"),
    ("ModWheelDestination1", 0, 25, 3, "ctldest"),
    ("ModWheelAmount2", -100, 100, 0, "real"),
    ("ModWheelDestination2", 0, 25, 0, "ctldest"),
    ("PressureAmount1", -100, 100, 0, "real"),
    ("PressureDestination1", 0, 25, 0, "ctldest"),
    ("PressureAmount2", -100, 100, 0, "real"),
    ("PressureDestination2", 0, 25, 0, "ctldest"),
    ("SlideAmount1", -100, 100, 0, "real"),
    ("SlideDestination1", 0, 25, 0, "ctldest"),
    ("SlideAmount2", -100, 100, 0, "real"),
    ("SlideDestination2", 0, 25, 0, "ctldest"),
    ("ArpeggiatorState", 0, 1, 0, "switch"),
    ("ArpeggiatorPlayMode", 0, 4, 0, "int"),
    ("ArpeggiatorSyncMode", 0, 2, 0, "int"),
    ("ArpeggiatorFreeRate", 20, 4000, 250, "real"),
    ("ArpeggiatorSyncRate", 0, 15, 3, "arprate"),
    ("ArpeggiatorGate", 0, 100, 50, "real"),
    ("ArpeggiatorOctaveRange", 0, 5, 0, "int"),
    ("ArpeggiatorRepeat", 1, 8, 1, "int"),
    ("Osc1SquareGain", -90, 0, -5, "real"),
    ("Osc1TriangleGain", -90, 0, -90, "real"),
    ("Osc1SawtoothGain", -90, 0, -90, "real"),
    ("Osc1NoiseGain", -90, 0, -90, "real"),
    ("Osc1Octave", -2, 2, 0, "int"),
    ("Osc1Fine", -50, 50, 0, "real"),
    ("Osc1PulseWidth", 0.01, 0.99, 0.5, "real"),
    ("Osc2Waveform", 0, 1, 0, "real"),
    ("Osc2Octave", -2, 2, 0, "int"),
    ("Osc2Fine", -50, 50, 0, "real"),
    ("Osc2Gain", -90, 0, -90, "real"),
    ("FmWaveform", 0, 1, 0, "real"),
    ("FmOctave", -2, 2, -1, "int"),
    ("FmDestination", 0, 2, 0, "osc"),
    ("FmAmount", 0, 100, 0, "real"),
    ("AmpAttack", 0, 16000, 4, "real"),
    ("AmpDecay", 0, 16000, 100, "real"),
    ("AmpSustain", 0, 1, 0.85, "real"),
    ("AmpRelease", 0, 16000, 500, "real"),
    ("EnvelopeAttack", 0, 16000, 4, "real"),
    ("EnvelopeDecay", 0, 16000, 100, "real"),
    ("EnvelopeSustain", 0, 1, 0.85, "real"),
    ("EnvelopeRelease", 0, 16000, 500, "real"),
    ("EnvelopeDestination1", 0, 25, 20, "envdest"),
    ("EnvelopeAmount1", -100, 100, 0, "real"),
    ("EnvelopeDestination2", 0, 25, 0, "envdest"),
    ("EnvelopeAmount2", -100, 100, 0, "real"),
    ("FilterState", 0, 1, 1, "switch"),
    ("PreFilterDrive", 0, 36, 0, "real"),
    ("FilterType", 0, 3, 0, "int"),
    ("FilterCutoff", 20, 20000, 6000, "real"),
    ("FilterResonance", -24, 24, -6, "real"),
    ("FilterKeyboard", -100, 100, 0, "real"),
    ("DoubleFilter", 0, 1, 0, "switch"),
    ("LfoSyncMode", 0, 2, 0, "int"),
    ("LfoSyncRate", 0, 20, 8, "lforate"),
    ("LfoFreeRate", 0.015625, 40, 1, "real"),
    ("LfoWaveform", 0, 5, 0, "int"),
    ("LfoSyncOffset", 0, 100, 0, "real"),
    ("LfoDestination1", 0, 21, 0, "lfodest"),
    ("LfoAmount1", -100, 100, 0, "real"),
    ("LfoDestination2", 0, 21, 0, "lfodest"),
    ("LfoAmount2", -100, 100, 0, "real"),
]
assert len(PARAMETERS) == 75

BY_NAME = {p[0]: p for p in PARAMETERS}

BASE_DESTINATIONS = [
    "None", "Volume", "Pitch", "VibratoAmount", "UnisonDetune", "Osc1SquareGain", "Osc1TriangleGain",
    "Osc1SawtoothGain", "Osc1NoiseGain", "Osc1PulseWidth", "Osc1Octave", "Osc1Fine", "Osc2Waveform",
    "Osc2Gain", "Osc2Octave", "Osc2Fine", "FmWaveform", "FmAmount", "FmOctave", "PreFilterDrive",
    "FilterCutoff", "FilterResonance",
]
LFO_DESTINATIONS = BASE_DESTINATIONS
ENVELOPE_DESTINATIONS = BASE_DESTINATIONS + ["LfoSyncRate", "LfoFreeRate", "LfoAmount1", "LfoAmount2"]
CONTROLLER_DESTINATIONS = ENVELOPE_DESTINATIONS
DESTINATIONS = {"envdest": ENVELOPE_DESTINATIONS, "lfodest": LFO_DESTINATIONS, "ctldest": CONTROLLER_DESTINATIONS}

OSC_TEXTS = ["Osc 1 & 2", "Osc 1", "Osc 2"]


def ratio_text(n, d):
    if n == 0:
        return "Off"
    if d == 1:
        return "1bar" if n == 1 else "%dbars" % n
    return "%d/%d" % (n, d)


_ARP_RATIOS = [(4, 1), (2, 1), (1, 1), (1, 2), (3, 8), (1, 3), (5, 16), (1, 4), (3, 16), (1, 6), (1, 8),
               (1, 12), (1, 16), (1, 24), (1, 32), (1, 64)]
ARP_RATES = [ratio_text(n, d) for n, d in reversed(_ARP_RATIOS)]
LFO_RATES = [ratio_text(n, d) for n, d in
             [(128, 1), (64, 1), (32, 1), (16, 1), (8, 1), (4, 1), (2, 1), (1, 1), (1, 2), (3, 8), (1, 3),
              (5, 16), (1, 4), (3, 16), (1, 6), (1, 8), (1, 12), (1, 16), (1, 24), (1, 32), (1, 64)]]
TEXT_LISTS = {"osc": OSC_TEXTS, "arprate": ARP_RATES, "lforate": LFO_RATES}
TEXT_LISTS.update(DESTINATIONS)

CATEGORIES = ["arpeggiator", "bass", "drum", "experimental", "fxs", "lead", "mpe"]


def defaults():
    """The default patch, with texts for the parameters that a file stores as text."""
    patch = {}
    for name, _, _, default, kind in PARAMETERS:
        patch[name] = TEXT_LISTS[kind][int(default)] if kind in TEXT_LISTS else default
    return patch


def check_patch(patch):
    """Raises ValueError unless every value is one the instrument accepts."""
    if set(patch) != set(BY_NAME):
        raise ValueError("unknown or missing keys: %s" % sorted(set(patch) ^ set(BY_NAME)))
    for name, value in patch.items():
        _, lo, hi, _, kind = BY_NAME[name]
        if kind in TEXT_LISTS:
            if value not in TEXT_LISTS[kind]:
                raise ValueError("%s: %r is not one of its texts" % (name, value))
            continue
        if not lo <= value <= hi:
            raise ValueError("%s: %r outside %r..%r" % (name, value, lo, hi))
        if kind in ("int", "switch") and value != int(value):
            raise ValueError("%s: %r is not a whole number" % (name, value))


# --- number texts ---------------------------------------------------------------------------------

def f32(value):
    return struct.unpack("<f", struct.pack("<f", float(value)))[0]


def general6(value):
    """A float printed as a C++ stream prints it by default: six significant digits."""
    text = "%.6g" % f32(value)
    return "0" if text == "-0" else text


def full17(value):
    """The single-precision value printed with 17 significant digits."""
    text = "%.17g" % f32(value)
    return "0" if text == "-0" else text


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- the two layouts ------------------------------------------------------------------------------

def entry(name, value):
    """(element, text) of one parameter entry."""
    kind = BY_NAME[name][4]
    if kind in TEXT_LISTS:
        return "string", value
    return "real", general6(value)


def writer_style(categories, patch):
    """The plug-in's own writer: Categories first, then every parameter in ID order; two-space
    indentation and CR LF line ends."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "", '<plist version="1.0">', "  <dict>"]
    if categories:
        lines += ["    <key>Categories</key>", "    <array>"]
        lines += ["      <string>%s</string>" % escape(c) for c in categories]
        lines += ["    </array>"]
    for name in sorted(patch):
        element, text = entry(name, patch[name])
        lines += ["    <key>%s</key>" % name, "    <%s>%s</%s>" % (element, escape(text), element)]
    lines += ["  </dict>", "</plist>"]
    return ("\r\n".join(lines) + "\r\n").encode("utf-8")


PLIST_DOCTYPE = ('<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                 '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">')


def property_list_style(items):
    """The other usual property-list layout: XML declaration, document type, tab indentation, LF
    line ends, keys sorted. items: (key, element, value) with element "string", "real", "integer",
    "array" (value: list of texts) or "true"."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', PLIST_DOCTYPE, '<plist version="1.0">', "<dict>"]
    for key, element, value in sorted(items, key=lambda item: item[0]):
        lines.append("\t<key>%s</key>" % escape(key))
        if element == "array":
            lines.append("\t<array>")
            lines += ["\t\t<string>%s</string>" % escape(v) for v in value]
            lines.append("\t</array>")
        elif element == "true":
            lines.append("\t<true/>")
        else:
            lines.append("\t<%s>%s</%s>" % (element, escape(value), element))
    lines += ["</dict>", "</plist>"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def second_style(categories, patch, sparse):
    """A preset in the property-list layout: whole numbers as integer elements, other numbers with
    17 significant digits; a sparse file leaves out the parameters at their default."""
    base = defaults()
    items = [("Categories", "array", categories)]
    for name, value in patch.items():
        if sparse and value == base[name]:
            continue
        kind = BY_NAME[name][4]
        if kind in TEXT_LISTS:
            items.append((name, "string", value))
        elif kind in ("int", "switch"):
            items.append((name, "integer", "%d" % value))
        else:
            items.append((name, "real", full17(value)))
    return property_list_style(items)
