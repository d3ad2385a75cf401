#pragma once

#include "ui/framework/RuleGroup.h"
#include "ui/framework/SectionColumn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class LEDContainer;
class OnOffContainer;
class UIContainer;

/** A titled, coloured box of the editor that places containers in weighted columns of cells.
    The design builds sections and may set `ruleGroup`, `hideTitle`, `drawBackground`,
    `headerSwitchId` with `hasHeaderSwitch`, and `ledId` before the editor is built; the editor
    then adds the containers and calls `applyColour` once. A section does not own its containers.
    Looking up a cell whose container was never added throws std::out_of_range.
*/
class Section : public juce::Component
{
public:
    Section (std::vector<SectionColumn> sectionColumns, std::string sectionName, juce::Colour sectionColour);
    ~Section() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The header switch id (when used), the LED id (when set), then every cell's id followed by
        its alternates, column by column.
    */
    std::vector<int> getParameterIds() const;

    /** Shows the container; the header switch and the LED go to the title strip without their
        titles, every other one into `containers`.
    */
    void addContainer (int id, UIContainer* container);

    /** Gives the header switch, the LED and every cell container the section's colour, and hides
        the alternates.
    */
    void applyColour();

    /** The bounds of every cell, column by column, for a content area and title strip height. */
    static std::vector<juce::Rectangle<int>> layOutCells (const std::vector<SectionColumn>& columns,
                                                          juce::Rectangle<int> contentArea, float headerHeight);

    juce::Colour colour;
    std::unique_ptr<RuleGroup> ruleGroup;
    std::string name;
    std::vector<SectionColumn> columns;
    std::unique_ptr<juce::Label> titleLabel;
    juce::Rectangle<int> contentArea;
    float headerHeight = 0.0f;
    std::map<int, UIContainer*> containers;
    bool hideTitle = false;
    bool drawBackground = true;
    int headerSwitchId = -1;
    int ledId = -1;
    OnOffContainer* headerSwitch = nullptr;
    bool hasHeaderSwitch = false;
    LEDContainer* headerLed = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};
