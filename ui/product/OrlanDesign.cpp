/*
 * Describes the synth's editor for a generic builder, in a 1200 by 540 design. Twelve sections are
 * made of columns of parameter cells, and three pages group those sections with width weights.
 * Rule groups and switches tie controls to other parameters' values. Each parameter gets a
 * descriptor with its label, control type and options, and the design also holds a logo and preset
 * categories. The constructor builds everything and the getters only hand out pointers or fresh
 * containers. Pages point into sections, so the sections must outlive them.
 */
#include "ui/product/OrlanDesign.h"

#include "engine/OrlanParameterIds.h"
#include "ui/framework/Page.h"
#include "ui/framework/Section.h"

#include <VantrelBinaryData.h>

namespace ids = OrlanParameterIds;

namespace
{
// The defaults give a plain cell: height weight 1, no top gap, width factor 1 and no alternate
// ids.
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

// Stores the section's address, not a copy, so a page built from these entries depends on that
// section staying alive.
PageEntry entry (Section& section, float widthWeight)
{
    PageEntry e;
    e.section = &section;
    e.widthWeight = widthWeight;
    return e;
}

// Each rule here has exactly one condition, a parameter with its listed values, applying to the
// target ids. The group is made with new and handed out as a raw pointer by getRuleGroups.
RuleGroup* rule (int parameterId, std::vector<int> values, std::vector<int> targets)
{
    RuleCondition condition;
    condition.parameterId = parameterId;
    condition.values = std::move (values);
    return new RuleGroup ({ condition }, std::move (targets));
}

// Reorders the arguments for ControlDescriptor, which takes linked ids before options and
// connectors, and passes an empty last argument. Connectors default to neither side.
ControlDescriptor control (std::string label, int type, std::vector<std::string> options = {},
                           std::vector<bool> connectors = { false, false }, std::vector<int> linked = {})
{
    return ControlDescriptor (std::move (label), type, std::move (linked), std::move (options), std::move (connectors),
                              {});
}

// Builder type codes.
constexpr int slider = 0, knob = 2, waveformKnob = 3, onOff = 4, filterPad = 11, radio = 13, meter = 14, menu = 16,
              envelope = 24;

// The two flags are left then right, going by the names below. Each cell given `right` has its
// `left` partner in the next column at the same height. Examples are vibratoSpeed and
// vibratoAmount, each mod-wheel, slide and pressure destination with its amount, and the envelope
// and LFO targets with their amounts.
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

    // parseXML yields null if the embedded text does not parse, and getLogoSvg then returns null.
    logo = juce::parseXML (juce::String::fromUTF8 (VantrelBinaryData::logo_svg, VantrelBinaryData::logo_svgSize));

