#include "ui/product/OrlanDesign.h"

#include "ui/framework/Page.h"
#include "ui/framework/Section.h"

#include <VantrelBinaryData.h>

namespace
{
SectionCell cell (int id, float height = 1.0f, float gap = 0.0f, float widthFactor = 1.0f,
                  std::vector<int> alternates = {})
{
    SectionCell c;
    c.parameterId = id;
    c.heightWeight = height;
    c.topGap = gap;
    c.widthFactor = widthFactor;
    c.alternateIds = std::move (alternates);
    return c;
}

SectionColumn column (std::vector<SectionCell> cells, float widthWeight = 1.0f)
{
    SectionColumn c;
    c.cells = std::move (cells);
    c.widthWeight = widthWeight;
    return c;
}

PageEntry entry (Section& section, float widthWeight)
{
    PageEntry e;
    e.section = &section;
    e.widthWeight = widthWeight;
    return e;
}

RuleGroup* rule (int parameterId, std::vector<int> values, std::vector<int> targets)
{
    RuleCondition condition;
    condition.parameterId = parameterId;
    condition.values = std::move (values);
    return new RuleGroup ({ condition }, std::move (targets));
}

ControlDescriptor control (std::string label, int type, std::vector<std::string> options = {},
                           std::vector<bool> connectors = { false, false }, std::vector<int> linked = {})
{
    return ControlDescriptor (std::move (label), type, std::move (linked), std::move (options), std::move (connectors),
                              {});
}

// Builder type codes.
constexpr int slider = 0, knob = 2, waveformKnob = 3, onOff = 4, filterPad = 11, radio = 13, meter = 14, menu = 16,
              envelope = 24;

const std::vector<bool> right { false, true };
const std::vector<bool> left { true, false };
const std::vector<bool> none { false, false };
} // namespace

