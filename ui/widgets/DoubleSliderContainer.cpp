#include "ui/widgets/DoubleSliderContainer.h"

#include "engine/Parameter.h"

#include "ui/widgets/AreaBelowTitle.h"
#include <cstring>

namespace
{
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
}

DoubleSliderContainer::~DoubleSliderContainer() = default;

juce::uint32 DoubleSliderContainer::colourBits (float value)
{
    static_assert (sizeof (juce::uint32) == sizeof (float));
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

void DoubleSliderContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    view->state = &state;

    if (view->lowBounds != nullptr)
        lowRegistration = ParameterListenerHandle (state, juce::String (view->lowBounds->parameterId), *this);

    if (view->highBounds != nullptr)
        highRegistration = ParameterListenerHandle (state, juce::String (view->highBounds->parameterId), *this);

    if (view->lowBounds != nullptr)
        view->lowParameter = state.getParameter (juce::String (view->lowBounds->parameterId));

    if (view->highBounds != nullptr)
        view->highParameter = state.getParameter (juce::String (view->highBounds->parameterId));

    if (view->lowParameter != nullptr)
        parameterChanged (view->lowParameter->paramID,
                          view->lowParameter->convertFrom0to1 (view->lowParameter->getValue()));

    if (view->highParameter != nullptr)
        parameterChanged (view->highParameter->paramID,
                          view->highParameter->convertFrom0to1 (view->highParameter->getValue()));

    view->updateLabels();
}

void DoubleSliderContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (view->lowBounds != nullptr && parameterID == juce::String (view->lowBounds->parameterId))
        view->lowPosition = DoubleSliderView::positionOfFrequency (newValue, *view->lowBounds);
    else if (view->highBounds != nullptr && parameterID == juce::String (view->highBounds->parameterId))
        view->highPosition = DoubleSliderView::positionOfFrequency (newValue, *view->highBounds);

    view->dirty = true;
}

void DoubleSliderContainer::refreshFromParameter()
{
    if (! view->dirty.exchange (false))
        return;

    view->updateLabels();
    view->repaint();
}

void DoubleSliderContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    view->inactive = shouldBeInactive;
    view->repaint();
}

void DoubleSliderContainer::resized()
{
    UIContainer::resized();
    view->setBounds (getAreaBelowTitle (*this));
}

void DoubleSliderContainer::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() || delegate == nullptr)
        return;

    std::vector<ControlEditRecord> records;

    for (auto* source : { view->lowSource, view->highSource })
        if (source != nullptr)
            records.emplace_back (juce::String (EditorHelpers::parameterIdToDisplayName (source->name)), source);

    if (! records.empty())
        delegate->showControlEditor (records);
}
