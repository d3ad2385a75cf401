/*
 * Builds a small parameter table addressed by the `TestParameterList::Id` enum and wraps it in a
 * processor whose value-tree state takes its host parameters from that table, with an undo
 * manager. Tests pick an entry by id through `get`, then reach its host parameter by the entry's
 * name, so plain values set or read here travel through the host parameter's own range conversion.
 */
#include "TestProcessor.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "plugin/HostParameterLayout.h"

#include <memory>

namespace uitest
{
namespace
{
std::unique_ptr<Parameter> make (int id, const char* name, float min, float max, DisplayKind kind, float defaultValue,
                                 std::initializer_list<int32_t> flags = {})
{
    return std::make_unique<Parameter> (id, name, ParameterRange (min, max, kind, flags, 1.0f), defaultValue, 0);
}
} // namespace

TestParameterList::TestParameterList()
{
    // Sized to `count` first so that every id has a slot; the direct assignment for `peak` below
    // indexes the vector rather than going through `addParameter`.
    parametersById.resize (count);
    addParameter (make (volume, "Volume", -60.0f, 6.0f, DisplayKind::decibels, 0.0f));
    addParameter (make (cutoff, "FilterCutoff", 20.0f, 20000.0f, DisplayKind::frequency, 1000.0f));
    addParameter (make (resonance, "FilterRes", 0.0f, 20.0f, DisplayKind::decibels, 0.0f));
    addParameter (make (ratePeriod, "LfoRate", 0.1f, 20.0f, DisplayKind::rate, 2.0f));
    addParameter (make (rateHertz, "LfoRateHz", 0.1f, 20.0f, DisplayKind::rate, 2.0f, { ParameterFlags::rateInHertz }));
    addParameter (make (mix, "Mix", 0.0f, 100.0f, DisplayKind::percent, 50.0f));
    addParameter (make (enable, "FilterEnable", 0.0f, 1.0f, DisplayKind::onOff, 1.0f, { ParameterFlags::immediate }));
    addParameter (make (shape, "LfoShape", 0.0f, 5.0f, DisplayKind::integer, 0.0f, { ParameterFlags::immediate }));
    parametersById[peak] = std::make_unique<ParameterUI> (peak, "Peak");
    addParameter (make (attack, "Attack", 1.0f, 5000.0f, DisplayKind::milliseconds, 10.0f));
    addParameter (make (phase, "Phase", 0.0f, 360.0f, DisplayKind::degrees, 0.0f));
    addParameter (make (depth, "Depth", 0.0f, 1.0f, DisplayKind::plain, 0.5f));
    addParameter (make (highCutoff, "HighCutoff", 20.0f, 20000.0f, DisplayKind::frequency, 100.0f));
    addParameter (make (highResonance, "HighRes", 0.0f, 20.0f, DisplayKind::decibels, 0.0f));
    addParameter (make (highEnable, "HighEnable", 0.0f, 1.0f, DisplayKind::onOff, 0.0f, { ParameterFlags::immediate }));
    addParameter (make (gain, "Gain", -24.0f, 24.0f, DisplayKind::decibels, 0.0f));
    addParameter (make (flags, "Flags", 0.0f, 7.0f, DisplayKind::integer, 0.0f, { ParameterFlags::immediate }));
    addParameter (make (threshold, "Threshold", -60.0f, 0.0f, DisplayKind::decibels, -10.0f));
    addParameter (make (lowThreshold, "LowThreshold", -60.0f, 0.0f, DisplayKind::decibels, -30.0f));
}

// The members are declared as parameters, undo manager, state, so both exist by the time the state
// is built from them here.
TestProcessor::TestProcessor()
    : SilentProcessor ("Test")
    , state (*this, &undoManager, "Parameters", createHostParameterLayout (parameters))
{
}

TestProcessor::~TestProcessor() = default;

ParameterBase* TestProcessor::get (TestParameterList::Id id) const
{
    // `at` throws for an id outside the vector rather than reading past it; a slot that was never
    // filled yields null.
    return parameters.parametersById.at (static_cast<size_t> (id)).get();
}

Parameter* TestProcessor::getEngineParameter (TestParameterList::Id id) const
{
    // Null for any entry that is not a `Parameter`.
    return dynamic_cast<Parameter*> (get (id));
}

juce::RangedAudioParameter* TestProcessor::getHostParameter (TestParameterList::Id id)
{
    // Found by the entry's name, so `cutoff` is looked up as "FilterCutoff"; null when the state
    // holds no parameter of that name.
    return state.getParameter (juce::String (get (id)->name));
}

void TestProcessor::setPlainValue (TestParameterList::Id id, float plainValue)
{
    auto* host = getHostParameter (id);
    // The plain value is mapped into the host parameter's normalised 0…1 range first, and
    // `setValueNotifyingHost` then informs its listeners.
    host->setValueNotifyingHost (host->convertTo0to1 (plainValue));
}

float TestProcessor::getPlainValue (TestParameterList::Id id)
{
    auto* p = getHostParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

int TestProcessor::getUndoStepCount() const { return undoManager.getUndoDescriptions().size(); }

HostGestureCounter::HostGestureCounter (juce::AudioProcessorParameter& p)
    : parameter (p)
{
    // Registered for the counter's whole life and removed in the destructor, so the parameter must
    // outlive the counter.
    parameter.addListener (this);
}

HostGestureCounter::~HostGestureCounter() { parameter.removeListener (this); }
} // namespace uitest
