#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/MutableLayoutCell.h"
#include "ui/widgets/MutableModeCell.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KnobContainer;
class OnOffContainer;
class Parameter;
class RadioContainer;
class SliderContainer;

/** A container whose controls change with a mode. It owns eight members over
   its first three parameters (three sliders, three knobs, a "Chrom" / "Major" /
   "Minor" selector and an "ON" / "OFF" switch) and shows the members an owner
   lists in `cells`, stacked top to bottom by weight. The owner's `modeTable`
   says, per mode name and shown control, its name in the control editor, the
   range and unit its value text is shown in, and which cell it greys out while
   its parameter is 0. Without a mode table and cells it shows nothing.

    Parameter changes may arrive on any thread: one value binding per parameter
   parks the latest plain value in atomics, and `refreshFromParameter` (the
   editor's timer) applies it to every shown control bound to that parameter.
*/
class MutableContainer : public UIContainer
{
public:
    using ModeTable = std::map<std::string, std::vector<MutableModeCell*>>;

    /** Needs at least three parameters (the builder ensures it). */
    MutableContainer (std::vector<Parameter*> parameterList, std::string titleText);
    ~MutableContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refreshFromParameter() override;
    void paint (juce::Graphics& g) override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;
    void resized() override;

    /** The cells' bounds: full width, heights by weight, top to bottom. */
    void layoutCells();

    /** The index of the cell at height y, or the number of cells below the last
     * one. */
    size_t cellAt (float y) const;

    /** The value text a shown control gets for a plain value of its parameter in
       a mode's range: the value's 0 ... 1 position mapped onto the range, one
       decimal, then the unit.
    */
    static juce::String valueText (const MutableModeRange& range, float normalised);

    ModeTable* modeTable = nullptr;
    std::string modeName { "Volume" };
    std::unique_ptr<SliderContainer> slider1;
    std::unique_ptr<SliderContainer> slider2;
    std::unique_ptr<SliderContainer> slider3;
    std::unique_ptr<KnobContainer> knob1;
    std::unique_ptr<KnobContainer> knob2;
    std::unique_ptr<KnobContainer> knob3;
    std::unique_ptr<RadioContainer> scaleSelector;
    std::unique_ptr<OnOffContainer> switchControl;
    std::vector<UIContainer*> members;
    std::vector<std::unique_ptr<MutableLayoutCell>> cells;
    std::vector<Parameter*> parameters;

    /** One per parameter, in the order of `parameters`. */
    std::unique_ptr<ParameterValueBinding[]> bindings;

private:
    /** The mode entries of the current mode; null without a table or an entry for
     * the mode. */
    const std::vector<MutableModeCell*>* currentEntries() const;

    void applyPendingValue (size_t parameterIndex, float plainValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MutableContainer)
};
