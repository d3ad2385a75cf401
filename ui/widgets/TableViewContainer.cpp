/*
 * Composes a table view from the owned TableWindow, two SliderContainer children for the main and
 * second parameters, and a 2D/3D toggle, with the container's own title hidden. attach binds both
 * sliders and the window's vertical and horizontal bindings, and hands the window feedback values
 * found for each parameter. refreshFromParameter, reached through polling, updates the window and
 * then both sliders. The toggle writes the optional modeFlag and switches the window's mode, and
 * colour changes go to every child.
 */
#include "ui/widgets/TableViewContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/ParameterListening.h"
#include "ui/widgets/FeedbackValues.h"
#include "ui/widgets/ParameterEditRecords.h"

TableViewContainer::TableViewContainer (Parameter* main, Parameter* second, std::string titleText,
                                        std::unique_ptr<TableWindow> view, float columnFraction, float stripFraction)
    : UIContainer (main, titleText)
    , modeToggle (std::make_unique<juce::ToggleButton>())
    , window (std::move (view))
    , mainSlider (std::make_unique<SliderContainer> (main, titleText, std::vector<std::string> {}))
    , secondSlider (std::make_unique<SliderContainer> (second, titleText, std::vector<std::string> {}))
    , mainParameter (main)
    , secondParameter (second)
    , columnWidthFraction (columnFraction)
    , stripWidthFraction (stripFraction)
{
    needsPolling = true;
    showTitle = false;
    titleHeight = 0.0f;
    titleLabel->setVisible (false);
    removeTitle (*mainSlider);
    removeTitle (*secondSlider);

    modeToggleLookAndFeel.onText = "3D";
    modeToggleLookAndFeel.offText = "2D";
    modeToggleLookAndFeel.accentColour = accentColour;
    modeToggleLookAndFeel.inactive = inactive;
    // The toggle starts from the window's mode without firing onClick, so modeFlag is untouched
    // until the first click.
    modeToggle->setToggleState (window->threeD, juce::dontSendNotification);
    modeToggle->onClick = [this]
    {
        const auto on = modeToggle->getToggleState();

        if (modeFlag != nullptr)
            *modeFlag = on;

        window->setThreeD (on);
    };
    modeToggle->setLookAndFeel (&modeToggleLookAndFeel);

    addAndMakeVisible (*window);
    addAndMakeVisible (*mainSlider);
    addAndMakeVisible (*secondSlider);
    addAndMakeVisible (*modeToggle);

    // Margins are dropped where the sliders meet the window so they sit against it; the resized
    // calls apply the new margins.
    mainSlider->rightMargin = false;
    mainSlider->topMargin = false;
    mainSlider->bottomMargin = false;
    secondSlider->leftMargin = false;
    secondSlider->rightMargin = false;
    secondSlider->topMargin = false;
    secondSlider->bottomMargin = false;
    secondSlider->slider.setSliderStyle (juce::Slider::LinearHorizontal);
    mainSlider->resized();
    secondSlider->resized();
}

// The look and feel is declared after the toggle and so is destroyed before it; detaching here
// keeps the toggle from pointing at a destroyed object.
TableViewContainer::~TableViewContainer() { modeToggle->setLookAndFeel (nullptr); }

void TableViewContainer::removeTitle (UIContainer& child)
{
    child.showTitle = false;
    child.titleHeight = 0.0f;
    child.titleLabel->setVisible (false);
    child.resized();
}

void TableViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    mainSlider->attach (state);
    secondSlider->attach (state);

    // The window reads the main parameter as its vertical value and the second as its horizontal
    // one, matching the column and strip slider directions.
    window->vertical.bind (state, mainParameter);
    window->horizontal.bind (state, secondParameter);
    window->positionValue = EditorHelpers::findFeedbackValues (state, mainParameter);
    window->secondValue = EditorHelpers::findFeedbackValues (state, secondParameter);
}

std::vector<ControlEditRecord> TableViewContainer::getControlEditRecords (const juce::MouseEvent&)
{
    // Both parameters are offered wherever the click landed.
    return EditorHelpers::makeParameterEditRecords ({ mainParameter, secondParameter });
}

void TableViewContainer::resized()
{
    const auto ml = getLeftMargin();
    const auto mt = getTopMargin();
    const auto innerWidth = static_cast<float> (getWidth()) - ml - getRightMargin();
    const auto innerHeight = static_cast<float> (getHeight()) - mt - getBottomMargin();
    // Both sizes come from the width. With inner width 1000 and fractions 0.06 and 0.05, the
    // column is 60 wide, the strip 50 high, and the window 940 × (inner height − 50).
    const auto column = innerWidth * columnWidthFraction;
    const auto strip = innerWidth * stripWidthFraction;
    auto place = [] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h)); };

    place (*window, ml, mt, innerWidth - column, innerHeight - strip);
    place (*mainSlider, innerWidth + ml - column, mt, column, innerHeight - strip);
    // The strip and the toggle start one margin below the window.
    place (*secondSlider, ml, innerHeight + mt - strip + ml, innerWidth - column, strip);
    // The toggle sits right of the strip, shifted half a margin right and one margin narrower than
    // the column.
    place (*modeToggle, ml * 0.5f + innerWidth + ml - column, innerHeight + mt - strip + ml, column - ml, strip);
}

void TableViewContainer::refreshFromParameter()
{
    window->update();
    mainSlider->refreshFromParameter();
    secondSlider->refreshFromParameter();
}

void TableViewContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    modeToggleLookAndFeel.accentColour = colour;
    modeToggle->repaint();
    window->accentColour = colour;
    window->repaint();
    mainSlider->setAccentColour (colour);
    secondSlider->setAccentColour (colour);
}
