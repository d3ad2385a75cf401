#pragma once

#include "ui/framework/FilterParameters.h"
#include "ui/framework/ParameterListening.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/DoubleFilterView.h"

#include <array>
#include <memory>

/** A pair of filters in series, A a low-pass and B a high-pass, shown and
   edited by a `DoubleFilterView`. The parameter listener only records changes;
   the editor's timer rebuilds and repaints the view. A right click opens the
   control editor with B's cutoff, then A's.
*/
class DoubleFilterContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    DoubleFilterContainer (FilterParameters filterA, FilterParameters filterB, std::string titleText);
    ~DoubleFilterContainer() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setInactive (bool shouldBeInactive) override;
    void refreshFromParameter() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    std::unique_ptr<DoubleFilterView> view;

private:
    std::array<ParameterListenerHandle, DoubleFilterView::slotCount> registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DoubleFilterContainer)
};
