#pragma once

#include "ui/framework/ButtonLookAndFeel.h"
#include "ui/framework/SliderContainer.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/TableWindow.h"

#include <memory>
#include <string>

class Parameter;

/** What the table waveshaper and the wavetable views share: a table window on the left, a vertical
    slider of the main parameter (the table position) in a column on its right, a horizontal slider
    of the second parameter in a strip below it, and a "2D"/"3D" toggle in the corner between them.
    No title of its own; the editor's timer polls it. A right-click offers both parameters to the
    control editor. Message thread only.
*/
class TableViewContainer : public UIContainer
{
public:
    /** The column and the strip are these fractions of the inner width. */
    TableViewContainer (Parameter* main, Parameter* second, std::string titleText, std::unique_ptr<TableWindow> view,
                        float columnFraction, float stripFraction);
    ~TableViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;
    void resized() override;
    void refreshFromParameter() override;
    void setAccentColour (juce::Colour colour) override;

    std::unique_ptr<juce::ToggleButton> modeToggle;
    ButtonLookAndFeel modeToggleLookAndFeel;
    std::unique_ptr<TableWindow> window;
    std::unique_ptr<SliderContainer> mainSlider;
    std::unique_ptr<SliderContainer> secondSlider;

    /** Owner-supplied: mirrors the toggle (true for 3D). */
    bool* modeFlag = nullptr;
    Parameter* mainParameter = nullptr;
    Parameter* secondParameter = nullptr;
    const float columnWidthFraction;
    const float stripWidthFraction;

protected:
    /** A child container without its title strip. */
    static void removeTitle (UIContainer& child);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableViewContainer)
};
