#pragma once

#include "ui/framework/OnOffContainer.h"
#include "ui/widgets/TableViewContainer.h"
#include "ui/widgets/TableWaveshaperWindow.h"

/** A table waveshaper: the table window (starting in 2D, with its grid), the two sliders and the
    mode toggle, and a small "Asym"/"Sym" switch of a third parameter in the window's upper left
    corner. Greying it greys only the container itself.
*/
class TableWaveshaperViewContainer : public TableViewContainer
{
public:
    TableWaveshaperViewContainer (Parameter* main, Parameter* second, Parameter* symmetry, std::string titleText);
    ~TableWaveshaperViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void resized() override;
    void refreshFromParameter() override;
    void setAccentColour (juce::Colour colour) override;

    std::unique_ptr<OnOffContainer> symmetrySwitch;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableWaveshaperViewContainer)
};