OrlanDesign::OrlanDesign()
{
    width = 1200;
    height = 540;
    minScale = 0.5f;
    maxScale = 1.2f;

    logo = juce::parseXML (juce::String::fromUTF8 (VantrelBinaryData::logo_svg, VantrelBinaryData::logo_svgSize));

    outputSection = std::make_unique<Section> (std::vector<SectionColumn> { column ({ cell (1, 2.0f), cell (0) }) },
                                               "OUTPUT", juce::Colour (0xff54bd61));
    voiceSection = std::make_unique<Section> (std::vector<SectionColumn> { column ({ cell (3), cell (6), cell (2) }),
                                                                           column ({ cell (5), cell (7), cell (4) }) },
                                              "VOICE", juce::Colour (0xffffa600));
    unisonSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (8), cell (9), cell (10) }) }, "UNISON", juce::Colour (0xffff6759));
    modulationSection =
        std::make_unique<Section> (std::vector<SectionColumn> { column ({ cell (11), cell (19), cell (15) }),
                                                                column ({ cell (12), cell (20), cell (16) }),
                                                                column ({ cell (13), cell (21), cell (17) }),
                                                                column ({ cell (14), cell (22), cell (18) }) },
                                   "MODULATION", juce::Colour (0xffffcc00));
    arpeggiatorSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (23), cell (24), cell (26, 1.0f, 0.0f, 1.0f, { 25 }) }),
                                     column ({ cell (27, 3.0f) }), column ({ cell (29), cell (28), cell (30) }) },
        "ARPEGGIATOR", juce::Colour (0xff00b8f8));
    osc1Section = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (31, 3.0f) }), column ({ cell (32, 3.0f) }),
                                     column ({ cell (33, 3.0f) }), column ({ cell (34, 3.0f) }),
                                     column ({ cell (37), cell (35), cell (36) }, 1.5f) },
        "OSC 1", juce::Colour (0xff00b8f8));
    osc2Section = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (38), cell (39), cell (40) }, 1.5f), column ({ cell (41, 3.0f) }) },
        "OSC 2", juce::Colour (0xff54bd61));
    fmSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (42), cell (43), cell (44) }, 1.5f), column ({ cell (45, 3.0f) }) },
        "FM", juce::Colour (0xffff6759));
    adsrSection = std::make_unique<Section> (std::vector<SectionColumn> { column ({ cell (46) }) }, "ADSR",
                                             juce::Colour (0xffffa600));
    filterSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (60), cell (61), cell (65) }),
                                     column ({ cell (63, 2.5f, 0.0f, 1.5f), cell (62, 0.5f) }, 2.0f),
                                     column ({ cell (66, 0.5f, 2.5f) }) },
        "FILTER", juce::Colour (0xff00b8f8));
    envelopeSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (50, 2.0f, 0.0f, 4.0f), cell (54) }),
                                     column ({ cell (55, 1.0f, 2.0f) }), column ({ cell (56, 1.0f, 2.0f) }),
                                     column ({ cell (57, 1.0f, 2.0f) }) },
        "ENVELOPE", juce::Colour (0xffffa600));
    lfoSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (72, 3.0f) }), column ({ cell (70, 2.0f), cell (71) }, 4.0f),
                                     column ({ cell (67), cell (73), cell (75) }, 4.0f),
                                     column ({ cell (69, 1.0f, 0.0f, 1.0f, { 68 }), cell (74), cell (76) }, 4.0f) },
        "LFO", juce::Colour (0xff54bd61));

    generalPage =
        std::make_unique<Page> (std::vector<PageEntry> { entry (*outputSection, 1.0f), entry (*voiceSection, 2.0f),
                                                         entry (*unisonSection, 1.0f), entry (*modulationSection, 3.5f),
                                                         entry (*arpeggiatorSection, 3.0f) },
                                "GENERAL");
    oscillatorsPage =
        std::make_unique<Page> (std::vector<PageEntry> { entry (*osc1Section, 5.5f), entry (*osc2Section, 2.5f),
                                                         entry (*fmSection, 2.5f), entry (*adsrSection, 5.0f) },
                                "OSCILLATORS");
    filterModPage =
        std::make_unique<Page> (std::vector<PageEntry> { entry (*filterSection, 4.0f), entry (*lfoSection, 3.3f),
                                                         entry (*envelopeSection, 4.0f) },
                                "FILTER / MOD");

    unisonRule = rule (8, { 2, 3, 4, 5, 6, 7 }, { 9, 10 });
    arpeggiatorRule = rule (23, {}, { 27, 24, 26, 25, 28, 30, 29 });
    filterRule = rule (60, {}, { 61, 65, 63, 62, 66 });
    lfoOffsetRule = rule (67, { 1 }, { 71 });

    arpeggiatorRateSwitch = new ParameterSwitch (24, { { 26 }, { 25 }, { 25 } });
    lfoRateSwitch = new ParameterSwitch (67, { { 69 }, { 68 }, { 69 } });
}

OrlanDesign::~OrlanDesign()
{
    filterModPage.reset();
    oscillatorsPage.reset();
    generalPage.reset();

    lfoSection.reset();
    envelopeSection.reset();
    filterSection.reset();
    adsrSection.reset();
    fmSection.reset();
    osc2Section.reset();
    osc1Section.reset();
    arpeggiatorSection.reset();
    modulationSection.reset();
    unisonSection.reset();
    voiceSection.reset();
    outputSection.reset();

    logo.reset();
}

std::vector<RuleGroup*> OrlanDesign::getRuleGroups()
{
    return { unisonRule, arpeggiatorRule, filterRule, lfoOffsetRule };
}

std::vector<ParameterSwitch*> OrlanDesign::getSwitches() { return { arpeggiatorRateSwitch, lfoRateSwitch }; }

std::vector<Page*> OrlanDesign::getPages() { return { generalPage.get(), oscillatorsPage.get(), filterModPage.get() }; }

