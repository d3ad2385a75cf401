#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/widgets/SimpleButtonContainer.h"

#include <memory>
#include <vector>

/** Several on/off switches shown as one control in a grid: the member switches in order, then an
    optional header button an owner supplies. The group passes colour, inactive state and refresh
    on to its switches; a right click anywhere opens the control editor for the group's first
    parameter.
*/
class OnOffGroupContainerBase : public UIContainer
{
public:
    OnOffGroupContainerBase (std::vector<ParameterBase*> parameters, std::string titleText,
                             std::vector<std::string> labels);
    ~OnOffGroupContainerBase() override;

    /** Attaches every member switch (not the header). */
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;
    void resized() override;

    /** One grid cell: its bounds and whether it shows. */
    struct Cell
    {
        juce::Rectangle<int> bounds;
        bool visible = false;
    };

    /** The grid of `cells` cells in `area` (the space inside the margins and below the title), with
        `cellCount` cells wanted (0: one per cell) in up to `columns` columns and a gap of `margin`.
        The last wanted cell spans the rest of its row; cells beyond the wanted count are hidden;
        without cells or columns nothing is placed.
    */
    static std::vector<Cell> layoutGrid (size_t cells, size_t cellCount, size_t columns, juce::Rectangle<float> area,
                                         float margin);

    std::unique_ptr<SimpleButtonContainer> header;
    std::vector<std::unique_ptr<UIContainer>> children;
    size_t columns = 2;
    size_t cellCount = 0;

protected:
    /** Shows the switch as a member: visible child, title hidden, all margins off. */
    void addMemberSwitch (std::unique_ptr<UIContainer> memberSwitch);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffGroupContainerBase)
};
