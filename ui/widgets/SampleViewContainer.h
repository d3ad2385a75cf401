#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/framework/UIContainer.h"
#include "ui/widgets/SampleControlViewDelegate.h"
#include "ui/widgets/SampleView.h"

#include <array>
#include <memory>
#include <vector>

class ParameterBase;
class ParameterUI;

/** A sample display bound to eight parameters, in this order: reverse switch, gain in dB, the
    first, second and third cursor (percent of the sample), region mode (0 sloped, 1 flat, 2 none),
    region switch and region slope (percent). Dragging a cursor writes its parameter; parameter
    changes (from any thread) are recorded and shown at the editor's next tick. The file chooser is
    ready for an owner's "open" action; nothing here launches it.
*/
class SampleViewContainer : public UIContainer, public SampleControlViewDelegate
{
public:
    static constexpr size_t settingCount = 8;

    /** Throws std::out_of_range, building nothing, with fewer than eight linked parameters. */
    SampleViewContainer (ParameterUI* display, const std::vector<ParameterBase*>& linked, std::string titleText);
    ~SampleViewContainer() override;

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void refreshFromParameter() override;
    void resized() override;

    void firstCursorMoved (float position) override;
    void secondCursorMoved (float position) override;
    void thirdCursorMoved (float position) override;
    void cursorDragStarted (int index) override;
    void cursorDragEnded (int index) override;

    /** Shows or hides the region and cursor 2 from the region mode and switch. */
    void updateRegion();

    /** A linked parameter's value in the units its setting is applied in. */
    static float convertSetting (size_t index, float value);

    std::unique_ptr<SampleView> sampleView;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::array<ParameterBase*, settingCount> settingParameters {};
    int regionMode = 0;
    int regionEnabled = 0;
    float regionSlope = 0.0f;
    /** One per linked parameter: the latest value, converted at the next refresh. */
    std::array<ParameterValueBinding, settingCount> bindings;

private:
    void applySetting (size_t index, float value);
    void moveCursor (int index, float position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleViewContainer)
};
