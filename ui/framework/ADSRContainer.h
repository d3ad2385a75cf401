#pragma once

#include "ui/framework/ADSRShape.h"
#include "ui/framework/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;
class SliderContainer;

/** An envelope: one untitled vertical fader for each of attack, decay, sustain and release, the
    envelope's outline drawn over them, and further faders (velocity amounts) to the right.

    The faders are bound one by one; the outline follows their values, host changes included. A
    right-click opens the control editor for the parameter of the column under the mouse.
*/
class ADSRContainer : public UIContainer
{
public:
    /** `linked` holds decay, sustain, release and any further parameters; fewer than three throw
        std::out_of_range before anything is built.
    */
    ADSRContainer (Parameter* attack, std::vector<Parameter*> linked, std::string title);
    ~ADSRContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refreshFromParameter() override;
    void resized() override;
    std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e) override;

    /** Copies the first four faders' positions into the outline. */
    void updateShape();

    /** The 1-based column under x in an envelope `width` wide with `count` columns; 0 for none. */
    static int columnAt (float x, float width, int count);

    static constexpr int envelopeStages = 4;

    std::vector<Parameter*> parameters;
    std::vector<std::unique_ptr<SliderContainer>> sliders;
    ADSRShape shape;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ADSRContainer)
};
