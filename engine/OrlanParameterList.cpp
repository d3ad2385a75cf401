/*
 * Builds the instrument's parameter table. The constructor defines shared ParameterRange values
 * once. It then creates each host parameter through three small lambdas that pass the new object
 * to addParameter, and puts the two display values straight into their id slots. Destination
 * choices use process-wide ModulationDestinationList objects built on first use. Each choice range
 * keeps a pointer to its list, so the lists must outlive the ranges, which their static storage
 * ensures. Default destinations are found by name in a separate base list whose entries come in
 * the same order as the start of every full list.
 */
#include "engine/OrlanParameterList.h"

#include "engine/OrlanParameterIds.h"

#include "engine/ParameterUI.h"
#include "engine/SyncRateParameter.h"
#include "engine/ValueCurves.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{
namespace ids = OrlanParameterIds;

// Every list starts with the same 22 entries in the same order, so an index found in one list
// names the same destination in every other. The four LFO entries are only ever appended at the
// end, giving either 22 or 26 entries. Position 0 is "None", which is what a destination default
// of 0 selects.
ModulationDestinationList makeDestinationList (bool withLfoSettings)
{
    ModulationDestinationList list;
    list.add ("None", 1.0f, 0.0f, 1.0f);
    list.add ("Volume", 1.0f, 0.0f, 1.0f);
    // Pitch and the gain entries take their second argument from the list's own members rather
    // than 1. Pitch is the only entry whose last argument is 1000 instead of 1.
    list.add ("Pitch", list.pitchDepth, 0.0f, 1000.0f);
    list.add ("VibratoAmount", 1.0f, 0.0f, 1.0f);
    list.add ("UnisonDetune", 1.0f, 0.0f, 1.0f);
    list.add ("Osc1SquareGain", list.gainDepth, 0.0f, 1.0f);
    list.add ("Osc1TriangleGain", list.gainDepth, 0.0f, 1.0f);
    list.add ("Osc1SawtoothGain", list.gainDepth, 0.0f, 1.0f);
    list.add ("Osc1NoiseGain", list.gainDepth, 0.0f, 1.0f);
    list.add ("Osc1PulseWidth", 1.0f, 0.0f, 1.0f);
    list.add ("Osc1Octave", 1.0f, 0.0f, 1.0f);
    list.add ("Osc1Fine", 1.0f, 0.0f, 1.0f);
    list.add ("Osc2Waveform", 1.0f, 0.0f, 1.0f);
    list.add ("Osc2Gain", list.gainDepth, 0.0f, 1.0f);
    list.add ("Osc2Octave", 1.0f, 0.0f, 1.0f);
    list.add ("Osc2Fine", 1.0f, 0.0f, 1.0f);
    list.add ("FmWaveform", 1.0f, 0.0f, 1.0f);
    list.add ("FmAmount", 1.0f, 0.0f, 1.0f);
    list.add ("FmOctave", 1.0f, 0.0f, 1.0f);
    list.add ("PreFilterDrive", 1.0f, 0.0f, 1.0f);
    list.add ("FilterCutoff", 1.0f, 0.0f, 1.0f);
    list.add ("FilterResonance", 1.0f, 0.0f, 1.0f);

    // The LFO list is built with false, so an LFO cannot choose its own rate or amounts as a
    // destination. Only the envelope and controller lists get these four entries.
    if (withLfoSettings)
    {
        list.add ("LfoSyncRate", 1.0f, 0.0f, 1.0f);
        list.add ("LfoFreeRate", 1.0f, 0.0f, 1.0f);
        list.add ("LfoAmount1", 1.0f, 0.0f, 1.0f);
        list.add ("LfoAmount2", 1.0f, 0.0f, 1.0f);
    }

    return list;
}