std::map<int, ControlDescriptor> OrlanDesign::getControlDescriptors()
{
    const std::string waveforms = "waveform|sin|tri|saw|sqr|duty";

    return {
        { 0, control ("VOLUME", knob) },
        { 1, control ("", meter) },
        { 2, control ("PITCH BEND", knob) },
        { 3, control ("DETUNE", knob) },
        { 4, control ("GLIDE", knob) },
        { 5, control ("RETRIG", onOff) },
        { 6, control ("VIBRATO", knob, {}, right) },
        { 7, control ("AMOUNT", knob, {}, left) },
        { 8, control ("VOICES", knob) },
        { 9, control ("DETUNE", knob) },
        { 10, control ("TARGET", menu) },
        { 11, control ("MOD. WHEEL", menu, {}, right) },
        { 12, control ("AMOUNT", knob, {}, left) },
        { 13, control ("MOD. WHEEL", menu, {}, right) },
        { 14, control ("AMOUNT", knob, {}, left) },
        { 15, control ("PRESSURE", menu, {}, right) },
        { 16, control ("AMOUNT", knob, {}, left) },
        { 17, control ("PRESSURE", menu, {}, right) },
        { 18, control ("AMOUNT", knob, {}, left) },
        { 19, control ("SLIDE", menu, {}, right) },
        { 20, control ("AMOUNT", knob, {}, left) },
        { 21, control ("SLIDE", menu, {}, right) },
        { 22, control ("AMOUNT", knob, {}, left) },
        { 23, control ("STATE", onOff) },
        { 24, control ("MODE", radio, { "Free", "Sync", "Beat" }) },
        { 25, control ("RATE", knob) },
        { 26, control ("RATE", knob) },
        { 27, control ("MODE", radio, { "Normal", "Up", "Down", "Up/Down", "Random" }) },
        { 28, control ("GATE", knob) },
        { 29, control ("OCTAVE", knob) },
        { 30, control ("REPEAT", knob) },
        { 31, control ("SQUARE", slider) },
        { 32, control ("TRIANGLE", slider) },
        { 33, control ("SAWTOOTH", slider) },
        { 34, control ("NOISE", slider) },
        { 35, control ("OCTAVE", knob) },
        { 36, control ("FINE", knob) },
        { 37, control ("PW", knob) },
        { 38, control ("WAVE", waveformKnob, { waveforms }) },
        { 39, control ("OCTAVE", knob) },
        { 40, control ("FINE", knob) },
        { 41, control ("GAIN", slider) },
        { 42, control ("WAVE", waveformKnob, { waveforms }) },
        { 43, control ("OCTAVE", knob) },
        { 44, control ("TARGET", menu) },
        { 45, control ("AMOUNT", slider) },
        { 46, control ("AMPLITUDE", envelope, {}, none, { 47, 48, 49, 59 }) },
        { 50, control ("ASSIGNABLE EG", envelope, {}, none, { 51, 52, 53, 58 }) },
        { 54, control ("TARGET", menu, {}, right) },
        { 55, control ("AMOUNT", knob, {}, left) },
        { 56, control ("TARGET", menu, {}, right) },
        { 57, control ("AMOUNT", knob, {}, left) },
        { 60, control ("STATE", onOff) },
        { 61, control ("DRIVE", knob) },
        { 62, control ("", radio, { "lowpass", "hipass", "bandpass", "notch" }) },
        { 63, control ("", filterPad, {}, none, { 64 }) },
        { 65, control ("KEYBOARD", knob) },
        { 66, control ("", onOff, { "x2", "x2" }) },
        { 67, control ("MODE", radio, { "Free", "Beat", "Trig" }) },
        { 68, control ("RATE", knob) },
        { 69, control ("RATE", knob) },
        { 70, control ("SHAPE", radio, { "sin", "tri", "saw", "isaw", "sqr", "rand" }) },
        { 71, control ("OFFSET", knob) },
        { 72, control ("METER", meter) },
        { 73, control ("TARGET", menu, {}, right) },
        { 74, control ("AMOUNT", knob, {}, left) },
        { 75, control ("TARGET", menu, {}, right) },
        { 76, control ("AMOUNT", knob, {}, left) },
    };
}

juce::XmlElement* OrlanDesign::getLogoSvg() { return logo.get(); }

std::vector<juce::String> OrlanDesign::getPresetCategories()
{
    return { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe" };
}

bool OrlanDesign::hasPresetPacks() { return true; }
