#include "engine/OrlanParameterList.h"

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

constexpr int lfoList = 0;
constexpr int envelopeList = 1;
constexpr int controllerList = 2;

ModulationDestinationList makeDestinationList (bool withLfoSettings)
{
    ModulationDestinationList list;
    list.add ("None", 1.0f, 0.0f, 1.0f);
    list.add ("Volume", 1.0f, 0.0f, 1.0f);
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
    static const std::array<std::string, 3> texts { "Osc 1 & 2", "Osc 1", "Osc 2" };
    if (index < 0 || index >= static_cast<int> (texts.size()))
        throw std::out_of_range ("oscillator target index outside 0..2");

    return texts[static_cast<size_t> (index)];
}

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
    return lists.at (static_cast<size_t> (index));
}

const ModulationDestinationList& getBaseDestinationList()
{
    static const ModulationDestinationList list = makeDestinationList (false);
    return list;
}

ParameterRange makeDestinationChoiceRange (const ModulationDestinationList& list)
{
    ParameterRange range (0.0f, static_cast<float> (list.entries.size()) - 1.0f, DisplayKind::integer,
                          { ParameterFlags::immediate, ParameterFlags::destinationChoice }, 1.0f);
    for (const auto& entry : list.entries)
        range.labels.push_back (entry.name);

    range.modulationDestinations = &list;
    return range;
}

std::vector<ModulatableParameterId> getModulatableParameterIds()
{
    return { modulatableParameterIds.begin(), modulatableParameterIds.end() };
}