    // In every section but ADSR, each column's height weights plus top gaps add up to 3. Output's
    // meter weighs 2 over a volume of 1, and single tall cells such as the oscillator gains weigh
    // 3 beside three cells of 1.
    outputSection = std::make_unique<Section> (
        std::vector<SectionColumn> { column ({ cell (ids::peak, 2.0f), cell (ids::volume) }) }, "OUTPUT",
        juce::Colour (0xff54bd61));
    voiceSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::masterDetune), cell (ids::vibratoSpeed), cell (ids::pitchBendRange) }),
            column ({ cell (ids::retrigger), cell (ids::vibratoAmount), cell (ids::glide) }) },
        "VOICE", juce::Colour (0xffffa600));
    unisonSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::unisonVoiceCount), cell (ids::unisonDetune), cell (ids::unisonTarget) }) },
        "UNISON", juce::Colour (0xffff6759));
    modulationSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column (
                { cell (ids::modWheelDestination1), cell (ids::slideDestination1), cell (ids::pressureDestination1) }),
            column ({ cell (ids::modWheelAmount1), cell (ids::slideAmount1), cell (ids::pressureAmount1) }),
            column (
                { cell (ids::modWheelDestination2), cell (ids::slideDestination2), cell (ids::pressureDestination2) }),
            column ({ cell (ids::modWheelAmount2), cell (ids::slideAmount2), cell (ids::pressureAmount2) }) },
        "MODULATION", juce::Colour (0xffffcc00));
    // The free-rate cell names the sync rate as its alternate, and arpeggiatorRateSwitch below
    // names the same two ids under the sync mode. The sync rate has a descriptor but no cell of
    // its own, and the LFO sync rate is handled the same way.
    arpeggiatorSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::arpeggiatorState), cell (ids::arpeggiatorSyncMode),
                      cell (ids::arpeggiatorFreeRate, 1.0f, 0.0f, 1.0f, { ids::arpeggiatorSyncRate }) }),
            column ({ cell (ids::arpeggiatorPlayMode, 3.0f) }),
            column (
                { cell (ids::arpeggiatorOctaveRange), cell (ids::arpeggiatorGate), cell (ids::arpeggiatorRepeat) }) },
        "ARPEGGIATOR", juce::Colour (0xff00b8f8));
    osc1Section = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::osc1SquareGain, 3.0f) }), column ({ cell (ids::osc1TriangleGain, 3.0f) }),
            column ({ cell (ids::osc1SawtoothGain, 3.0f) }), column ({ cell (ids::osc1NoiseGain, 3.0f) }),
            column ({ cell (ids::osc1PulseWidth), cell (ids::osc1Octave), cell (ids::osc1Fine) }, 1.5f) },
        "OSC 1", juce::Colour (0xff00b8f8));
    osc2Section = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::osc2Waveform), cell (ids::osc2Octave), cell (ids::osc2Fine) }, 1.5f),
            column ({ cell (ids::osc2Gain, 3.0f) }) },
        "OSC 2", juce::Colour (0xff54bd61));
    fmSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::fmWaveform), cell (ids::fmOctave), cell (ids::fmDestination) }, 1.5f),
            column ({ cell (ids::fmAmount, 3.0f) }) },
        "FM", juce::Colour (0xffff6759));
    adsrSection = std::make_unique<Section> (std::vector<SectionColumn> { column ({ cell (ids::ampAttack) }) }, "ADSR",
                                             juce::Colour (0xffffa600));
    // doubleFilter's top gap of 2.5 puts it level with filterType, which follows the 2.5-weight
    // cutoff in the middle column; the cutoff also has a width factor of 1.5.
    filterSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::filterState), cell (ids::preFilterDrive), cell (ids::filterKeyboard) }),
            column ({ cell (ids::filterCutoff, 2.5f, 0.0f, 1.5f), cell (ids::filterType, 0.5f) }, 2.0f),
            column ({ cell (ids::doubleFilter, 0.5f, 2.5f) }) },
        "FILTER", juce::Colour (0xff00b8f8));
    // Each of the last three columns opens with a gap of 2 so its single cell lines up with
    // envelopeDestination1, which sits under the 2-high envelope in the first column.
    envelopeSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::envelopeAttack, 2.0f, 0.0f, 4.0f), cell (ids::envelopeDestination1) }),
            column ({ cell (ids::envelopeAmount1, 1.0f, 2.0f) }),
            column ({ cell (ids::envelopeDestination2, 1.0f, 2.0f) }),
            column ({ cell (ids::envelopeAmount2, 1.0f, 2.0f) }) },
        "ENVELOPE", juce::Colour (0xffffa600));
    lfoSection = std::make_unique<Section> (
        std::vector<SectionColumn> {
            column ({ cell (ids::lfoMeter, 3.0f) }),
            column ({ cell (ids::lfoWaveform, 2.0f), cell (ids::lfoSyncOffset) }, 4.0f),
            column ({ cell (ids::lfoSyncMode), cell (ids::lfoDestination1), cell (ids::lfoDestination2) }, 4.0f),
            column ({ cell (ids::lfoFreeRate, 1.0f, 0.0f, 1.0f, { ids::lfoSyncRate }), cell (ids::lfoAmount1),
                      cell (ids::lfoAmount2) },
                    4.0f) },
        "LFO", juce::Colour (0xff54bd61));

    // Page width weights total 10.5, 15.5 and 11.3, and each entry holds a pointer to a section
    // built above.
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

    // Unison detune and target are tied to voice counts 2 to 7.
    unisonRule = rule (ids::unisonVoiceCount, { 2, 3, 4, 5, 6, 7 }, { ids::unisonDetune, ids::unisonTarget });
    // The arpeggiator and filter rules target every other control of their section, including the
    // arpeggiator's rate alternate, but not the state switch they are keyed on.
    arpeggiatorRule =
        rule (ids::arpeggiatorState, {},
              { ids::arpeggiatorPlayMode, ids::arpeggiatorSyncMode, ids::arpeggiatorFreeRate, ids::arpeggiatorSyncRate,
                ids::arpeggiatorGate, ids::arpeggiatorRepeat, ids::arpeggiatorOctaveRange });
    filterRule =
        rule (ids::filterState, {},
              { ids::preFilterDrive, ids::filterKeyboard, ids::filterCutoff, ids::filterType, ids::doubleFilter });
    // The LFO offset depends on lfoSyncMode having the single value 1.
    lfoOffsetRule = rule (ids::lfoSyncMode, { 1 }, { ids::lfoSyncOffset });

    // There are three id lists, matching the three MODE options in order (Free, Sync, Beat): the
    // free rate for the first and the sync rate for the other two. lfoRateSwitch follows its own
    // radio (Free, Beat, Trig) and gives the free rate to both the first and the last.
    arpeggiatorRateSwitch = new ParameterSwitch (
        ids::arpeggiatorSyncMode,
        { { ids::arpeggiatorFreeRate }, { ids::arpeggiatorSyncRate }, { ids::arpeggiatorSyncRate } });
    lfoRateSwitch =
        new ParameterSwitch (ids::lfoSyncMode, { { ids::lfoFreeRate }, { ids::lfoSyncRate }, { ids::lfoFreeRate } });
}

