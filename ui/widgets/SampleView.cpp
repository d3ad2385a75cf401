/*
 * Wraps a SampleWindow in zoom and pan handling and takes audio files dropped on it. It opens a
 * reader for the first file, asks the sample loader whether it can load it, and hands the reader
 * over on a drop. Cursor, region, reverse and visible-range changes are pushed into the window's
 * cursor view and into every waveform. Waveform changes only set needsRepaint, which the owning
 * container clears when it repaints.
 */
#include "ui/widgets/SampleView.h"

#include "ui/widgets/SampleLoader.h"

SampleView::SampleView (SampleControlViewDelegate* delegate)
    : sampleWindow (std::make_unique<SampleWindow> (delegate))
{
    content = sampleWindow.get();
    // Registers JUCE's basic formats; these decide both the files a drag accepts and the wildcard.
    formatManager.registerBasicFormats();
    addAndMakeVisible (*sampleWindow);
}

SampleView::~SampleView() = default;

juce::String SampleView::getAudioFileWildcard() const
{
    juce::StringArray patterns;

    for (auto* format : formatManager)
        for (const auto& extension : format->getFileExtensions())
            patterns.add ("*" + extension);

    return patterns.joinIntoString (",");
}

std::unique_ptr<juce::AudioFormatReader> SampleView::createReader (const juce::String& path)
{
    // A juce::File must be built from an absolute path, so anything else yields no reader.
    if (! juce::File::isAbsolutePath (path))
        return nullptr;

    const juce::File file (path);
    // createReaderFor yields null when no registered format reads the file, which callers treat as
    // "not loadable".
    return file.existsAsFile() ? std::unique_ptr<juce::AudioFormatReader> (formatManager.createReaderFor (file))
                               : nullptr;
}

bool SampleView::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (sampleLoader == nullptr || files.isEmpty())
        return false;

    // The reader is only asked about; it is closed again here.
    const auto reader = createReader (files[0]);
    // Only the first of several dragged files is judged, and later only the first is loaded.
    return reader != nullptr && sampleLoader->canLoad (*reader);
}

void SampleView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void SampleView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void SampleView::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadFile (juce::File::isAbsolutePath (files[0]) ? juce::File (files[0]) : juce::File());

    dragOver = false;
    repaint();
}

void SampleView::loadFile (const juce::File& file)
{
    if (sampleLoader == nullptr || file == juce::File())
        return;

    if (auto reader = createReader (file.getFullPathName()))
        sampleLoader->loadSample (std::move (reader));
}

void SampleView::paint (juce::Graphics& g)
{
    if (dragOver)
        g.fillAll (juce::Colour (0x0deee2df));
}

void SampleView::resized() { applyZoomAndPan(); }

void SampleView::setReverse (bool shouldReverse)
{
    for (auto& waveform : sampleWindow->waveforms)
    {
        waveform->reversed = shouldReverse;
        // Peaks depend on direction, so they are recomputed, not just repainted.
        waveform->computePeaks();
    }
}

// regionEdge is a pointer to member, so one routine sets regionStart, regionEnd, or with null no
// region edge.
void SampleView::placeCursor (size_t index, float position, float SampleWaveform::*regionEdge)
{
    auto& cursorView = *sampleWindow->cursorView;
    cursorView.cursors[index]->position = position;
    // The cursor view derives strip bounds from positions only in resized.
    cursorView.resized();
    cursorView.repaint();

    if (regionEdge == nullptr)
        return;

    for (auto& waveform : sampleWindow->waveforms)
    {
        (*waveform).*regionEdge = position;
        // Marks each waveform for the container's next refresh to repaint.
        waveform->needsRepaint = true;
    }
}

void SampleView::setFirstCursor (float position) { placeCursor (0, position, &SampleWaveform::regionStart); }

void SampleView::setSecondCursor (float position) { placeCursor (1, position, &SampleWaveform::regionEnd); }

void SampleView::setThirdCursor (float position) { placeCursor (2, position, nullptr); }

void SampleView::zoomStarted()
{
    sampleWindow->cursorView->showAnchor = true;
    sampleWindow->cursorView->repaint();
}

void SampleView::zoomEnded()
{
    sampleWindow->cursorView->showAnchor = false;
    sampleWindow->cursorView->repaint();
}

void SampleView::visibleRangeChanged (float start, float end, float anchor)
{
    for (auto& waveform : sampleWindow->waveforms)
    {
        waveform->visibleStart = start;
        waveform->visibleEnd = end;
        // Peaks depend on the visible span, so each waveform recomputes them for the new range.
        waveform->computePeaks();
    }

    sampleWindow->cursorView->anchor = anchor;
    sampleWindow->cursorView->repaint();
}