OrlanParameterList::OrlanParameterList()
{
    using namespace ParameterFlags;
    using K = DisplayKind;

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

    auto oscillatorTarget = ParameterRange (0.0f, 2.0f, K::integer, { immediate, storedAsText }, 1.0f);
    oscillatorTarget.textFromIndex = oscillatorTargetText;

    const auto envelopeChoice = makeDestinationChoiceRange (getDestinationList (envelopeList));
    const auto lfoChoice = makeDestinationChoiceRange (getDestinationList (lfoList));
    const auto controllerChoice = makeDestinationChoiceRange (getDestinationList (controllerList));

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
    const auto vibratoDestination = static_cast<float> (baseList.indexOf ("VibratoAmount"));
    const auto cutoffDestination = static_cast<float> (baseList.indexOf ("FilterCutoff"));

    auto ranged = [this] (int id, const char* name, const ParameterRange& range, float defaultValue, int feedback)
    { addParameter (std::make_unique<Parameter> (id, name, range, defaultValue, feedback)); };

    auto inlineInteger = [this] (int id, const char* name, float min, float max, float defaultValue)
    {
        addParameter (std::make_unique<Parameter> (id, name, min, max, defaultValue,
                                                   std::initializer_list<int32_t> { immediate }, 1.0f));
    };

    auto syncRate = [this] (int id, const char* name, const SyncRateRange& range, SyncRatio defaultRatio, int feedback)
    { addParameter (std::make_unique<SyncRateParameter> (id, name, range, defaultRatio, feedback)); };

    // Declaration order: the host parameters follow it.
    ranged (0, "Volume", volume, -6.0f, 1);
    parametersById.at (peakId) = std::make_unique<ParameterUI> (peakId, "Peak");
    inlineInteger (2, "PitchBendRange", 1.0f, 12.0f, 2.0f);
    ranged (3, "MasterDetune", detune, 0.0f, 0);
    ranged (4, "Glide", time4s, 0.0f, 0);
    ranged (5, "Retrigger", onOff, 0.0f, 0);
    ranged (6, "VibratoSpeed", vibratoSpeed, 8.0f, 0);
    ranged (7, "VibratoAmount", fraction, 0.0f, 1);
    inlineInteger (8, "UnisonVoiceCount", 1.0f, 7.0f, 1.0f);
    ranged (9, "UnisonDetune", fraction, 20.0f, 1);
    ranged (10, "UnisonTarget", oscillatorTarget, 0.0f, 0);
    ranged (58, "VelocityEnvelopeLevel", immediatePercent, 20.0f, 0);
    ranged (59, "VelocityAmpLevel", immediatePercent, 0.0f, 0);
    ranged (12, "ModWheelAmount1", amount, 100.0f, 0);
    ranged (11, "ModWheelDestination1", controllerChoice, vibratoDestination, 0);
    ranged (14, "ModWheelAmount2", amount, 0.0f, 0);
    ranged (13, "ModWheelDestination2", controllerChoice, 0.0f, 0);
    ranged (16, "PressureAmount1", amount, 0.0f, 0);
    ranged (15, "PressureDestination1", controllerChoice, 0.0f, 0);
    ranged (18, "PressureAmount2", amount, 0.0f, 0);
    ranged (17, "PressureDestination2", controllerChoice, 0.0f, 0);
    ranged (20, "SlideAmount1", amount, 0.0f, 0);
    ranged (19, "SlideDestination1", controllerChoice, 0.0f, 0);
    ranged (22, "SlideAmount2", amount, 0.0f, 0);
    ranged (21, "SlideDestination2", controllerChoice, 0.0f, 0);
    ranged (23, "ArpeggiatorState", onOff, 0.0f, 0);
    ranged (27, "ArpeggiatorPlayMode", arpeggiatorPlayMode, 0.0f, 0);
    inlineInteger (24, "ArpeggiatorSyncMode", 0.0f, 2.0f, 0.0f);
    ranged (26, "ArpeggiatorFreeRate", arpeggiatorFreeRate, 250.0f, 0);
    syncRate (25, "ArpeggiatorSyncRate", arpeggiatorRates, { 1, 16 }, 0);
    ranged (28, "ArpeggiatorGate", immediatePercent, 50.0f, 0);
    inlineInteger (29, "ArpeggiatorOctaveRange", 0.0f, 5.0f, 0.0f);
    ranged (30, "ArpeggiatorRepeat", arpeggiatorRepeat, 1.0f, 0);
    ranged (31, "Osc1SquareGain", oscillatorGain, -5.0f, 1);
    ranged (32, "Osc1TriangleGain", oscillatorGain, -90.0f, 1);
    ranged (33, "Osc1SawtoothGain", oscillatorGain, -90.0f, 1);
    ranged (34, "Osc1NoiseGain", oscillatorGain, -90.0f, 1);
    ranged (35, "Osc1Octave", octave, 0.0f, 1);
    ranged (36, "Osc1Fine", detune, 0.0f, 1);
    ranged (37, "Osc1PulseWidth", pulseWidth, 0.5f, 1);
    ranged (38, "Osc2Waveform", unit, 0.0f, 1);
    ranged (39, "Osc2Octave", octave, 0.0f, 1);
    ranged (40, "Osc2Fine", detune, 0.0f, 1);
    ranged (41, "Osc2Gain", oscillatorGain, -90.0f, 1);
    ranged (42, "FmWaveform", unit, 0.0f, 1);
    ranged (43, "FmOctave", octave, -1.0f, 1);
    ranged (44, "FmDestination", oscillatorTarget, 0.0f, 0);
    ranged (45, "FmAmount", fmAmount, 0.0f, 1);
    ranged (46, "AmpAttack", time16s, 4.0f, 0);
    ranged (47, "AmpDecay", time16s, 100.0f, 0);
    ranged (48, "AmpSustain", unit, 0.85f, 0);
    ranged (49, "AmpRelease", time16s, 500.0f, 0);
    ranged (50, "EnvelopeAttack", time16s, 4.0f, 0);
    ranged (51, "EnvelopeDecay", time16s, 100.0f, 0);
    ranged (52, "EnvelopeSustain", unit, 0.85f, 0);
    ranged (53, "EnvelopeRelease", time16s, 500.0f, 0);
    ranged (54, "EnvelopeDestination1", envelopeChoice, cutoffDestination, 0);
    ranged (55, "EnvelopeAmount1", amount, 0.0f, 0);
    ranged (56, "EnvelopeDestination2", envelopeChoice, 0.0f, 0);
    ranged (57, "EnvelopeAmount2", amount, 0.0f, 0);
    ranged (60, "FilterState", onOff, 1.0f, 0);
    ranged (61, "PreFilterDrive", drive, 0.0f, 1);
    ranged (62, "FilterType", filterType, 0.0f, 0);
    ranged (63, "FilterCutoff", cutoff, 6000.0f, 1);
    ranged (64, "FilterResonance", resonance, -6.0f, 1);
    ranged (65, "FilterKeyboard", keyboard, 0.0f, 0);
    ranged (66, "DoubleFilter", onOff, 0.0f, 0);
    inlineInteger (67, "LfoSyncMode", 0.0f, 2.0f, 0.0f);
    syncRate (68, "LfoSyncRate", lfoRates, { 1, 2 }, 1);
    ranged (69, "LfoFreeRate", lfoFreeRate, 1.0f, 1);
    inlineInteger (70, "LfoWaveform", 0.0f, 5.0f, 0.0f);
    ranged (71, "LfoSyncOffset", percent, 0.0f, 0);
    parametersById.at (lfoMeterId) = std::make_unique<ParameterUI> (lfoMeterId, "LfoMeter");
    ranged (73, "LfoDestination1", lfoChoice, 0.0f, 0);
    ranged (74, "LfoAmount1", amount, 0.0f, 1);
    ranged (75, "LfoDestination2", lfoChoice, 0.0f, 0);
    ranged (76, "LfoAmount2", amount, 0.0f, 1);
}

std::vector<int64_t> OrlanParameterList::getRandomizeExcludedIds() const
{
    return { 2, 58, 59, 12, 14, 11, 13, 16, 18, 15, 17, 20, 22, 19, 21 };
}
