/*
 * Builds the order an arpeggiator plays its steps in, into an index buffer sized once at
 * construction. `build` clears the count, lets `reorder` append indices through `play` for the
 * chosen algorithm, then reverses the filled part and appends a there-and-back tail as the option
 * bits ask. `play` is the only append point: when the buffer is full it sets `cut` and refuses,
 * which stops the open-ended loops. `build` returns false when that happened.
 */
#include "dsp/ArpStepOrder.h"

#include <algorithm>
#include <cassert>

namespace QuorinDSP
{

ArpStepOrder::ArpStepOrder (std::size_t maxIndices)
    : indices (maxIndices, 0)
{
}

ArpAlgorithm ArpStepOrder::toAlgorithm (int32_t algorithmNumber) noexcept
{
    // Maps any stored number onto a declared enumerator: 25 gives ShuffleOnce, −3 gives
    // PlayedOrder.
    return static_cast<ArpAlgorithm> (std::clamp (algorithmNumber, 0, lastArpAlgorithm));
}

bool ArpStepOrder::play (int32_t index) noexcept
{
    // The buffer never grows past its constructor size; the refusal is remembered for `build` to
    // report.
    if (count == indices.size())
    {
        cut = true;
        return false;
    }

    indices[count++] = index;
    return true;
}

void ArpStepOrder::playInOrder (int32_t numSteps) noexcept
{
    for (int32_t i = 0; i < numSteps; ++i)
        play (i);
}

void ArpStepOrder::playWithOffsets (int32_t first, const int32_t* offsets, int32_t numOffsets,
                                    int32_t numSteps) noexcept
{
    // Walks from `first` by the offsets in turn until the index leaves 0 … numSteps − 1 or the
    // buffer is full. Ternarium with n = 5 gives 0 1 4 3 2 4 1 2 and then stops at 5.
    for (int32_t i = first, k = 0; i >= 0 && i < numSteps; i += offsets[k], k = (k + 1) % numOffsets)
        if (! play (i))
            return;
}

bool ArpStepOrder::build (ArpAlgorithm algorithm, int32_t parameter, int32_t numSteps, int32_t optionBits) noexcept
{
    count = 0;
    cut = false;

    // Clamping to the capacity keeps every index within storage, and a negative count gives an
    // empty order; the INT32_MAX bound keeps the cast exact.
    const auto n = std::clamp (numSteps, 0, static_cast<int32_t> (std::min<std::size_t> (indices.size(), INT32_MAX)));

    if (n == 0)
        return true;

    reorder (algorithm, std::max (parameter, 0), n);

    if ((optionBits & ArpOption::Reverse) != 0)
        std::reverse (indices.begin(), indices.begin() + static_cast<std::ptrdiff_t> (count));

    if ((optionBits & ArpOption::ThereAndBack) != 0 && count > 1)
    {
        const auto forward = static_cast<int32_t> (count);
        const bool repeatEnds = (optionBits & ArpOption::RepeatEnds) != 0;
        // Forward 0 1 2 3 gains 2 1 without RepeatEnds, or 3 2 1 0 with it. The loop reads only
        // the forward part while it appends.
        const int32_t from = repeatEnds ? forward - 1 : forward - 2;
        const int32_t to = repeatEnds ? 0 : 1;

        for (int32_t j = from; j >= to; --j)
            if (! play (indices[static_cast<std::size_t> (j)]))
                break;
    }

    // False if any `play` refused, in the algorithm or in the tail.
    return ! cut;
}

void ArpStepOrder::reorder (ArpAlgorithm algorithm, int32_t p, int32_t n) noexcept
{
    switch (algorithm)
    {
        case ArpAlgorithm::PlayedOrder:
        case ArpAlgorithm::Ascending:
        case ArpAlgorithm::RandomStep:
        case ArpAlgorithm::ShuffleEachPass:
        case ArpAlgorithm::ShuffleOnce:
            playInOrder (n);
            return;

        case ArpAlgorithm::Converge:
            // Alternates the lowest and highest remaining steps: n = 5 gives 0 4 1 3 2.
            for (int32_t low = 0, high = n - 1; low <= high;)
            {
                play (low++);
                if (low <= high)
                    play (high--);
            }
            return;

        case ArpAlgorithm::Walk:
        {
            static constexpr int32_t offsets[] = { 2, -1 };
            // Steps of +2 and −1, stopping once the top step is played: n = 5 gives 0 2 1 3 2 4.
            for (int32_t i = 0, k = 0; i < n; i += offsets[k], k = 1 - k)
                if (! play (i) || i == n - 1)
                    return;
            return;
        }

        case ArpAlgorithm::Climb:
            // Three-note runs, each starting one higher: n = 4 gives 0 1 2 1 2 3.
            for (int32_t s = 0;; ++s)
                for (int32_t i = s; i < s + 3; ++i)
                    if (! play (i) || i == n - 1)
                        return;

        case ArpAlgorithm::Pinky:
            if (n < 2)
                return playInOrder (n);

            for (int32_t i = 0; i < n - 1; ++i)
            {
                play (i);
                play (n - 1);
            }
            return;

        case ArpAlgorithm::Thumb:
            if (n < 2)
                return playInOrder (n);

            for (int32_t i = 1; i < n; ++i)
            {
                play (0);
                play (i);
            }
            return;

        case ArpAlgorithm::Trance:
            if (n <= p)
                return playInOrder (n);

            // The lower p steps, then the next higher step: p = 2, n = 5 gives 0 1 2 0 1 3 0 1 4.
            // With p = 0 this is plain ascending order.
            for (int32_t l = 0, k = p; k < n; l = (l + 1) % (p + 1))
            {
                if (! play (l == p ? k++ : l))
                    return;
            }
            return;

        case ArpAlgorithm::TranceUp:
            // With a parameter below 2 the figure never climbs; the capacity ends it.
            if (n <= p)
                return playInOrder (n);

            for (int32_t l = 0, k = p; k < n; l = (l + 1) % (p + 1))
            {
                // Step 0 moves k down by one so that each figure climbs one step: p = 2, n = 5
                // gives 0 1 2 0 2 3 0 3 4.
                const bool played = (l == 0) ? play (0) : play (k);
                k += (l == 0) ? -1 : 1;
                if (! played)
                    return;
            }
            return;

        case ArpAlgorithm::RisingTurn:
            for (int32_t b = 2;; ++b)
            {
                // Indices above the top are held at n − 1, so n = 4 plays just 2 3 1 0.
                const int32_t figure[] = { b, b + 1, b - 1, b - 2 };
                bool reachedTop = false;

                for (const auto i : figure)
                {
                    const auto index = std::min (i, n - 1);
                    reachedTop = reachedTop || index == n - 1;
                    if (! play (index))
                        return;
                }

                if (reachedTop)
                    return;
            }

        case ArpAlgorithm::Leapfrog:
        {
            static constexpr int32_t opening[] = { 0, 1, 0, 1 };
            static constexpr int32_t offsets[] = { -2, 3 };
            const auto openingLength = std::min (4, n);

            for (int32_t i = 0; i < openingLength; ++i)
                play (opening[i]);

            // Continues from index openingLength − 1 with −2 and +3: n = 6 gives 0 1 0 1 3 1 4 2 5
            // 3.
            playWithOffsets (openingLength - 1, offsets, 2, n);
            return;
        }

        case ArpAlgorithm::Continue:
            // +2, +2, −3: n = 6 gives 0 2 4 1 3 5.
            for (int32_t i = 0, c = 0; i >= 0 && i < n; c = (c + 1) % 3)
            {
                if (! play (i) || i == n - 1)
                    return;
                i += (c < 2) ? 2 : -3;
            }
            return;

        case ArpAlgorithm::WalkPedal:
        {
            if (n < 2)
                return playInOrder (n);

            const auto pedal = n - 1;
            static constexpr int32_t offsets[] = { 2, -1 };

            // A walk over the steps below the top, each followed by the top: n = 4 gives 0 3 2 3 1
            // 3.
            for (int32_t j = 0, k = 0; j <= pedal - 1; j += offsets[k], k = 1 - k)
                if (! play (j) || ! play (pedal))
                    return;
            return;
        }

        case ArpAlgorithm::Gratitude:
        {
            if (n < 2)
                return playInOrder (n);

            static constexpr int32_t offsets[] = { 2, 1, -3, 1, -2, 2 };
            playWithOffsets (1, offsets, 6, n);
            return;
        }

        case ArpAlgorithm::Ternarium:
        {
            static constexpr int32_t offsets[] = { 1, 3, -1, -1, 2, -3 };
            playWithOffsets (0, offsets, 6, n);
            return;
        }
    }

    // Reached only for a value outside the declared enumerators, which `toAlgorithm` never
    // returns.
    assert (false && "unhandled arpeggiator algorithm");
}

} // namespace QuorinDSP
