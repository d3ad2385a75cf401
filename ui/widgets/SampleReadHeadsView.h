#pragma once

#include "ui/framework/UIView.h"

#include <cstdint>
#include <vector>

/** The sample view's playback positions: a white line per read head and a white dot per voice and
    channel at its current sample value, each at its own opacity. The owner fills both lists.
*/
class SampleReadHeadsView : public UIView
{
public:
    struct ReadHead
    {
        float position; // 0 … 1 of the width
        float alpha;
    };

    struct ReadHeadDot
    {
        int channel;
        float position; // 0 … 1 of the width
        float value;    // −1 … 1
        float alpha;
    };

    SampleReadHeadsView();
    ~SampleReadHeadsView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    uint64_t channelCount = 2;
    std::vector<ReadHead> heads;
    std::vector<ReadHeadDot> dots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleReadHeadsView)
};
