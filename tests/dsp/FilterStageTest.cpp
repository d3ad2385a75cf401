#include "dsp/FilterStage.h"

#include "dsp/BlockHelpers.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr uint64_t callLength = 512;

/** A filter stage prepared the way the voice prepares it. */
struct PreparedStage
{
    explicit PreparedStage (double sampleRate, int64_t channels = 1)
    {
        stage.sampleRate = sampleRate;
        stage.channelCount = channels;
        stage.mainFilter->prepare (static_cast<int32_t> (channels), sampleRate);
        stage.smoother->prepare (static_cast<int32_t> (channels), sampleRate);
        stage.envelope->prepare (1, sampleRate);
    }

    /** Runs `calls` calls of constant cutoff notes and offset; returns the last call's cutoff buffer. */
    std::vector<float> run (float cutoffNotes, float offsetNotes, int calls, uint64_t channel = 0,
                            bool writeBack = false)
    {
        std::vector<float> notes (callLength);
        std::vector<float> audio (callLength, 0.0f);

        for (int call = 0; call < calls; ++call)
        {
            std::fill (notes.begin(), notes.end(), cutoffNotes);
            std::fill (stage.cutoffOffset.data, stage.cutoffOffset.data + callLength, offsetNotes);
            FilterStageParameters params;
            params.cutoffNotes = notes.data();
            params.writeBack = writeBack;
            stage.process (audio.data(), callLength, channel, params);
        }

        return notes;
    }

    FilterStage stage;
};

float hzOfNote (float note) { return 8.175799f * std::exp (0.057762265f * note); }
} // namespace

TEST (FilterStageTest, CutoffIsSmoothedLimitedAndConvertedToHz)
{
    // The smoother settles within a few thousand samples; after that the main filter designs with
    // the combined cutoff in Hz, held between note 22 and 0.97 × Nyquist.
    struct Case
    {
        double sampleRate;
        float cutoffNotes, offsetNotes, expectedHz;
    };
    const std::array<Case, 6> cases { {
        { 44100.0, 150.0f, 0.0f, 21388.5f },
        { 44100.0, 10.0f, 0.0f, hzOfNote (22.0f) },
        { 48000.0, 60.0f, 9.0f, 440.0f },
        { 88200.0, 69.0f, -12.0f, 220.0f },
        { 44100.0, 100.0f, 0.0f, hzOfNote (100.0f) },
        { 96000.0, 140.0f, 20.0f, 46560.0f },
    } };
    // The smoother's single-precision coefficients put its DC gain slightly off 1 (0.05 % at
    // 44.1 kHz, more at some higher rates), which shifts an unlimited cutoff by that fraction.
    constexpr float toleranceNotes = 0.06f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, notes " << c.cutoffNotes << " + " << c.offsetNotes);
        PreparedStage prepared (c.sampleRate);
        prepared.run (c.cutoffNotes, c.offsetNotes, 40);
        const float cutoffHz = prepared.stage.mainFilter->lastCutoff;
        EXPECT_NEAR (frequencyToNote (cutoffHz), frequencyToNote (c.expectedHz), toleranceNotes) << cutoffHz << " Hz";
    }
}

TEST (FilterStageTest, ARateChangedBetweenCallsMovesTheLimitAndTheStep)
{
    // The owner may prepare the same stage again at another rate: the next call limits the cutoff
    // to the new Nyquist and follows it in the new rate's steps.
    PreparedStage prepared (48000.0);
    prepared.run (150.0f, 0.0f, 40);
    EXPECT_NEAR (prepared.stage.mainFilter->lastCutoff, 23280.0f, 1.0f);
    EXPECT_EQ (prepared.stage.mainFilter->blockSize, 16u);

    for (const double rate : { 96000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        prepared.stage.sampleRate = rate;
        prepared.stage.mainFilter->prepare (1, rate);
        prepared.stage.smoother->prepare (1, rate);
        prepared.run (150.0f, 0.0f, 40);
        EXPECT_NEAR (prepared.stage.mainFilter->lastCutoff, static_cast<float> (rate * 0.5 * 0.97), 1.0f);
        EXPECT_EQ (prepared.stage.mainFilter->blockSize, FilterStage::cutoffStepSamples (rate));
    }
}

TEST (FilterStageTest, LastLaneOrWriteBackReturnsTheCombinedCutoff)
{
    PreparedStage prepared (44100.0, 2);

    auto lane0 = prepared.run (50.0f, 7.0f, 1, 0);
    EXPECT_EQ (lane0[0], 50.0f);

    auto lane0WriteBack = prepared.run (50.0f, 7.0f, 1, 0, true);
    EXPECT_EQ (lane0WriteBack[0], 57.0f);

    auto lane1 = prepared.run (50.0f, 7.0f, 1, 1);
    EXPECT_EQ (lane1[callLength - 1], 57.0f);
}

TEST (FilterStageTest, DisabledStageLeavesTheAudioAlone)
{
    PreparedStage prepared (48000.0);
    prepared.stage.enabled = false;
    std::vector<float> audio (callLength, 0.75f);
    std::vector<float> notes (callLength, 40.0f);
    FilterStageParameters params;
    params.cutoffNotes = notes.data();

    prepared.stage.process (audio.data(), callLength, 0, params);

    for (float s : audio)
        ASSERT_EQ (s, 0.75f);
}

TEST (FilterStageTest, ExtremeSettingsStayFinite)
{
    // Cutoff notes far outside the instrument's range and the resonance at both ends: the limits
    // keep the main filter designable.
    for (double sampleRate : { 44100.0, 96000.0 })
        for (float notes : { -2000.0f, 15.0f, 136.0f, 2000.0f })
            for (float resonanceDb : { -24.0f, 24.0f })
            {
                SCOPED_TRACE (testing::Message()
                              << sampleRate << " Hz, notes " << notes << ", " << resonanceDb << " dB");
                PreparedStage prepared (sampleRate);
                std::vector<float> resonance (callLength, resonanceDb);
                std::vector<float> cutoff (callLength);
                std::vector<float> audio (callLength);

                for (int call = 0; call < 20; ++call)
                {
                    std::fill (cutoff.begin(), cutoff.end(), notes);

                    for (size_t i = 0; i < callLength; ++i)
                        audio[i] = (i / 37) % 2 == 0 ? 1.0f : -1.0f;

                    FilterStageParameters params;
                    params.cutoffNotes = cutoff.data();
                    params.resonance = resonance.data();
                    prepared.stage.process (audio.data(), callLength, 0, params);

                    for (float s : audio)
                        ASSERT_TRUE (std::isfinite (s) && std::fabs (s) < 300.0f) << s;
                }
            }
}

TEST (FilterStageTest, ProcessAllocatesNothing)
{
    PreparedStage prepared (48000.0);
    std::vector<float> audio (maxBlockSamples, 0.5f);
    std::vector<float> notes (maxBlockSamples, 90.0f);
    FilterStageParameters params;
    params.cutoffNotes = notes.data();

    vantrel::test::AllocationCounter counter;
    prepared.stage.process (audio.data(), audio.size(), 0, params);
    EXPECT_EQ (counter.count(), 0u);
}
