/*
 * Wraps a text button that takes its colours and inactive look from its own look-and-feel. Clicks
 * go through `buttonClicked` to the delegate, and the title label stays hidden so the button fills
 * the margins.
 */
#include "ui/widgets/SimpleButtonContainer.h"

#include "engine/Parameter.h"

SimpleButtonContainer::SimpleButtonContainer (Parameter* boundParameter, std::string titleText)
    : UIContainer (boundParameter, titleText)
    , button (std::make_unique<juce::TextButton>())
{
    addAndMakeVisible (*button);
    // The look-and-feel member must outlive this assignment; the destructor clears it again.
    button->setLookAndFeel (&lookAndFeel);
    button->setButtonText (juce::String (titleText));
    // Routes the button's clicks through `buttonClicked`, which forwards them to the delegate.
    button->onClick = [this] { buttonClicked (button.get()); };

    // Copies the state the base container already holds, because the look-and-feel reads only its
    // own field.
    lookAndFeel.inactive = inactive;
    showTitle = false;
    titleHeight = 0.0f;
    titleLabel->setVisible (false);
    // Lays the button out again now that the title takes no height.
    resized();
}

// `lookAndFeel` is declared after `button`, so it is destroyed first; detaching here keeps the
// button from holding a destroyed look-and-feel.
SimpleButtonContainer::~SimpleButtonContainer() { button->setLookAndFeel (nullptr); }

void SimpleButtonContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    lookAndFeel.accentColour = colour;
    button->repaint();
}

void SimpleButtonContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    lookAndFeel.inactive = shouldBeInactive;
    button->repaint();
}

void SimpleButtonContainer::attach (juce::AudioProcessorValueTreeState&) {}

void SimpleButtonContainer::resized()
{
    UIContainer::resized();
    const auto left = getLeftMargin();
    const auto right = getRightMargin();
    const auto top = getTopMargin();
    const auto bottom = getBottomMargin();
    button->setBounds (static_cast<int> (left), static_cast<int> (top),
                       static_cast<int> (static_cast<float> (getWidth()) - left - right),
                       static_cast<int> (static_cast<float> (getHeight()) - top - bottom));
}

void SimpleButtonContainer::buttonClicked (juce::Button*)
{
    if (delegate != nullptr)
        delegate->buttonClicked (this);
}
