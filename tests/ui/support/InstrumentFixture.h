#pragma once

#include "engine/Parameter.h"
#include "plugin/ProcessorTestSupport.h"
#include "support/TemporaryHome.h"
#include "ui/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace uitest
{
/** The instrument's real parameter table in a plug-in processor (a kernel that renders silence),
    inside a temporary home: for containers that bind to the product's parameters and read the
    kernel's display values.
*/
class InstrumentFixture : public testing::Test
{
protected:
    /** The parameter description with this ID. */
    Parameter* parameter (const std::string& id)
    {
        for (auto* p : processor.kernel->parameterList->parametersInOrder)
            if (p->name == id)
                return p;

        ADD_FAILURE() << "no parameter " << id;
        return nullptr;
    }

    ParameterBase* entry (int id)
    {
        return processor.kernel->parameterList->parametersById.at (static_cast<size_t> (id)).get();
    }

    juce::RangedAudioParameter& host (const std::string& id) { return *state.getParameter (juce::String (id)); }

    /** The plain value the state holds. */
    float plain (const std::string& id) { return state.getRawParameterValue (juce::String (id))->load(); }

    /** Sets a parameter as host automation does, then lets the state copy it into its tree as its
        own timer would a moment later (so that undo returns to it).
    */
    void hostSet (const std::string& id, float plainValue)
    {
        setPlainValue (state, juce::String (id), plainValue);
        state.copyState();
    }

    /** The kernel's first display cell of the parameter with this id. */
    std::atomic<float>& display (int id) { return processor.kernel->feedbackValues.at (static_cast<size_t> (id))[0]; }

    int undoSteps() { return processor.undoManager.getUndoDescriptions().size(); }

    TemporaryHome home;
    RecordingInstrument processor;
    juce::AudioProcessorValueTreeState& state = processor.valueTreeState;
};
} // namespace uitest
