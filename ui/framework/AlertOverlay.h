#pragma once

#include "ui/framework/Overlay.h"

/** One centred line of white text on the dark panel; any click, also on the text, dismisses it. */
class AlertOverlay : public Overlay
{
public:
    AlertOverlay();
    ~AlertOverlay() override;

    /** Shows the message (an empty one shows an empty panel). */
    void showMessage (juce::String message);

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;

    juce::Label messageLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertOverlay)
};
