// Offline renderer: plays a standard MIDI file or a built-in phrase through the instrument and
// writes a WAV file. Run without arguments for the usage text.

#include "engine/OrlanDSPKernel.h"
#include "plugin/HostState.h"
#include "tools/render/KernelRenderer.h"
#include "tools/render/Phrases.h"
#include "tools/render/ProcessorRenderer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

/** The file's bytes, or nothing when it cannot be opened or holds more than a state can: a state
    longer than the processor reads is never read whole.
*/
std::optional<juce::MemoryBlock> readStateFile (const juce::File& file)
{
    // Reads at most one byte more than a state may hold, so an oversized file is caught without
    // reading it whole: with a limit of N bytes, a file of N + 5 bytes yields N + 1 bytes, which
    // exceeds N and gives nothing.
    juce::FileInputStream in (file);
    juce::MemoryBlock state;

    if (! in.openedOk() ||
        in.readIntoMemoryBlock (state, (ssize_t) HostState::maxStateBytes + 1) > HostState::maxStateBytes)
        return std::nullopt;

    return state;
}

using vantrel::render::makePhrase;
using vantrel::render::Renderer;
using vantrel::render::TimedEvent;
using vantrel::render::TimedMidiMessage;

// Printed after every argument error and after an unknown phrase or mode; each option except
// --playing takes exactly one value after it.
constexpr const char* usage =
    R"(Usage: vantrel_render --out FILE.wav [options]
  --midi FILE.mid        standard MIDI file to play (all tracks merged)
  --phrase NAME          built-in phrase instead: melody (default), note, chord
  --mode kernel          what renders: the DSP kernel alone, driven as the processor drives it
  --mode processor       or the whole plug-in processor, as a host creates it (start-up preset)
  --preset NAME          processor mode: a factory or user preset by name
  --state FILE           processor mode: a plug-in state as a host saved it
  --save-state FILE      processor mode: writes the state to render (after --preset, --state, --set)
  --rate HZ              sample rate (default 48000)
  --block N              host block size in samples (default 512)
  --duration SECONDS     length of the render (default: the MIDI's length plus 2 s)
  --channels 1|2         output channels (default 2)
  --bits 16|24|32        WAV sample format; 32 is float (default 32)
  --bpm BPM              host tempo (default: the MIDI file's first tempo, else 120)
  --playing              the host transport plays (host-locked arpeggiator and LFO)
  --set ID=VALUE         sets a host parameter by its ID in user units, e.g. --set FilterCutoff=800
)";

// The command line as parsed; the defaults match the usage text, and an empty string means the
// option was not given.
struct Options
{
    juce::String outFile;
    juce::String midiFile;
    juce::String phrase = "melody";
    juce::String mode = "kernel";
    juce::String preset;
    juce::String stateFile;
    juce::String saveStateFile;
    double sampleRate = 48000.0;
    int64_t blockSize = 512;
    std::optional<double> durationSeconds;
    int channels = 2;
    int bits = 32;
    std::optional<double> bpm;
    bool playing = false;
    std::vector<std::pair<std::string, float>> parameters;
};

// Walks the arguments once, taking a value after every option but --playing, then checks all
// ranges together; an unknown option, a missing value or an out-of-range setting yields nothing,
// and the caller prints the usage.
std::optional<Options> parseArguments (const juce::StringArray& args)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Advances the loop index past the value it returns, so the loop's own increment then
        // lands on the next option.
        const auto next = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };

        std::optional<juce::String> value;
        if (arg == "--playing")
        {
            options.playing = true;
            continue;
        }

        value = next();
        if (! value)
        {
            std::cerr << "missing value after " << arg << "\n";
            return std::nullopt;
        }

        if (arg == "--out")
            options.outFile = *value;
        else if (arg == "--midi")
            options.midiFile = *value;
        else if (arg == "--phrase")
            options.phrase = *value;
        else if (arg == "--mode")
            options.mode = *value;
        else if (arg == "--preset")
            options.preset = *value;
        else if (arg == "--state")
            options.stateFile = *value;
        else if (arg == "--save-state")
            options.saveStateFile = *value;
        else if (arg == "--rate")
            options.sampleRate = value->getDoubleValue();
        else if (arg == "--block")
            options.blockSize = value->getLargeIntValue();
        else if (arg == "--duration")
            options.durationSeconds = value->getDoubleValue();
        else if (arg == "--channels")
            options.channels = value->getIntValue();
        else if (arg == "--bits")
            options.bits = value->getIntValue();
        else if (arg == "--bpm")
            options.bpm = value->getDoubleValue();
        else if (arg == "--set" && value->contains ("="))
            options.parameters.emplace_back (value->upToFirstOccurrenceOf ("=", false, false).trim().toStdString(),
                                             value->fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        else
        {
            std::cerr << "unknown option " << arg << " " << *value << "\n";
            return std::nullopt;
        }
    }

    // Text that is not a number parses as 0, so a bad --rate, --block, --channels or --bits fails
    // here; the block size is capped at 1 << 20 = 1048576 samples and the duration at one hour.
    const bool valid =
        options.outFile.isNotEmpty() && std::isfinite (options.sampleRate) && options.sampleRate >= 8000.0 &&
        options.sampleRate <= 384000.0 && options.blockSize >= 1 && options.blockSize <= (1 << 20) &&
        (options.channels == 1 || options.channels == 2) &&
        (options.bits == 16 || options.bits == 24 || options.bits == 32) &&
        (! options.bpm || (std::isfinite (*options.bpm) && *options.bpm > 0.0)) &&
        (! options.durationSeconds || (std::isfinite (*options.durationSeconds) && *options.durationSeconds > 0.0 &&
                                       *options.durationSeconds <= 3600.0));
    if (! valid)
    {
        std::cerr << "an option is missing or out of range\n";
        return std::nullopt;
    }

    return options;
}

