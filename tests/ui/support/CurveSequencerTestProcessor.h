#pragma once

#include "engine/Parameter.h"
#include "engine/ParameterList.h"
#include "plugin/HostParameterLayout.h"
#include "support/SilentProcessor.h"
#include "ui/widgets/CurveSequencerContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace uitest
{
constexpr int sequenceSteps = CurveSequencerContainer::sequenceLength;

/** Sixteen levels 0 ... 1 ("Level0" ...) with ids 0 ... 15 and sixteen shapes 0 ... 4 ("Shape0" ...)
    with ids 16 ... 31: one parameter per role, so each step's values can be told apart.
*/
class SequencerParameters : public ParameterList
{
public:
    SequencerParameters()
    {
        parametersById.resize (2 * sequenceSteps);

        for (int i = 0; i < sequenceSteps; ++i)
            addParameter (std::make_unique<Parameter> (
                i, "Level" + std::to_string (i), ParameterRange (0.0f, 1.0f, DisplayKind::plain, {}, 1.0f), 0.5f, 0));

        for (int i = 0; i < sequenceSteps; ++i)
            addParameter (std::make_unique<Parameter> (
                sequenceSteps + i, "Shape" + std::to_string (i),
                ParameterRange (0.0f, 4.0f, DisplayKind::integer, { ParameterFlags::immediate }, 1.0f), 0.0f, 0));
    }

    Parameter* at (int id) const
    {
        return dynamic_cast<Parameter*> (parametersById.at (static_cast<size_t> (id)).get());
    }
};

/** The sequencer parameters as host parameters in a value-tree state with an undo manager. */
class SequencerProcessor : public SilentProcessor
{
public:
    SequencerProcessor()
        : SilentProcessor ("Sequencer")
        , state (*this, &undoManager, "Parameters", createHostParameterLayout (parameters))
    {
    }

    void set (int id, float plainValue)
    {
        auto* p = host (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float get (int id) { return host (id)->convertFrom0to1 (host (id)->getValue()); }

    juce::RangedAudioParameter* host (int id) { return state.getParameter (juce::String (parameters.at (id)->name)); }

    SequencerParameters parameters;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};

/** A curve sequencer on the first `count` parameters of the table (levels, then shapes, then
    the levels again).
*/
inline std::unique_ptr<CurveSequencerContainer> makeCurveSequencer (SequencerProcessor& processor, int count)
{
    std::vector<Parameter*> linked;

    for (int i = 1; i < count; ++i)
        linked.push_back (processor.parameters.at (i % (2 * sequenceSteps)));

    return std::make_unique<CurveSequencerContainer> (processor.parameters.at (0), linked, "Curve");
}

} // namespace uitest
