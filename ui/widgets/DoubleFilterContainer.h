#pragma once

#include "ui/framework/FilterParameters.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/DoubleFilterView.h"

#include <array>
#include <memory>

/** A pair of filters in series, A a low-pass and B a high-pass, shown and
   edited by a `DoubleFilterView`. Its value bindings only record changes;
   the editor's timer rebuilds and repaints the view. A right click opens the
   control editor with B's cutoff, then A's.
*/
class DoubleFilterContainer : public UIContainer
{
public:
    DoubleFilterContainer (FilterParameters filterA, FilterParameters filterB, std::string titleText);
    ~DoubleFilterContainer() override;

    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;

    std::unique_ptr<DoubleFilterView> view;

    /** One per slot of the view, in its order. */
    std::array<ParameterValueBinding, DoubleFilterView::slotCount> bindings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleFilterContainer)
};