/** The text of "UnisonTarget" and "FmDestination". */
std::string oscillatorTargetText (int index)
{
    // Index 0 is both oscillators and 1 and 2 are single ones; for example, index 1 yields "Osc
    // 1". Any index outside 0..2 throws instead of reading past the array.
    static const std::array<std::string, 3> texts { "Osc 1 & 2", "Osc 1", "Osc 2" };
    if (index < 0 || index >= static_cast<int> (texts.size()))
        throw std::out_of_range ("oscillator target index outside 0..2");

    return texts[static_cast<size_t> (index)];
}

// The range is taken by value, so the shared range passed in stays unchanged and the caller gets a
// copy with both curve functions replaced.
ParameterRange withCurves (ParameterRange range, ValueCurve normToValue, ValueCurve valueToNorm)
{
    range.normToValue = normToValue;
    range.valueToNorm = valueToNorm;
    return range;
}

} // namespace

const ModulationDestinationList& getDestinationList (int index)
{
    // A function-local static is initialised exactly once, also when two instances are built at once.
    static const std::array<ModulationDestinationList, 3> lists { makeDestinationList (false),
                                                                  makeDestinationList (true),
                                                                  makeDestinationList (true) };
    // at() throws std::out_of_range for any other index, including negative ones, which wrap to
    // very large size_t values.
    return lists.at (static_cast<size_t> (index));
}

const ModulationDestinationList& getBaseDestinationList()
{
    // This list is separate from the three above because indexOf only needs the 22 shared entries.
    // It is built by the same function, so an index found here is valid in every list.
    static const ModulationDestinationList list = makeDestinationList (false);
    return list;
}

ParameterRange makeDestinationChoiceRange (const ModulationDestinationList& list)
{
    // The value runs from 0 to entries minus 1: 22 entries give 0..21 and 26 give 0..25.
    ParameterRange range (0.0f, static_cast<float> (list.entries.size()) - 1.0f, DisplayKind::integer,
                          { ParameterFlags::immediate, ParameterFlags::destinationChoice }, 1.0f);
    // Labels are pushed in entry order, so label i names the entry selected by value i.
    for (const auto& entry : list.entries)
        range.labels.push_back (entry.name);

    // Only the address is stored, so the list must outlive the range; the function-local statics
    // from getDestinationList do.
    range.modulationDestinations = &list;
    return range;
}

std::vector<ModulatableParameterId> getModulatableParameterIds()
{
    // Each call copies the 24 constexpr entries into a new vector.
    return { modulatableParameterIds.begin(), modulatableParameterIds.end() };
}

