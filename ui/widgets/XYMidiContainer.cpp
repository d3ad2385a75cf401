/*
 * Couples an XY pad with an optional hold switch on its own parameter. attach binds the switch and
 * copies its state into the pad's held flag. Each refreshFromParameter compares that flag with the
 * switch before refreshing the pad. Colour, inactive state and layout are passed on to the switch
 * when it exists.
 */
#include "ui/widgets/XYMidiContainer.h"

XYMidiContainer::XYMidiContainer (Parameter* xParameter, Parameter* yParameter, Parameter* holdParameter,
                                  std::string titleText)
    : XYControlContainer<XYMidiView> (xParameter, yParameter, titleText)
{
    needsPolling = true;

    // Without a hold parameter holdSwitch stays null, which the methods below test before touching
    // it; holdOn is reached only after such a test.
    if (holdParameter == nullptr)
        return;

    holdSwitch =
        std::make_unique<OnOffContainer> (holdParameter, titleText, std::vector<std::string> { "HOLD", "HOLD" });
    // The switch gets no title strip, and resized() lays it out again at once without one.
    holdSwitch->showTitle = false;
    holdSwitch->titleHeight = 0.0f;
    holdSwitch->titleLabel->setVisible (false);
    holdSwitch->resized();
    addAndMakeVisible (*holdSwitch);
}

XYMidiContainer::~XYMidiContainer() = default;

void XYMidiContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    XYControlContainer<XYMidiView>::attach (state);

    if (holdSwitch == nullptr)
        return;

    holdSwitch->attach (state);

    // The pad takes the stored hold state over without moving: only a later
    // change from on to off sends it home.
    if (holdSwitch->binding.isBound())
        view.held = holdOn();
}

bool XYMidiContainer::holdOn() const { return holdSwitch->binding.isBound() ? holdSwitch->isOn() : true; }

void XYMidiContainer::refreshFromParameter()
{
    if (holdSwitch != nullptr)
    {
        const auto on = holdOn();

        // Only a change from held to not held sends the pad home. Afterwards held stays false
        // while hold is off, so this branch runs once per switch-off.
        if (view.held && ! on)
        {
            view.setHeld (false);
            view.needsRepaint = true;
        }
        else if (on)
        {
            view.held = true;
        }
    }

    view.refresh();

    if (holdSwitch != nullptr)
        holdSwitch->refreshFromParameter();
}

void XYMidiContainer::setAccentColour (juce::Colour colour)
{
    XYControlContainer<XYMidiView>::setAccentColour (colour);

    if (holdSwitch != nullptr)
        holdSwitch->setAccentColour (colour);
}

void XYMidiContainer::setInactive (bool shouldBeInactive)
{
    XYControlContainer<XYMidiView>::setInactive (shouldBeInactive);

    if (holdSwitch != nullptr)
        holdSwitch->setInactive (shouldBeInactive);
}

void XYMidiContainer::resized()
{
    XYControlContainer<XYMidiView>::resized();

    if (holdSwitch == nullptr)
        return;

    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    const auto titleStrip = getTitleHeight();
    const auto innerWidth = static_cast<float> (getWidth()) - (left + getRightMargin());
    const auto innerHeight = static_cast<float> (getHeight()) - titleStrip - (top + getBottomMargin());
    // The switch fills the right tenth of the inner width and the bottom 15% below the title; e.g.
    // inner width 180 at left margin 10 gives x = 172, width 18.
    holdSwitch->setBounds (static_cast<int> (left + 0.9f * innerWidth),
                           static_cast<int> (top + titleStrip + 0.85f * innerHeight),
                           static_cast<int> (0.1f * innerWidth), static_cast<int> (0.15f * innerHeight));
}
