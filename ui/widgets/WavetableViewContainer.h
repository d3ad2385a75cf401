#pragma once

#include "ui/widgets/TableViewContainer.h"
#include "ui/widgets/WavetableWindow.h"

/** A wavetable: the table window (starting in 3D), the two sliders and the mode toggle. Greying it
    greys the toggle and both sliders too.
*/
class WavetableViewContainer : public TableViewContainer
{
public:
    WavetableViewContainer (Parameter* main, Parameter* second, std::string titleText);
    ~WavetableViewContainer() override;

    void setInactive (bool shouldBeInactive) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableViewContainer)
};
