/*
 * Checks that each parameter id constant selects, in a freshly built OrlanParameterList, the
 * parameter carrying the expected name. The namedIds table pairs every id with the name it should
 * resolve to. The single test walks that table and looks each id up in parametersById, comparing
 * the stored name against the table's string. Adding or renaming a parameter therefore needs a
 * matching change to this table.
 */
#include "engine/OrlanParameterIds.h"
#include "engine/OrlanParameterList.h"

#include <array>
#include <gtest/gtest.h>

namespace
{

// One expectation row: an id constant and the parameter name that id must reach in the list.
struct NamedId
{
    // Kept as int so it can be compared directly with the signed numIds bound and then cast to an
    // index.
    int id;
    // Points at a string literal with static storage, so the constexpr table holds no owned data.
    const char* name;
};

// Sized by numIds, so the compiler rejects the table if it lists more entries than the list has
// ids. Row order here only affects the order in which failures are reported, not the lookup.
constexpr std::array<NamedId, OrlanParameterList::numIds> namedIds { {
    { OrlanParameterIds::volume, "Volume" },
    { OrlanParameterIds::peak, "Peak" },
    { OrlanParameterIds::pitchBendRange, "PitchBendRange" },
    { OrlanParameterIds::masterDetune, "MasterDetune" },
    { OrlanParameterIds::glide, "Glide" },
    { OrlanParameterIds::retrigger, "Retrigger" },
    { OrlanParameterIds::vibratoSpeed, "VibratoSpeed" },
    { OrlanParameterIds::vibratoAmount, "VibratoAmount" },
    { OrlanParameterIds::unisonVoiceCount, "UnisonVoiceCount" },
    { OrlanParameterIds::unisonDetune, "UnisonDetune" },
    { OrlanParameterIds::unisonTarget, "UnisonTarget" },
    { OrlanParameterIds::modWheelDestination1, "ModWheelDestination1" },
    { OrlanParameterIds::modWheelAmount1, "ModWheelAmount1" },
    { OrlanParameterIds::modWheelDestination2, "ModWheelDestination2" },
    { OrlanParameterIds::modWheelAmount2, "ModWheelAmount2" },
    { OrlanParameterIds::pressureDestination1, "PressureDestination1" },
    { OrlanParameterIds::pressureAmount1, "PressureAmount1" },
    { OrlanParameterIds::pressureDestination2, "PressureDestination2" },
    { OrlanParameterIds::pressureAmount2, "PressureAmount2" },
    { OrlanParameterIds::slideDestination1, "SlideDestination1" },
    { OrlanParameterIds::slideAmount1, "SlideAmount1" },
    { OrlanParameterIds::slideDestination2, "SlideDestination2" },
    { OrlanParameterIds::slideAmount2, "SlideAmount2" },
    { OrlanParameterIds::arpeggiatorState, "ArpeggiatorState" },
    { OrlanParameterIds::arpeggiatorSyncMode, "ArpeggiatorSyncMode" },
    { OrlanParameterIds::arpeggiatorSyncRate, "ArpeggiatorSyncRate" },
    { OrlanParameterIds::arpeggiatorFreeRate, "ArpeggiatorFreeRate" },
    { OrlanParameterIds::arpeggiatorPlayMode, "ArpeggiatorPlayMode" },
    { OrlanParameterIds::arpeggiatorGate, "ArpeggiatorGate" },
    { OrlanParameterIds::arpeggiatorOctaveRange, "ArpeggiatorOctaveRange" },
    { OrlanParameterIds::arpeggiatorRepeat, "ArpeggiatorRepeat" },
    { OrlanParameterIds::osc1SquareGain, "Osc1SquareGain" },
    { OrlanParameterIds::osc1TriangleGain, "Osc1TriangleGain" },
    { OrlanParameterIds::osc1SawtoothGain, "Osc1SawtoothGain" },
    { OrlanParameterIds::osc1NoiseGain, "Osc1NoiseGain" },
    { OrlanParameterIds::osc1Octave, "Osc1Octave" },
    { OrlanParameterIds::osc1Fine, "Osc1Fine" },
    { OrlanParameterIds::osc1PulseWidth, "Osc1PulseWidth" },
    { OrlanParameterIds::osc2Waveform, "Osc2Waveform" },
    { OrlanParameterIds::osc2Octave, "Osc2Octave" },
    { OrlanParameterIds::osc2Fine, "Osc2Fine" },
    { OrlanParameterIds::osc2Gain, "Osc2Gain" },
    { OrlanParameterIds::fmWaveform, "FmWaveform" },
    { OrlanParameterIds::fmOctave, "FmOctave" },
    { OrlanParameterIds::fmDestination, "FmDestination" },
    { OrlanParameterIds::fmAmount, "FmAmount" },
    { OrlanParameterIds::ampAttack, "AmpAttack" },
    { OrlanParameterIds::ampDecay, "AmpDecay" },
    { OrlanParameterIds::ampSustain, "AmpSustain" },
    { OrlanParameterIds::ampRelease, "AmpRelease" },
    { OrlanParameterIds::envelopeAttack, "EnvelopeAttack" },
    { OrlanParameterIds::envelopeDecay, "EnvelopeDecay" },
    { OrlanParameterIds::envelopeSustain, "EnvelopeSustain" },
    { OrlanParameterIds::envelopeRelease, "EnvelopeRelease" },
    { OrlanParameterIds::envelopeDestination1, "EnvelopeDestination1" },
    { OrlanParameterIds::envelopeAmount1, "EnvelopeAmount1" },
    { OrlanParameterIds::envelopeDestination2, "EnvelopeDestination2" },
    { OrlanParameterIds::envelopeAmount2, "EnvelopeAmount2" },
    { OrlanParameterIds::velocityEnvelopeLevel, "VelocityEnvelopeLevel" },
    { OrlanParameterIds::velocityAmpLevel, "VelocityAmpLevel" },
    { OrlanParameterIds::filterState, "FilterState" },
    { OrlanParameterIds::preFilterDrive, "PreFilterDrive" },
    { OrlanParameterIds::filterType, "FilterType" },
    { OrlanParameterIds::filterCutoff, "FilterCutoff" },
    { OrlanParameterIds::filterResonance, "FilterResonance" },
    { OrlanParameterIds::filterKeyboard, "FilterKeyboard" },
    { OrlanParameterIds::doubleFilter, "DoubleFilter" },
    { OrlanParameterIds::lfoSyncMode, "LfoSyncMode" },
    { OrlanParameterIds::lfoSyncRate, "LfoSyncRate" },
    { OrlanParameterIds::lfoFreeRate, "LfoFreeRate" },
    { OrlanParameterIds::lfoWaveform, "LfoWaveform" },
    { OrlanParameterIds::lfoSyncOffset, "LfoSyncOffset" },
    { OrlanParameterIds::lfoMeter, "LfoMeter" },
    { OrlanParameterIds::lfoDestination1, "LfoDestination1" },
    { OrlanParameterIds::lfoAmount1, "LfoAmount1" },
    { OrlanParameterIds::lfoDestination2, "LfoDestination2" },
    { OrlanParameterIds::lfoAmount2, "LfoAmount2" },
} };

// The test fails if an id points at the wrong slot, for example when two constants are swapped in
// the header or the list builds its entries in a different order.
TEST (OrlanParameterIdsTest, EveryIdNamesItsTableEntry)
{
    // A default-constructed list is enough, because only the id-to-parameter mapping is under
    // test, not any parameter values.
    const OrlanParameterList list;
    for (const auto& entry : namedIds)
    {
        // Adds the entry's name to any failure message from this iteration, so a mismatch shows
        // which row caused it.
        SCOPED_TRACE (entry.name);
        // Checked before indexing so an id past the end stops the test with a clear message
        // instead of an exception from at().
        ASSERT_LT (entry.id, OrlanParameterList::numIds);
        // Looks up the id's slot and compares that parameter's name with the expected one. For
        // example, the volume id must land on the entry named "Volume".
        EXPECT_EQ (list.parametersById.at (static_cast<size_t> (entry.id))->name, entry.name);
    }
}

} // namespace