// Merges every track into one time-ordered list of short channel messages timed in seconds. bpm is
// filled from the first tempo event met, in track order, and only while it is still empty, so an
// explicit --bpm wins; a tempo of 0.5 s per quarter note gives 60 / 0.5 = 120 BPM.
std::optional<std::vector<TimedEvent>> readMidiFile (const juce::File& file, std::optional<double>& bpm)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream))
        return std::nullopt;

    // Timestamps become seconds through the file's tempo events, so notes after a tempo change are
    // placed correctly even though only one BPM reaches the host.
    midi.convertTimestampTicksToSeconds();

    std::vector<TimedEvent> events;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& message = holder->message;
            if (message.isTempoMetaEvent() && ! bpm && message.getTempoSecondsPerQuarterNote() > 0.0)
                bpm = 60.0 / message.getTempoSecondsPerQuarterNote();

            // The engine takes channel messages of up to three bytes.
            if (message.isMetaEvent() || message.isSysEx() || message.getRawDataSize() > 3)
                continue;

            events.push_back ({ message.getTimeStamp(), message });
        }
    }

    // A stable sort keeps events that share a time in track order and, within a track, in file
    // order, so a note-off and a note-on at the same instant stay as written.
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedEvent& a, const TimedEvent& b) { return a.seconds < b.seconds; });
    return events;
}

std::unique_ptr<Renderer> makeRenderer (const juce::String& mode)
{
    if (mode == "kernel")
        return std::make_unique<vantrel::render::KernelRenderer> (std::make_unique<OrlanDSPKernel>());

    if (mode == "processor")
        return std::make_unique<vantrel::render::ProcessorRenderer>();

    return nullptr;
}

// Gathered over every rendered sample of every channel; non-finite samples are only counted and
// stay out of the peak and the sum of squares.
struct RenderStatistics
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    int64_t nonFiniteSamples = 0;
};

} // namespace