OrlanDesign::~OrlanDesign()
{
    // Pages go first because their entries point at the sections. The sections are then released
    // in reverse order of creation, and the logo last.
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

// Returns the same four pointers on every call; nothing is created here.
std::vector<RuleGroup*> OrlanDesign::getRuleGroups()
{
    return { unisonRule, arpeggiatorRule, filterRule, lfoOffsetRule };
}

std::vector<ParameterSwitch*> OrlanDesign::getSwitches() { return { arpeggiatorRateSwitch, lfoRateSwitch }; }

std::vector<Page*> OrlanDesign::getPages() { return { generalPage.get(), oscillatorsPage.get(), filterModPage.get() }; }

std::map<int, ControlDescriptor> OrlanDesign::getControlDescriptors()
{
    // One option string shared by both WAVE knobs, its entries separated by '|'.
    const std::string waveforms = "waveform|sin|tri|saw|sqr|duty";

    // Keys are parameter ids. Linked ids appear in no cell and have no descriptor here, and are
    // named only inside the envelope and filter-pad descriptors. These are the amp and envelope
    // decay, sustain, release and velocity levels and the filter resonance.
    return {
        { ids::volume, control ("VOLUME", knob) },
        { ids::peak, control ("", meter) },
        { ids::pitchBendRange, control ("PITCH BEND", knob) },
        { ids::masterDetune, control ("DETUNE", knob) },
        { ids::glide, control ("GLIDE", knob) },
        { ids::retrigger, control ("RETRIG", onOff) },
        { ids::vibratoSpeed, control ("VIBRATO", knob, {}, right) },
        { ids::vibratoAmount, control ("AMOUNT", knob, {}, left) },
        { ids::unisonVoiceCount, control ("VOICES", knob) },
        { ids::unisonDetune, control ("DETUNE", knob) },
        { ids::unisonTarget, control ("TARGET", menu) },
        { ids::modWheelDestination1, control ("MOD. WHEEL", menu, {}, right) },
        { ids::modWheelAmount1, control ("AMOUNT", knob, {}, left) },
        { ids::modWheelDestination2, control ("MOD. WHEEL", menu, {}, right) },
        { ids::modWheelAmount2, control ("AMOUNT", knob, {}, left) },
        { ids::pressureDestination1, control ("PRESSURE", menu, {}, right) },
        { ids::pressureAmount1, control ("AMOUNT", knob, {}, left) },
        { ids::pressureDestination2, control ("PRESSURE", menu, {}, right) },
        { ids::pressureAmount2, control ("AMOUNT", knob, {}, left) },
        { ids::slideDestination1, control ("SLIDE", menu, {}, right) },
        { ids::slideAmount1, control ("AMOUNT", knob, {}, left) },
        { ids::slideDestination2, control ("SLIDE", menu, {}, right) },
        { ids::slideAmount2, control ("AMOUNT", knob, {}, left) },
        { ids::arpeggiatorState, control ("STATE", onOff) },
        { ids::arpeggiatorSyncMode, control ("MODE", radio, { "Free", "Sync", "Beat" }) },
        { ids::arpeggiatorSyncRate, control ("RATE", knob) },
        { ids::arpeggiatorFreeRate, control ("RATE", knob) },
        { ids::arpeggiatorPlayMode, control ("MODE", radio, { "Normal", "Up", "Down", "Up/Down", "Random" }) },
        { ids::arpeggiatorGate, control ("GATE", knob) },
        { ids::arpeggiatorOctaveRange, control ("OCTAVE", knob) },
        { ids::arpeggiatorRepeat, control ("REPEAT", knob) },
        { ids::osc1SquareGain, control ("SQUARE", slider) },
        { ids::osc1TriangleGain, control ("TRIANGLE", slider) },
        { ids::osc1SawtoothGain, control ("SAWTOOTH", slider) },
        { ids::osc1NoiseGain, control ("NOISE", slider) },
        { ids::osc1Octave, control ("OCTAVE", knob) },
        { ids::osc1Fine, control ("FINE", knob) },
        { ids::osc1PulseWidth, control ("PW", knob) },
        { ids::osc2Waveform, control ("WAVE", waveformKnob, { waveforms }) },
        { ids::osc2Octave, control ("OCTAVE", knob) },
        { ids::osc2Fine, control ("FINE", knob) },
        { ids::osc2Gain, control ("GAIN", slider) },
        { ids::fmWaveform, control ("WAVE", waveformKnob, { waveforms }) },
        { ids::fmOctave, control ("OCTAVE", knob) },
        { ids::fmDestination, control ("TARGET", menu) },
        { ids::fmAmount, control ("AMOUNT", slider) },
        { ids::ampAttack, control ("AMPLITUDE", envelope, {}, none,
                                   { ids::ampDecay, ids::ampSustain, ids::ampRelease, ids::velocityAmpLevel }) },
        { ids::envelopeAttack,
          control ("ASSIGNABLE EG", envelope, {}, none,
                   { ids::envelopeDecay, ids::envelopeSustain, ids::envelopeRelease, ids::velocityEnvelopeLevel }) },
        { ids::envelopeDestination1, control ("TARGET", menu, {}, right) },
        { ids::envelopeAmount1, control ("AMOUNT", knob, {}, left) },
        { ids::envelopeDestination2, control ("TARGET", menu, {}, right) },
        { ids::envelopeAmount2, control ("AMOUNT", knob, {}, left) },
        { ids::filterState, control ("STATE", onOff) },
        { ids::preFilterDrive, control ("DRIVE", knob) },
        { ids::filterType, control ("", radio, { "lowpass", "hipass", "bandpass", "notch" }) },
        { ids::filterCutoff, control ("", filterPad, {}, none, { ids::filterResonance }) },
        { ids::filterKeyboard, control ("KEYBOARD", knob) },
        { ids::doubleFilter, control ("", onOff, { "x2", "x2" }) },
        { ids::lfoSyncMode, control ("MODE", radio, { "Free", "Beat", "Trig" }) },
        { ids::lfoSyncRate, control ("RATE", knob) },
        { ids::lfoFreeRate, control ("RATE", knob) },
        { ids::lfoWaveform, control ("SHAPE", radio, { "sin", "tri", "saw", "isaw", "sqr", "rand" }) },
        { ids::lfoSyncOffset, control ("OFFSET", knob) },
        { ids::lfoMeter, control ("METER", meter) },
        { ids::lfoDestination1, control ("TARGET", menu, {}, right) },
        { ids::lfoAmount1, control ("AMOUNT", knob, {}, left) },
        { ids::lfoDestination2, control ("TARGET", menu, {}, right) },
        { ids::lfoAmount2, control ("AMOUNT", knob, {}, left) },
    };
}

juce::XmlElement* OrlanDesign::getLogoSvg() { return logo.get(); }

// The seven category names, in this order, returned as a new vector on each call.
std::vector<juce::String> OrlanDesign::getPresetCategories()
{
    return { "Arpeggiator", "Bass", "Drum", "Experimental", "Fxs", "Lead", "Mpe" };
}

bool OrlanDesign::hasPresetPacks() { return true; }
