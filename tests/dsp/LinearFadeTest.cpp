/*
 * Tests LinearFade by driving a fresh fade through a table of call sequences (start, advance,
 * turnBack, end). Each case then checks the share at the next five samples, which side holds more
 * and whether the fade runs. A second test advances over uneven blocks and checks that each
 * sample's share is exactly the count of samples done divided by the length.
 */
#include "dsp/LinearFade.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

using QuorinDSP::LinearFade;

TEST (LinearFadeTest, SharesFollowStartsWaitsAndTurns)
{
    struct Case
    {
        const char* name;
        void (*drive) (LinearFade&);
        // Index k is the share read k samples after the driven state, without advancing the fade.
        std::array<float, 5> shares; // shareAfter (0 … 4)
        bool oldHoldsMore;
    };
    const std::array<Case, 8> cases { {
        { "rises by a quarter a sample",
          [] (LinearFade& f) { f.start (4); },
          { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f },
          true },
        { "goes on where the blocks before left it",
          [] (LinearFade& f)
          {
              // Two advances of one sample on a length of 4 leave the share at 2/4 = 0.5 when read
              // at 0 samples. It reaches 1 two samples later and stays there.
              f.start (4);
              f.advance (1);
              f.advance (1);
          },
          { 0.5f, 0.75f, 1.0f, 1.0f, 1.0f },
          false },
        { "waits at 0 before it rises",
          [] (LinearFade& f) { f.start (4, 2); },
          { 0.0f, 0.0f, 0.0f, 0.25f, 0.5f },
          true },
        { "turned back, leaves from where it stands",
          [] (LinearFade& f)
          {
              f.start (4);
              f.advance (1);
              // Turned back a quarter of the way in, the table expects 1 − 0.25 = 0.75 at once and
              // 1 one sample later, with the old side no longer holding more.
              f.turnBack (4);
          },
          { 0.75f, 1.0f, 1.0f, 1.0f, 1.0f },
          false },
        { "turned back twice, is where it stood",
          [] (LinearFade& f)
          {
              f.start (4);
              f.advance (1);
              f.turnBack (4);
              // A second turn restores the share the fade stood at after one sample, 0.25, rising
              // by a quarter a sample again.
              f.turnBack (4);
          },
          { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f },
          true },
        { "turned back while it waits, ends",
          [] (LinearFade& f)
          {
              f.start (4, 2);
              f.advance (1);
              // A turn during the two-sample wait gives a full share at every read and leaves the
              // fade not running.
              f.turnBack (4);
          },
          { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
          false },
        { "of no length, never runs", [] (LinearFade& f) { f.start (0); }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, false },
        { "ended, holds the new one",
          [] (LinearFade& f)
          {
              f.start (4);
              f.end();
          },
          { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
          false },
    } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinearFade fade;
        c.drive (fade);
        for (uint64_t k = 0; k < c.shares.size(); ++k)
            EXPECT_EQ (fade.shareAfter (k), c.shares[k]) << "after " << k << " samples";
        EXPECT_EQ (fade.oldHoldsMore(), c.oldHoldsMore);
        // Ties the running state to the first column: a fade runs exactly when its share now is
        // below 1.
        EXPECT_EQ (fade.isRunning(), c.shares[0] < 1.0f);
    }
}

TEST (LinearFadeTest, EverySampleIsTheQuotientOfSamplesDoneWhateverTheBlocks)
{
    // Counted, not summed: an accumulated step (1/441 added 441 times) drifts off the quotient by
    // rounding, and would end on a sample the blocks decide.
    constexpr uint64_t length = 441;
    // These block sizes sum to 441, the fade's length. The last advance therefore ends the fade on
    // the block boundary.
    const std::vector<uint64_t> blocks { 1, 33, 64, 7, 200, 136 };
    LinearFade fade;
    fade.start (length);
    uint64_t done = 0;
    for (const uint64_t block : blocks)
    {
        for (uint64_t i = 0; i < block; ++i)
        {
            // shareAfter counts from the samples already advanced, so the expected count is
            // absolute. For example, after the first three blocks done is 98, and i = 0 expects
            // 99/441.
            const uint64_t k = std::min (done + i + 1, length);
            ASSERT_EQ (fade.shareAfter (i + 1), static_cast<float> (k) / static_cast<float> (length))
                << "sample " << done + i;
        }
        fade.advance (block);
        done += block;
        // The fade must keep running until all 441 samples have been advanced, and stop then.
        EXPECT_EQ (fade.isRunning(), done < length) << "after " << done << " samples";
    }
}