OrlanParameterList::OrlanParameterList()
{
    using namespace ParameterFlags;
    using K = DisplayKind;

    // Sizing the table to all 77 ids has to come first, because the display values are assigned
    // below with at(), which would throw on a shorter table.
    parametersById.resize (numIds);

    // Shared ranges: ParameterRange (min, max, display kind, flags, dspScale).
    const auto volume = withCurves (ParameterRange (-60.0f, 12.0f, K::decibels, {}, 1.0f),
                                    ValueCurves::squareNormToValue, ValueCurves::squareValueToNorm);
    const ParameterRange detune (-50.0f, 50.0f, K::percent, {}, 0.01f);
    const auto time4s = withCurves (ParameterRange (0.0f, 4000.0f, K::milliseconds, {}, 1.0f),
                                    ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm);
    const ParameterRange onOff (0.0f, 1.0f, K::onOff, { immediate }, 1.0f);
    const auto vibratoSpeed = withCurves (ParameterRange (0.25f, 20.0f, K::rate, {}, 1.0f),
                                          ValueCurves::squareNormToValue, ValueCurves::squareValueToNorm);
    const ParameterRange fraction (0.0f, 100.0f, K::percent, {}, 0.01f);
    const ParameterRange immediatePercent (0.0f, 100.0f, K::percent, { immediate }, 1.0f);
    const ParameterRange amount (-100.0f, 100.0f, K::percent, {}, 1.0f);
    const ParameterRange percent (0.0f, 100.0f, K::percent, {}, 1.0f);

    // This range is not const because its text callback is set next. It is flagged storedAsText,
    // its three values get their text from oscillatorTargetText, and UnisonTarget and
    // FmDestination both use it.
    auto oscillatorTarget = ParameterRange (0.0f, 2.0f, K::integer, { immediate, storedAsText }, 1.0f);
    oscillatorTarget.textFromIndex = oscillatorTargetText;

    // All three choices point into the static lists: the LFO choice spans 22 values, and the
    // envelope and controller choices span 26.
    const auto envelopeChoice = makeDestinationChoiceRange (getDestinationList (DestinationLists::envelope));
    const auto lfoChoice = makeDestinationChoiceRange (getDestinationList (DestinationLists::lfo));
    const auto controllerChoice = makeDestinationChoiceRange (getDestinationList (DestinationLists::controller));

    // Sixteen ratios ordered from longest to shortest, 4/1 down to 1/64.
    const SyncRateRange arpeggiatorRates ({ { 4, 1 },
                                            { 2, 1 },
                                            { 1, 1 },
                                            { 1, 2 },
                                            { 3, 8 },
                                            { 1, 3 },
                                            { 5, 16 },
                                            { 1, 4 },
                                            { 3, 16 },
                                            { 1, 6 },
                                            { 1, 8 },
                                            { 1, 12 },
                                            { 1, 16 },
                                            { 1, 24 },
                                            { 1, 32 },
                                            { 1, 64 } },
                                          true, { storedAsText });
    // The arpeggiator ratios extended by five longer ones, 128/1 to 8/1, for 21 in all. This range
    // passes false where the arpeggiator range passes true.
    const SyncRateRange lfoRates ({ { 128, 1 }, { 64, 1 }, { 32, 1 }, { 16, 1 }, { 8, 1 },  { 4, 1 },  { 2, 1 },
                                    { 1, 1 },   { 1, 2 },  { 3, 8 },  { 1, 3 },  { 5, 16 }, { 1, 4 },  { 3, 16 },
                                    { 1, 6 },   { 1, 8 },  { 1, 12 }, { 1, 16 }, { 1, 24 }, { 1, 32 }, { 1, 64 } },
                                  false, { storedAsText });

    const ParameterRange arpeggiatorPlayMode (0.0f, 4.0f, K::integer, { immediate }, 1.0f);
    const auto arpeggiatorFreeRate = withCurves (ParameterRange (20.0f, 4000.0f, K::milliseconds, {}, 1.0f),
                                                 ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm);
    const ParameterRange arpeggiatorRepeat (1.0f, 8.0f, K::integer, { immediate }, 1.0f);
    const auto oscillatorGain = withCurves (ParameterRange (-90.0f, 0.0f, K::decibels, {}, 1.0f),
                                            ValueCurves::squareRootNormToValue, ValueCurves::squareRootValueToNorm);
    const ParameterRange octave (-2.0f, 2.0f, K::integer, {}, 1.0f);
    const ParameterRange pulseWidth (0.01f, 0.99f, K::plain, {}, 1.0f);
    const ParameterRange unit (0.0f, 1.0f, K::plain, {}, 1.0f);
    const ParameterRange fmAmount (0.0f, 100.0f, K::percent, {}, 0.005f);
    const auto time16s = withCurves (ParameterRange (0.0f, 16000.0f, K::milliseconds, {}, 1.0f),
                                     ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm);
    const ParameterRange drive (0.0f, 36.0f, K::decibels, {}, 1.0f);
    const ParameterRange filterType (0.0f, 3.0f, K::integer, { immediate }, 1.0f);
    const auto cutoff = withCurves (ParameterRange (20.0f, 20000.0f, K::frequency, { feedbackPlain }, 1.0f),
                                    ValueCurves::noteNormToValue, ValueCurves::noteValueToNorm);
    const ParameterRange resonance (-24.0f, 24.0f, K::decibels, { feedbackPlain }, 1.0f);
    const ParameterRange keyboard (-100.0f, 100.0f, K::percent, {}, 0.008f);
    const auto lfoFreeRate = withCurves (ParameterRange (0.015625f, 40.0f, K::rate, {}, 1.0f),
                                         ValueCurves::cubicNormToValue, ValueCurves::cubicValueToNorm);

    const auto& baseList = getBaseDestinationList();
    // Found by name, not hard-coded. In the current order "VibratoAmount" is at index 3 and
    // "FilterCutoff" at 20, and these become the defaults of ModWheelDestination1 and
    // EnvelopeDestination1. They are converted to float because parameter defaults are floats.
    const auto vibratoDestination = static_cast<float> (baseList.indexOf ("VibratoAmount"));
    const auto cutoffDestination = static_cast<float> (baseList.indexOf ("FilterCutoff"));

    // Each lambda builds one parameter and hands ownership to addParameter. The trailing int is
    // passed unchanged to the parameter's constructor.
    auto ranged = [this] (int id, const char* name, const ParameterRange& range, float defaultValue, int feedback)
    { addParameter (std::make_unique<Parameter> (id, name, range, defaultValue, feedback)); };

    // Builds the range from a plain min and max with only the immediate flag and a scale of 1,
    // instead of using a shared ParameterRange.
    auto inlineInteger = [this] (int id, const char* name, float min, float max, float defaultValue)
    {
        addParameter (std::make_unique<Parameter> (id, name, min, max, defaultValue,
                                                   std::initializer_list<int32_t> { immediate }, 1.0f));
    };

    auto syncRate = [this] (int id, const char* name, const SyncRateRange& range, SyncRatio defaultRatio, int feedback)
    { addParameter (std::make_unique<SyncRateParameter> (id, name, range, defaultRatio, feedback)); };

    // Declaration order: the host parameters follow it.
    ranged (ids::volume, "Volume", volume, -6.0f, 1);
    // Display values bypass addParameter and go directly into their id slot as ParameterUI
    // objects, with no range or default.
    parametersById.at (ids::peak) = std::make_unique<ParameterUI> (ids::peak, "Peak");
    inlineInteger (ids::pitchBendRange, "PitchBendRange", 1.0f, 12.0f, 2.0f);
    ranged (ids::masterDetune, "MasterDetune", detune, 0.0f, 0);
    ranged (ids::glide, "Glide", time4s, 0.0f, 0);
    ranged (ids::retrigger, "Retrigger", onOff, 0.0f, 0);
    ranged (ids::vibratoSpeed, "VibratoSpeed", vibratoSpeed, 8.0f, 0);
    ranged (ids::vibratoAmount, "VibratoAmount", fraction, 0.0f, 1);
    inlineInteger (ids::unisonVoiceCount, "UnisonVoiceCount", 1.0f, 7.0f, 1.0f);
    ranged (ids::unisonDetune, "UnisonDetune", fraction, 20.0f, 1);
    ranged (ids::unisonTarget, "UnisonTarget", oscillatorTarget, 0.0f, 0);
    ranged (ids::velocityEnvelopeLevel, "VelocityEnvelopeLevel", immediatePercent, 20.0f, 0);
    ranged (ids::velocityAmpLevel, "VelocityAmpLevel", immediatePercent, 0.0f, 0);
    ranged (ids::modWheelAmount1, "ModWheelAmount1", amount, 100.0f, 0);
    // Defaults to 3, VibratoAmount in the current order, and together with ModWheelAmount1 at 100
    // the mod wheel is routed to vibrato from the start.
    ranged (ids::modWheelDestination1, "ModWheelDestination1", controllerChoice, vibratoDestination, 0);
    ranged (ids::modWheelAmount2, "ModWheelAmount2", amount, 0.0f, 0);
    ranged (ids::modWheelDestination2, "ModWheelDestination2", controllerChoice, 0.0f, 0);
    ranged (ids::pressureAmount1, "PressureAmount1", amount, 0.0f, 0);
    ranged (ids::pressureDestination1, "PressureDestination1", controllerChoice, 0.0f, 0);
    ranged (ids::pressureAmount2, "PressureAmount2", amount, 0.0f, 0);
    ranged (ids::pressureDestination2, "PressureDestination2", controllerChoice, 0.0f, 0);
    ranged (ids::slideAmount1, "SlideAmount1", amount, 0.0f, 0);
    ranged (ids::slideDestination1, "SlideDestination1", controllerChoice, 0.0f, 0);
    ranged (ids::slideAmount2, "SlideAmount2", amount, 0.0f, 0);
    ranged (ids::slideDestination2, "SlideDestination2", controllerChoice, 0.0f, 0);
    ranged (ids::arpeggiatorState, "ArpeggiatorState", onOff, 0.0f, 0);
    ranged (ids::arpeggiatorPlayMode, "ArpeggiatorPlayMode", arpeggiatorPlayMode, 0.0f, 0);
    inlineInteger (ids::arpeggiatorSyncMode, "ArpeggiatorSyncMode", 0.0f, 2.0f, 0.0f);
    ranged (ids::arpeggiatorFreeRate, "ArpeggiatorFreeRate", arpeggiatorFreeRate, 250.0f, 0);
    // Sync defaults are given as ratios, not indices; {1, 16} is the thirteenth of the sixteen
    // arpeggiator rates.
    syncRate (ids::arpeggiatorSyncRate, "ArpeggiatorSyncRate", arpeggiatorRates, { 1, 16 }, 0);
    ranged (ids::arpeggiatorGate, "ArpeggiatorGate", immediatePercent, 50.0f, 0);
    inlineInteger (ids::arpeggiatorOctaveRange, "ArpeggiatorOctaveRange", 0.0f, 5.0f, 0.0f);
    ranged (ids::arpeggiatorRepeat, "ArpeggiatorRepeat", arpeggiatorRepeat, 1.0f, 0);
    // -90 dB is the bottom of oscillatorGain, so by default only the square gain, at -5 dB, sits
    // above the range minimum.
    ranged (ids::osc1SquareGain, "Osc1SquareGain", oscillatorGain, -5.0f, 1);
    ranged (ids::osc1TriangleGain, "Osc1TriangleGain", oscillatorGain, -90.0f, 1);
    ranged (ids::osc1SawtoothGain, "Osc1SawtoothGain", oscillatorGain, -90.0f, 1);
    ranged (ids::osc1NoiseGain, "Osc1NoiseGain", oscillatorGain, -90.0f, 1);
    ranged (ids::osc1Octave, "Osc1Octave", octave, 0.0f, 1);
    ranged (ids::osc1Fine, "Osc1Fine", detune, 0.0f, 1);
    ranged (ids::osc1PulseWidth, "Osc1PulseWidth", pulseWidth, 0.5f, 1);
    ranged (ids::osc2Waveform, "Osc2Waveform", unit, 0.0f, 1);
    ranged (ids::osc2Octave, "Osc2Octave", octave, 0.0f, 1);
    ranged (ids::osc2Fine, "Osc2Fine", detune, 0.0f, 1);
    ranged (ids::osc2Gain, "Osc2Gain", oscillatorGain, -90.0f, 1);
    ranged (ids::fmWaveform, "FmWaveform", unit, 0.0f, 1);
    ranged (ids::fmOctave, "FmOctave", octave, -1.0f, 1);
    ranged (ids::fmDestination, "FmDestination", oscillatorTarget, 0.0f, 0);
    ranged (ids::fmAmount, "FmAmount", fmAmount, 0.0f, 1);
    ranged (ids::ampAttack, "AmpAttack", time16s, 4.0f, 0);
    ranged (ids::ampDecay, "AmpDecay", time16s, 100.0f, 0);
    ranged (ids::ampSustain, "AmpSustain", unit, 0.85f, 0);
    ranged (ids::ampRelease, "AmpRelease", time16s, 500.0f, 0);
    ranged (ids::envelopeAttack, "EnvelopeAttack", time16s, 4.0f, 0);
    ranged (ids::envelopeDecay, "EnvelopeDecay", time16s, 100.0f, 0);
    ranged (ids::envelopeSustain, "EnvelopeSustain", unit, 0.85f, 0);
    ranged (ids::envelopeRelease, "EnvelopeRelease", time16s, 500.0f, 0);
    // Defaults to 20, FilterCutoff in the current order, although EnvelopeAmount1 still defaults
    // to 0.
    ranged (ids::envelopeDestination1, "EnvelopeDestination1", envelopeChoice, cutoffDestination, 0);
    ranged (ids::envelopeAmount1, "EnvelopeAmount1", amount, 0.0f, 0);
    ranged (ids::envelopeDestination2, "EnvelopeDestination2", envelopeChoice, 0.0f, 0);
    ranged (ids::envelopeAmount2, "EnvelopeAmount2", amount, 0.0f, 0);
    ranged (ids::filterState, "FilterState", onOff, 1.0f, 0);
    ranged (ids::preFilterDrive, "PreFilterDrive", drive, 0.0f, 1);
    ranged (ids::filterType, "FilterType", filterType, 0.0f, 0);
    // 6000 Hz lies inside the 20..20000 range, which the note curves map to and from normalised
    // positions.
    ranged (ids::filterCutoff, "FilterCutoff", cutoff, 6000.0f, 1);
    ranged (ids::filterResonance, "FilterResonance", resonance, -6.0f, 1);
    ranged (ids::filterKeyboard, "FilterKeyboard", keyboard, 0.0f, 0);
    ranged (ids::doubleFilter, "DoubleFilter", onOff, 0.0f, 0);
    inlineInteger (ids::lfoSyncMode, "LfoSyncMode", 0.0f, 2.0f, 0.0f);
    // {1, 2} is the twelfth of the 21 LFO ratios.
    syncRate (ids::lfoSyncRate, "LfoSyncRate", lfoRates, { 1, 2 }, 1);
    ranged (ids::lfoFreeRate, "LfoFreeRate", lfoFreeRate, 1.0f, 1);
    inlineInteger (ids::lfoWaveform, "LfoWaveform", 0.0f, 5.0f, 0.0f);
    ranged (ids::lfoSyncOffset, "LfoSyncOffset", percent, 0.0f, 0);
    // Like Peak, this display value is placed directly into its slot.
    parametersById.at (ids::lfoMeter) = std::make_unique<ParameterUI> (ids::lfoMeter, "LfoMeter");
    ranged (ids::lfoDestination1, "LfoDestination1", lfoChoice, 0.0f, 0);
    ranged (ids::lfoAmount1, "LfoAmount1", amount, 0.0f, 1);
    ranged (ids::lfoDestination2, "LfoDestination2", lfoChoice, 0.0f, 0);
    ranged (ids::lfoAmount2, "LfoAmount2", amount, 0.0f, 1);
}

std::vector<int64_t> OrlanParameterList::getRandomizeExcludedIds() const
{
    // Fifteen ids in all: PitchBendRange, the two velocity levels, and the amount and destination
    // of each of the six controller slots (twelve).
    return { ids::pitchBendRange,  ids::velocityEnvelopeLevel, ids::velocityAmpLevel,     ids::modWheelAmount1,
             ids::modWheelAmount2, ids::modWheelDestination1,  ids::modWheelDestination2, ids::pressureAmount1,
             ids::pressureAmount2, ids::pressureDestination1,  ids::pressureDestination2, ids::slideAmount1,
             ids::slideAmount2,    ids::slideDestination1,     ids::slideDestination2 };
}
