/*
 * Builds named MIDI performances as lists of events at absolute sample positions, and a cursor
 * that slices such a list into host blocks. `makePerformance` turns times in seconds into rounded
 * positions, drops events at or past the end and stable-sorts the rest. `PerformanceCursor` keeps
 * a reference to the list and an index of the next event, so the list must outlive the cursor and
 * blocks must be asked for in rising order. Each `eventsFor` call overwrites the vector the
 * previous call returned.
 */
#include "tools/render/Performances.h"

#include <algorithm>
#include <cmath>

namespace vantrel::render
{

namespace
{
uint8_t clampedByte (long value, long low, long high) noexcept
{
    return static_cast<uint8_t> (std::clamp (value, low, high));
}
} // namespace

std::vector<PerformanceEvent> makePerformance (const std::string& name, double sampleRate, uint64_t totalSamples)
{
    std::vector<PerformanceEvent> events;
    const double seconds = static_cast<double> (totalSamples) / sampleRate;
    // Rounds seconds to samples (0.125 s at 48 kHz is 6000) and drops anything at or past
    // totalSamples, so a note-off that falls past the end is simply left out.
    const auto add = [&] (double t, uint8_t status, uint8_t data1, uint8_t data2, uint8_t numBytes = 3)
    {
        const auto position = static_cast<uint64_t> (std::llround (t * sampleRate));
        if (position < totalSamples)
            events.push_back ({ position, { status, data1, data2 }, numBytes });
    };
    // The velocity is clamped to 1 through 127 so that it stays a note-on, because a velocity of 0
    // is read as a note-off in MIDI.
    const auto noteOn = [&] (double t, int note, long velocity)
    { add (t, 0x90, static_cast<uint8_t> (note), clampedByte (velocity, 1, 127)); };
    const auto noteOff = [&] (double t, int note) { add (t, 0x80, static_cast<uint8_t> (note), 0); };

    if (name == "held")
    {
        noteOn (0.0, 60, 100);
    }
    else if (name == "dense")
    {
        // As a pressure-sensitive keyboard sends them: both controllers move every millisecond.
        noteOn (0.0, 60, 100);
        constexpr double controlStep = 0.001;
        constexpr double twoPi = 6.283185307179586;
        // An integer counter sets each time as i × step, so the times do not drift the way a
        // repeatedly summed step would.
        for (int i = 0; i * controlStep < seconds; ++i)
        {
            const double t = i * controlStep;
            // The 14-bit bend is centred on 8192, and a quarter of the range is ±2048, so it runs
            // from 6144 to 10240.
            const long bend = std::clamp (8192L + std::lround (0.25 * std::sin (twoPi * 0.5 * t) * 8192.0), 0L, 16383L);
            // The low 7 bits go first and the high 7 bits second, as pitch-bend messages carry
            // them.
            add (t, 0xE0, static_cast<uint8_t> (bend & 0x7F), static_cast<uint8_t> (bend >> 7));
            const double phase = std::fmod (t, 2.0);
            // A triangle over a 2 s phase: it rises from 0 to 127 in the first second and falls
            // back in the next. At t = 1.5 it gives lround(63.5) = 64. The message is two bytes
            // long, so its third byte is ignored.
            add (t, 0xD0, clampedByte (std::lround (127.0 * (phase <= 1.0 ? phase : 2.0 - phase)), 0, 127), 0, 2);
        }
    }
    else if (name == "arp")
    {
        const int chord[] = { 48, 52, 55, 59 };
        const int accent[] = { 112, 64, 88, 72 };
        const double step = 0.125;
        for (int i = 0; i * step < seconds; ++i)
        {
            // k cycles through 0 to 13, and index climbs 0 to 8 and then comes back down 7 to 1.
            // index / 4 picks the octave and index % 4 the chord tone. For example, k = 5 gives 52
            // + 12 = 64, and k = 8 gives 48 + 24 = 72.
            const int k = i % 14;
            const int index = k < 8 ? k : 14 - k;
            const int note = chord[index % 4] + 12 * (index / 4);
            // The accent pattern is lowered by 0, 6 or 12 in turns of 16 steps. For example, i =
            // 17 gives 64 − 6 = 58.
            noteOn (i * step, note, accent[i % 4] - 6 * ((i / 16) % 3));
            // The note ends 75 % of the way through its step.
            noteOff ((i + 0.75) * step, note);
        }
    }
    else if (name == "legato")
    {
        const int line[] = { 60, 62, 63, 67, 65, 63, 62, 58, 55, 58, 60, 63 };
        // A new note starts every half second, with velocities cycling from 90 to 106.
        for (int i = 0; i * 0.5 < seconds; ++i)
        {
            const int note = line[i % 12];
            noteOn (i * 0.5, note, 90 + 4 * (i % 5));
            // Each note ends 60 ms after the next one starts, so consecutive notes overlap.
            noteOff ((i + 1) * 0.5 + 0.06, note);
        }

        constexpr double controlStep = 0.005;
        constexpr double twoPi = 6.283185307179586;
        for (int i = 0; i * controlStep < seconds; ++i)
        {
            const double t = i * controlStep;
            // ramp runs from 0 to 2 over each 8 s, so the triangle below rises for 4 s and falls
            // for 4 s. At t = 6, ramp is 1.5, which folds to 0.5 and gives 64.
            const double ramp = std::fmod (t, 8.0) / 4.0;
            // Half the range is ±4096 around the centre, giving 4096 to 12288.
            const long bend = std::clamp (8192L + std::lround (0.5 * std::sin (twoPi * 0.25 * t) * 8192.0), 0L, 16383L);
            add (t, 0xE0, static_cast<uint8_t> (bend & 0x7F), static_cast<uint8_t> (bend >> 7));
            add (t, 0xB0, 1, clampedByte (std::lround (127.0 * (ramp <= 1.0 ? ramp : 2.0 - ramp)), 0, 127));
        }
    }

    // A stable sort keeps events at equal positions in the order they were added.
    std::stable_sort (events.begin(), events.end(),
                      [] (const PerformanceEvent& a, const PerformanceEvent& b) { return a.position < b.position; });
    return events;
}

PerformanceCursor::PerformanceCursor (const std::vector<PerformanceEvent>& performance)
    : events (performance)
{
    // Reserved so that typical blocks do not reallocate; a block with more events still grows the
    // vector.
    block.reserve (256);
}

const std::vector<TimedMidiMessage>& PerformanceCursor::eventsFor (uint64_t start, uint64_t numSamples)
{
    block.clear();
    // Takes every pending event before the block's end. That includes earlier events not yet
    // handed out, because the list is assumed sorted.
    while (next < events.size() && events[next].position < start + numSamples)
    {
        const auto& event = events[next++];
        TimedMidiMessage message;
        message.bytes = event.bytes;
        message.numBytes = event.numBytes;
        // Positions are made relative to the block. For example, with start 1000 an event at 1033
        // becomes 33, and a pending event at 990 becomes 0.
        message.position = event.position >= start ? event.position - start : 0;
        block.push_back (message);
    }
    return block;
}

} // namespace vantrel::render
