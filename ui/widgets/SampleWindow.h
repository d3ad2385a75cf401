#pragma once

#include "ui/framework/UIView.h"
#include "ui/widgets/SampleControlView.h"
#include "ui/widgets/SampleReadHeadsView.h"
#include "ui/widgets/SampleWaveform.h"

#include <cstdint>
#include <memory>
#include <vector>

class SampleControlViewDelegate;

/** The zoomable content of the sample view: one waveform per channel stacked from the top, the
    read heads over them and the cursors on top. Clicks pass through everything but the cursors to
    the view behind. The owner sets how many waveforms show (`visibleCount`) and asks for the
    layout with `layoutDirty`.
*/
class SampleWindow : public UIView
{
public:
    explicit SampleWindow (SampleControlViewDelegate* delegate);
    ~SampleWindow() override;

    void resized() override;

    /** How many waveforms are laid out: `visibleCount`, never more than there are. */
    uint64_t getShownCount() const noexcept;

    uint64_t waveformCount = 2;
    uint64_t visibleCount = 2;
    std::vector<std::unique_ptr<SampleWaveform>> waveforms;
    std::unique_ptr<SampleReadHeadsView> readHeads;
    std::unique_ptr<SampleControlView> cursorView;
    bool layoutDirty = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleWindow)
};