// Exit codes: 0 on success, 1 for a bad command line, phrase, mode, preset or parameter ID, 2 when
// a file cannot be read or written, and 3 when the render produced any non-finite sample.
int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    auto parsed = parseArguments (args);
    if (! parsed)
    {
        std::cerr << usage;
        return 1;
    }
    auto& options = *parsed;

    std::optional<std::vector<TimedEvent>> events;
    // Relative paths resolve against the working directory; a MIDI file replaces the phrase
    // entirely.
    if (options.midiFile.isNotEmpty())
    {
        const juce::File midiFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.midiFile));
        events = readMidiFile (midiFile, options.bpm);
        if (! events)
        {
            std::cerr << "cannot read the MIDI file " << midiFile.getFullPathName() << "\n";
            return 2;
        }
    }
    else
    {
        events = makePhrase (options.phrase);
        if (events->empty())
        {
            std::cerr << "unknown phrase " << options.phrase << "\n" << usage;
            return 1;
        }
    }

    // The processor's timers and value trees need JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto renderer = makeRenderer (options.mode);
    if (renderer == nullptr)
    {
        std::cerr << "unknown mode " << options.mode << "\n" << usage;
        return 1;
    }

    // Only the processor renderer loads presets and states; the cast tells the two modes apart.
    auto* processorRenderer = dynamic_cast<vantrel::render::ProcessorRenderer*> (renderer.get());

    if (processorRenderer == nullptr &&
        (options.preset.isNotEmpty() || options.stateFile.isNotEmpty() || options.saveStateFile.isNotEmpty()))
    {
        std::cerr << "--preset, --state and --save-state need --mode processor\n";
        return 1;
    }

    // The preset is applied before the state file, so a loaded state overrides it, and both come
    // before the --set values.
    if (processorRenderer != nullptr)
    {
        if (options.preset.isNotEmpty() && ! processorRenderer->loadPreset (options.preset))
        {
            std::cerr << "no preset is named " << options.preset << "\n";
            return 1;
        }

        if (options.stateFile.isNotEmpty())
        {
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (options.stateFile));
            const auto state = readStateFile (file);
            if (! state.has_value() || ! processorRenderer->loadState (*state))
            {
                std::cerr << "cannot read a plug-in state from " << file.getFullPathName() << "\n";
                return 2;
            }
        }
    }

    // Set after any preset or state so these values win over both, and before prepare, as the
    // renderer requires.
    for (const auto& [id, value] : options.parameters)
    {
        if (! renderer->setParameter (id, value))
        {
            std::cerr << "no host parameter has the ID " << id << "\n";
            return 1;
        }
    }

    // Saved after preset, state and --set, so the file holds what renders; processorRenderer
    // cannot be null here, because the earlier check rejects --save-state outside processor mode.
    if (options.saveStateFile.isNotEmpty())
    {
        const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (options.saveStateFile));
        const auto state = processorRenderer->saveState();
        if (! file.replaceWithData (state.getData(), state.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 2;
        }
    }

    const double rate = options.sampleRate;
    const double lastEventSeconds = events->empty() ? 0.0 : events->back().seconds;
    // With no --duration the render runs 2 s past the last event: a last event at 3.5 s at 48000
    // Hz gives ceil(5.5 × 48000) = 264000 samples; an empty MIDI file renders 2 s.
    const double durationSeconds = options.durationSeconds.value_or (lastEventSeconds + 2.0);
    const auto totalSamples = static_cast<int64_t> (std::ceil (durationSeconds * rate));
    const auto blockSize = static_cast<int> (options.blockSize);

    // The host tempo is 120 BPM unless --bpm or the MIDI file supplied one.
    renderer->prepare (rate, options.channels, static_cast<uint64_t> (blockSize), options.bpm.value_or (120.0),
                       options.playing);

    const juce::File outFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.outFile));
    // JUCE's FileOutputStream appends to an existing file, so the old file is removed first and
    // the WAV starts at byte 0.
    outFile.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (outFile);
    if (! stream->openedOk())
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 2;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (options.channels), options.bits, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "cannot write a WAV file with these settings\n";
        return 2;
    }
    stream.release(); // the writer owns it now

    // One buffer serves every block; a shorter final block uses only its first length samples.
    juce::AudioBuffer<float> block (options.channels, blockSize);
    std::vector<TimedMidiMessage> blockMessages;
    std::size_t nextEvent = 0;
    RenderStatistics stats;

    // At 264000 samples in 512-sample blocks this runs 515 full blocks and a final block of 320.
    for (int64_t start = 0; start < totalSamples; start += blockSize)
    {
        const auto length = static_cast<int> (std::min<int64_t> (blockSize, totalSamples - start));
        blockMessages.clear();

        // nextEvent persists across blocks, so each event is sent once, in the block holding its
        // rounded sample; events at or past the end of the render are never sent.
        for (; nextEvent < events->size(); ++nextEvent)
        {
            const auto& event = (*events)[nextEvent];
            // Example: an event at 1.0001 s at 48000 Hz rounds to sample 48005, which lies in the
            // block starting at 47616 (93 × 512), at position 389.
            const auto sample = static_cast<int64_t> (std::llround (event.seconds * rate));
            if (sample >= start + length)
                break;

            TimedMidiMessage message;
            // readMidiFile passes only messages of at most three bytes into this copy.
            message.numBytes = static_cast<uint8_t> (event.message.getRawDataSize());
            std::copy_n (event.message.getRawData(), message.numBytes, message.bytes.begin());
            // An event before time 0 rounds to a negative sample and is clamped to the first
            // block's start.
            message.position = static_cast<uint64_t> (std::max<int64_t> (sample - start, 0));
            blockMessages.push_back (message);
        }

        // Each block starts from silence, whatever the previous block left in the buffer.
        block.clear();
        renderer->processBlock (block.getArrayOfWritePointers(), static_cast<uint64_t> (length), blockMessages);

        for (int c = 0; c < options.channels; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                const float x = block.getSample (c, i);
                if (! std::isfinite (x))
                {
                    ++stats.nonFiniteSamples;
                    continue;
                }
                stats.peak = std::max (stats.peak, std::abs (x));
                stats.sumOfSquares += static_cast<double> (x) * x;
            }
        }

        // Only the rendered length is written, so the file holds exactly totalSamples frames,
        // non-finite samples included.
        if (! writer->writeFromAudioSampleBuffer (block, 0, length))
        {
            std::cerr << "writing " << outFile.getFullPathName() << " failed\n";
            return 2;
        }
    }
    // Destroying the writer finalises the WAV and closes the stream it owns before the summary is
    // printed.
    writer.reset();

    // count is at least 1, so the RMS never divides by zero; toDb floors at 1e-9, so silence reads
    // −180 dBFS instead of minus infinity.
    const auto count = static_cast<double> (std::max<int64_t> (totalSamples * options.channels, 1));
    const auto toDb = [] (double x) { return 20.0 * std::log10 (std::max (x, 1.0e-9)); };
    std::printf ("%s: %.3f s at %.0f Hz, %d channel(s); peak %.2f dBFS, RMS %.2f dBFS, %lld non-finite samples\n",
                 outFile.getFullPathName().toRawUTF8(), static_cast<double> (totalSamples) / rate, rate,
                 options.channels, toDb (stats.peak), toDb (std::sqrt (stats.sumOfSquares / count)),
                 static_cast<long long> (stats.nonFiniteSamples));
    return stats.nonFiniteSamples == 0 ? 0 : 3;
}
