/*
 * Stacks one waveform per channel in equal rows and lays the read heads and cursor view over the
 * whole area. The cursor view sends its events to the delegate passed in.
 */
#include "ui/widgets/SampleWindow.h"

#include <algorithm>

SampleWindow::SampleWindow (SampleControlViewDelegate* delegate)
    : readHeads (std::make_unique<SampleReadHeadsView>())
    , cursorView (std::make_unique<SampleControlView> (delegate))
{
    for (uint64_t i = 0; i < waveformCount; ++i)
        waveforms.push_back (std::make_unique<SampleWaveform>());

    for (auto& waveform : waveforms)
        addAndMakeVisible (*waveform);

    addAndMakeVisible (*readHeads);
    addAndMakeVisible (*cursorView);
    setInterceptsMouseClicks (false, true);
}

SampleWindow::~SampleWindow() = default;

uint64_t SampleWindow::getShownCount() const noexcept { return std::min<uint64_t> (visibleCount, waveforms.size()); }

void SampleWindow::resized()
{
    const auto shown = getShownCount();

    if (shown > 0)
    {
        // Example: a height of 300 with two waveforms shown gives rows of 150 at y 0 and 150.
        const auto rowHeight = static_cast<float> (getHeight()) / static_cast<float> (shown);

        for (uint64_t i = 0; i < shown; ++i)
        {
            const juce::Rectangle<int> bounds (0, static_cast<int> (static_cast<float> (i) * rowHeight),
                                               std::max (getWidth(), 0), std::max (static_cast<int> (rowHeight), 0));

            // Bounds are set only when they change, so unchanged rows do not receive needless
            // resizes.
            if (waveforms[i]->getBounds() != bounds)
                waveforms[i]->setBounds (bounds);
        }
    }

    // Overlays cover the full area, including rows left unused when fewer waveforms are shown.
    readHeads->setBounds (getLocalBounds());
    cursorView->setBounds (getLocalBounds());
}
