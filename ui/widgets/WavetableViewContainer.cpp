/*
 * Builds a table view container around a new wavetable window and carries greying on to the mode
 * toggle and both sliders.
 */
#include "ui/widgets/WavetableViewContainer.h"

WavetableViewContainer::WavetableViewContainer (Parameter* main, Parameter* second, std::string titleText)
    : TableViewContainer (main, second, std::move (titleText), std::make_unique<WavetableWindow>(), 0.11f, 0.09f)
{
}

WavetableViewContainer::~WavetableViewContainer() = default;

void WavetableViewContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    // The toggle's flag is set before its repaint is requested.
    modeToggleLookAndFeel.inactive = shouldBeInactive;
    modeToggle->repaint();
    mainSlider->setInactive (shouldBeInactive);
    secondSlider->setInactive (shouldBeInactive);
}
