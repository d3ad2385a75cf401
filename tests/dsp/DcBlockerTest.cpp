#include "dsp/DcBlocker.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

TEST (DcBlockerTest, RemovesAConstantAndPassesTheLowestNotesAtEveryRate)
{
    // A constant under a 100 Hz tone. At the high rates the poles sit so close to z = 1 that
    // single-precision coefficients put them on or outside the unit circle (the 5 Hz filter ran
    // away at 176.4 kHz, the 10 Hz one at 352.8 kHz).
    constexpr std::array<double, 10> rates { 22050.0, 32000.0,  44100.0,  48000.0,  88200.0,
                                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    constexpr double toneHz = 100.0;
    constexpr float toneAmplitude = 0.3f;

    for (const double cutoff : { 5.0, 10.0 })
    {
        for (const double rate : rates)
        {
            SCOPED_TRACE (testing::Message() << cutoff << " Hz at " << rate << " Hz");
            QuorinDSP::DcBlocker blocker (cutoff);
            blocker.prepare (2, rate);
            const auto seconds = static_cast<size_t> (rate);
            std::vector<float> x (3 * seconds);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = 0.5f + toneAmplitude *
                                  static_cast<float> (std::sin (2.0 * M_PI * toneHz * static_cast<double> (i) / rate));

            // In blocks, on the second lane, as a voice drives it.
            for (size_t start = 0; start < x.size(); start += 512)
                blocker.process (x.data() + start, std::min<size_t> (512, x.size() - start), 1);

            double mean = 0.0;
            float peak = 0.0f;
            for (size_t i = 2 * seconds; i < x.size(); ++i)
            {
                mean += x[i];
                peak = std::max (peak, std::abs (x[i]));
            }
            mean /= static_cast<double> (seconds);

            EXPECT_NEAR (mean, 0.0, 1.0e-4);
            EXPECT_NEAR (peak, toneAmplitude, 0.01f * toneAmplitude);
        }
    }
}

} // namespace
