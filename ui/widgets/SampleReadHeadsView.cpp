/*
 * Draws a vertical line per read head and a dot per voice and channel, each from plain lists the
 * owner fills. Dots are placed in one horizontal band per channel.
 */
#include "ui/widgets/SampleReadHeadsView.h"

#include "ui/framework/UIMetrics.h"

// Clicks pass through this overlay to what lies beneath.
SampleReadHeadsView::SampleReadHeadsView() { setInterceptsMouseClicks (false, true); }

SampleReadHeadsView::~SampleReadHeadsView() = default;

void SampleReadHeadsView::resized() { repaint(); }

void SampleReadHeadsView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto line = getScaledLineThickness();
    const juce::Colour white (0xffffffff);

    for (const auto& head : heads)
    {
        g.setColour (white.withAlpha (head.alpha));
        g.drawLine (width * head.position, 0.0f, width * head.position, height, line * 1.5f);
    }

    // The early return also keeps a zero channel count from dividing below.
    if (dots.empty() || channelCount == 0)
        return;

    const auto size = line * 10.0f;
    // The division is in integers, so a height of 201 over 2 channels gives bands of 100.
    const auto band = static_cast<float> (static_cast<uint64_t> (getHeight()) / channelCount);

    for (const auto& dot : dots)
    {
        // Band centre plus 0.4 band per unit of value, so positive values sit lower: height 200,
        // channel 1, value 0.5 gives y 170.
        const auto y = (static_cast<float> (dot.channel) + 0.5f) * band + dot.value * band * 0.4f;
        g.setColour (white.withAlpha (dot.alpha));
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre ({ width * dot.position, y }));
    }
}
