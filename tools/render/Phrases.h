#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace vantrel::render
{

/** One MIDI message at a time in seconds. */
struct TimedEvent
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

/** The built-in phrases of the renderer, which the factory sound audit plays too: notes (note
    number, velocity, start and length in seconds) and controller moves, in time order. "note" is
    a held C4, "chord" a held C major triad, "melody" a legato line with returns and glides and
    then a low note under a pitch bend and a mod-wheel swell to the top. An unknown name gives none.
*/
inline std::vector<TimedEvent> makePhrase (const juce::String& name)
{
    std::vector<TimedEvent> events;
    const auto note = [&events] (int number, int velocity, double start, double length)
    {
        events.push_back ({ start, juce::MidiMessage::noteOn (1, number, static_cast<juce::uint8> (velocity)) });
        events.push_back ({ start + length, juce::MidiMessage::noteOff (1, number) });
    };

    if (name == "note")
    {
        note (60, 100, 0.0, 2.0);
    }
    else if (name == "chord")
    {
        note (60, 100, 0.0, 3.0);
        note (64, 90, 0.0, 3.0);
        note (67, 80, 0.0, 3.0);
    }
    else if (name == "melody")
    {
        // Overlapping notes (legato returns and glides), a bend and a mod-wheel swell.
        const int numbers[] = { 60, 62, 64, 67, 65, 64, 62, 60 };
        for (int i = 0; i < 8; ++i)
            note (numbers[i], 70 + 7 * i, 0.25 * i, 0.3);

        for (int step = 0; step <= 16; ++step)
        {
            const double t = 2.0 + step * 0.05;
            events.push_back ({ t, juce::MidiMessage::pitchWheel (1, 8192 + step * 256 - (step == 16 ? 1 : 0)) });
            events.push_back ({ t, juce::MidiMessage::controllerEvent (1, 1, step * 127 / 16) });
        }
        note (48, 110, 2.0, 1.5);
        events.push_back ({ 3.6, juce::MidiMessage::pitchWheel (1, 8192) });
        events.push_back ({ 3.6, juce::MidiMessage::controllerEvent (1, 1, 0) });
    }
    else
    {
        return {};
    }

    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedEvent& a, const TimedEvent& b) { return a.seconds < b.seconds; });
    return events;
}

} // namespace vantrel::render
