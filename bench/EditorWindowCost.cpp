// What the open editor costs while it only shows: the product's editor in a real desktop window
// (it needs a display), the processor played in real time by an audio thread of its own, and the
// CPU time of everything but that audio thread measured over a span: first with no note (nothing
// moves), then with a held note and the LFO sweeping the cutoff (meters and the filter display
// move). Also the resident memory with the editor open. Prints one FIGURE line per figure.
// Usage: vantrel_editor_window_cost [seconds per phase, default 20]

#include "bench/BenchHome.h"
#include "plugin/OrlanProcessor.h"
#include "support/BlockThread.h"
#include "support/MessageLoop.h"
#include "ui/product/OrlanEditor.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 256;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

double residentMiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;

    return 0.0;
}

/** An audio device's thread: one block per block length of real time, its own CPU time kept. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p)
        : processor (p)
        , thread ([this] (int) { playBlock(); })
    {
    }

    void holdNote (int note) { pendingNote = note; }
    double cpuSeconds() const { return cpu.load(); }

private:
    void playBlock()
    {
        juce::MidiBuffer midi;

        if (const auto note = pendingNote.exchange (-1); note >= 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);

        buffer.clear();
        processor.processBlock (buffer, midi);
        cpu = threadCpuSeconds();
        next += period;
        std::this_thread::sleep_until (next);
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, blockLength };
    const std::chrono::microseconds period { static_cast<int> (1e6 * blockLength / sampleRate) };
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    std::atomic<int> pendingNote { -1 };
    std::atomic<double> cpu { 0.0 };
    testsupport::BlockThread thread; // last: starts once the members above exist, stops before they go
};

/** Sets a host parameter to the first value whose text contains `text`. */
bool setToText (juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& text)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return false;

    const auto steps = juce::jmax (2, parameter->getNumSteps());

    for (int i = 0; i < steps; ++i)
    {
        const auto value = static_cast<float> (i) / static_cast<float> (steps - 1);

        if (parameter->getText (value, 64).containsIgnoreCase (text))
        {
            parameter->setValueNotifyingHost (value);
            return true;
        }
    }

    return false;
}

void setPlain (juce::AudioProcessorValueTreeState& state, const char* id, float value)
{
    if (auto* parameter = state.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Runs the message loop as an application does, asleep between messages (the editor's timer
    posts one every tick), for `ms` milliseconds.
*/
void runMessageLoopFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);

    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** The CPU share of one core used by all but the audio thread over `seconds`, in percent. */
double measure (AudioThread& audio, double seconds)
{
    const auto process0 = processCpuSeconds();
    const auto audio0 = audio.cpuSeconds();
    runMessageLoopFor (static_cast<int> (seconds * 1000.0));
    const auto process1 = processCpuSeconds();
    const auto audio1 = audio.cpuSeconds();
    return 100.0 * ((process1 - process0) - (audio1 - audio0)) / seconds;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;

    BenchHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrlanProcessor processor;
    processor.prepareToPlay (sampleRate, blockLength);
    auto& state = processor.valueTreeState;

    // Nothing sounds and nothing moves by itself: no LFO on anything.
    setPlain (state, "LfoAmount1", 0.0f);
    setPlain (state, "LfoAmount2", 0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (new OrlanEditor (processor));
    editor->addToDesktop (0);
    editor->setVisible (true);

    if (! testsupport::runMessageLoopUntil ([&] { return editor->isShowing(); }, 5000))
    {
        std::cerr << "the editor's window did not show (no display?)\n";
        return 1;
    }

    AudioThread audio (processor);
    runMessageLoopFor (2000);

    std::printf ("FIGURE editor_idle_cpu_percent=%.2f over=%.0fs size=%dx%d\n", measure (audio, seconds), seconds,
                 editor->getWidth(), editor->getHeight());
    std::printf ("FIGURE resident_mib_editor_open=%.1f\n", residentMiB());

    // A held note with the LFO sweeping the cutoff: the meters and the filter display move.
    const auto lfoOnCutoff = setToText (state, "LfoDestination1", "Cutoff");
    setPlain (state, "LfoAmount1", 100.0f);
    setPlain (state, "LfoFreeRate", 2.0f);
    setToText (state, "LfoSyncMode", "Free");
    audio.holdNote (57);
    runMessageLoopFor (1000);

    std::printf ("FIGURE editor_moving_cpu_percent=%.2f over=%.0fs lfo_on_cutoff=%d\n", measure (audio, seconds),
                 seconds, lfoOnCutoff ? 1 : 0);
    std::fflush (stdout);

    editor->removeFromDesktop();
    editor.reset();
    return 0;
}
