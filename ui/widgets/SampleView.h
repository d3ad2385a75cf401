#pragma once

#include "ui/widgets/SampleWindow.h"
#include "ui/widgets/ZoomAndPanView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

class SampleLoader;
class SampleControlViewDelegate;

/** The sample display: a zoomable `SampleWindow` with its waveforms, read heads and cursors, which
    accepts audio files dragged onto it in any format JUCE's basic set reads here (WAV, AIFF, FLAC,
    Ogg Vorbis). Files go to the owner's sample loader; without one, drags are refused. Message
    thread only, except `zoomResetRequested`, which an owner may set from any thread.
*/
class SampleView : public ZoomAndPanView, public juce::FileDragAndDropTarget
{
public:
    explicit SampleView (SampleControlViewDelegate* delegate);
    ~SampleView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void zoomStarted() override;
    void zoomEnded() override;
    void visibleRangeChanged (float start, float end, float anchor) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** "*.wav,*.bwf,…": every extension of every registered format; empty without formats. */
    juce::String getAudioFileWildcard() const;

    /** Hands a reader for the file to the loader; nothing without a loader or a reader. */
    void loadFile (const juce::File& file);

    void setReverse (bool shouldReverse);
    void setFirstCursor (float position);
    void setSecondCursor (float position);
    void setThirdCursor (float position);

    SampleLoader* sampleLoader = nullptr;
    std::unique_ptr<SampleWindow> sampleWindow;
    juce::AudioFormatManager formatManager;
    bool dragOver = false;
    std::atomic<bool> zoomResetRequested { false };

private:
    /** A reader for the file, or null for a file no registered format reads. */
    std::unique_ptr<juce::AudioFormatReader> createReader (const juce::String& path);

    /** Moves cursor `index` and, unless null, sets that edge of every waveform's region. */
    void placeCursor (size_t index, float position, float SampleWaveform::*regionEdge);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleView)
};
