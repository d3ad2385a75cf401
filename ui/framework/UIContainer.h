#pragma once

#include "ui/framework/IconPath.h"
#include "ui/framework/UIContainerDelegate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

class ParameterBase;

/** The base of every control: a component that shows one parameter (sometimes linked ones too)
    under an upper-case title or an icon, binds itself to the processor's state in `attach`, and
    reports a right-click on itself or any child to its delegate, which opens the control editor
    for the records of `getControlEditRecords`.

    The editor builds, places, colours, greys and polls containers through this base only.
    Message thread only; a subclass that takes values from another thread stores them in atomics
    and sets `needsPolling`, so the editor's timer calls `refreshFromParameter`.
*/
class UIContainer : public juce::Component
{
public:
    explicit UIContainer (std::string titleText);
    UIContainer (ParameterBase* shownParameter, std::string titleText);
    ~UIContainer() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    virtual void setParameter (ParameterBase* newParameter);

    /** Binds to the parameter (an attachment or a parameter listener) and takes the engine's
        display values.
    */
    virtual void attach (juce::AudioProcessorValueTreeState& state) = 0;

    virtual void setAccentColour (juce::Colour colour);

    /** Stores the state and sets `dirty`, so the editor's timer recolours the title. */
    virtual void setInactive (bool shouldBeInactive);

    /** The base repaints the whole container. */
    virtual void refreshFromParameter();

    /** Upper-cases the title and shows it. */
    void setTitle (std::string titleText);

    /** Shows or hides the title strip (its label and its height) and lays the container out again. */
    void setTitleShown (bool shown);

    /** Shows the icon (owned) in the title strip instead of the title. */
    void setIcon (std::unique_ptr<IconPath> newIcon);

    /** 1.2 × the scaled font height while the title shows, else 0. */
    float getTitleHeight() const;

    /** The records a right-click at `e` hands to the delegate, which opens the control editor for
        them; none opens nothing. The base gives one for the shown parameter, named by the title
        (else by the parameter's ID).
    */
    virtual std::vector<ControlEditRecord> getControlEditRecords (const juce::MouseEvent& e);

    /** The scaled margin where the flag is set, else 0. */
    float getLeftMargin() const;
    float getRightMargin() const;

    /** Twice the scaled margin where the flag is set, else 0. */
    float getTopMargin() const;
    float getBottomMargin() const;

    /** The y of both connector strokes: the middle of the area below the title. */
    float getConnectorY() const;

    UIContainerDelegate* delegate = nullptr;
    std::vector<bool> connectors { false, false };
    bool needsPolling = false;
    ParameterBase* parameter = nullptr;
    bool inactive = false;
    bool feedbackEnabled = true;
    juce::Colour accentColour { 0xff00b8f8 };
    float titleHeight = 24.0f;
    bool showTitle = true;
    std::unique_ptr<juce::Label> titleLabel;
    std::string title;
    std::unique_ptr<IconPath> icon;
    juce::Path iconPathCache;
    bool leftMargin = true;
    bool rightMargin = true;
    bool topMargin = true;
    bool bottomMargin = true;
    bool dirty = false;

    /** The title strip's height before the first layout; the product editor lays out with it. */
    static constexpr float defaultTitleHeight = 24.0f;

private:
    /** Brings presses on nested children to `mouseDown` (the container's own presses reach it
        directly, and a listener on itself would deliver them twice).
    */
    struct ChildPressForwarder : juce::MouseListener
    {
        explicit ChildPressForwarder (UIContainer& c)
            : owner (c)
        {
        }
        void mouseDown (const juce::MouseEvent& e) override;
        UIContainer& owner;
    };

    ChildPressForwarder childPressForwarder { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UIContainer)
};

namespace EditorHelpers
{
/** The display name of a parameter ID: a blank before every upper-case letter but the first, then
    all upper case ("FilterCutoff" gives "FILTER CUTOFF").
*/
std::string parameterIdToDisplayName (const std::string& id);
} // namespace EditorHelpers
