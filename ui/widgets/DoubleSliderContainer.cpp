/*
 * Connects a DoubleSliderView to two frequency parameters. The constructor gives the view each
 * parameter's axis and, optionally, its zone colours. It also installs binding callbacks that
 * store an edge's position and mark the view dirty from any thread. attach then binds each edge
 * whose axis exists, and the editor's polling calls refreshFromParameter, which updates the labels
 * and repaints once per batch of changes. Drags in the view write back through the same two
 * bindings.
 */
#include "ui/widgets/DoubleSliderContainer.h"

#include "engine/Parameter.h"

#include "ui/widgets/AreaBelowTitle.h"
#include "ui/widgets/ParameterEditRecords.h"

#include <cstring>

namespace
{
// A null parameter gives a null axis, and attach then never binds that edge.
std::unique_ptr<XYAxisInfo> makeAxis (const Parameter* source)
{
    if (source == nullptr)
        return nullptr;

    return std::make_unique<XYAxisInfo> (XYAxisInfo { source->minValue, source->maxValue, source->name });
}
} // namespace

DoubleSliderContainer::DoubleSliderContainer (Parameter* low, Parameter* high, std::string titleText,
                                              std::vector<float> values)
    : UIContainer (low, std::move (titleText))
    , view (std::make_unique<DoubleSliderView>())
{
    addAndMakeVisible (*view);
    needsPolling = true;

    view->lowSource = low;
    view->highSource = high;
    view->lowBounds = makeAxis (low);
    view->highBounds = makeAxis (high);

    // Fewer than three values cannot colour three zones: the view keeps its own
    // colours.
    if (values.size() >= 3)
        view->zoneColours = { colourBits (values[0]), colourBits (values[1]), colourBits (values[2]) };

    // Any thread: the bindings only store the edge's position and mark the view.
    lowBinding.onValue = [this] (float value)
    {
        // The bounds are dereferenced without a check; attach binds an edge only when its axis
        // exists.
        view->lowPosition = DoubleSliderView::positionOfFrequency (value, *view->lowBounds);
        view->dirty = true;
    };
    highBinding.onValue = [this] (float value)
    {
        view->highPosition = DoubleSliderView::positionOfFrequency (value, *view->highBounds);
        view->dirty = true;
    };
}

DoubleSliderContainer::~DoubleSliderContainer() = default;

juce::uint32 DoubleSliderContainer::colourBits (float value)
{
    // Copies the float's four bytes unchanged into the integer, with no numeric conversion, so the
    // stored bit pattern stays the colour.
    static_assert (sizeof (juce::uint32) == sizeof (float));
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

void DoubleSliderContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Binding tells the current value at once, so the positions start from the host's.
    if (view->lowBounds != nullptr && lowBinding.bind (state, juce::String (view->lowBounds->parameterId)))
        view->lowValue = &lowBinding;

    if (view->highBounds != nullptr && highBinding.bind (state, juce::String (view->highBounds->parameterId)))
        view->highValue = &highBinding;

    view->updateLabels();
}

void DoubleSliderContainer::refreshFromParameter()
{
    // exchange clears the flag in the same step that reads it, so a change stored after this point
    // sets it again and is drawn on the next tick.
    if (! view->dirty.exchange (false))
        return;

    view->updateLabels();
    view->repaint();
}

void DoubleSliderContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    // The view dims its band zone while inactive.
    view->inactive = shouldBeInactive;
    view->repaint();
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    view->setBounds (getAreaBelowTitle (*this));
}

std::vector<ControlEditRecord> DoubleSliderContainer::getControlEditRecords (const juce::MouseEvent&)
{
    // Both edges' parameters, low first.
    return EditorHelpers::makeParameterEditRecords ({ view->lowSource, view->highSource });
}
