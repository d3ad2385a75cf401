/*
 * Binds the sample view to eight plugin parameters and mirrors their values into it. Each change
 * taken from a binding is converted from parameter units, such as dB or percent, to view units and
 * applied. Cursor drags run the other way: the view reports positions through the delegate calls,
 * which are written back as percent inside one host gesture per drag. refreshFromParameter also
 * carries out pending zoom resets, repaints waveforms that asked for it, and re-lays out the
 * window when its layout flag is set.
 */
#include "ui/widgets/SampleViewContainer.h"

#include "engine/ParameterBase.h"
#include "engine/ParameterUI.h"
#include "plugin/Platform.h"
#include "ui/widgets/AreaBelowTitle.h"

#include <cmath>

namespace
{
// Positions in `linked` and in the bindings; firstCursor … thirdCursor must stay consecutive,
// since cursor index i maps to firstCursor + i.
enum Setting
{
    reverse,
    gainDecibels,
    firstCursor,
    secondCursor,
    thirdCursor,
    regionModeSetting,
    regionSwitch,
    regionSlopeSetting
};
} // namespace

SampleViewContainer::SampleViewContainer (ParameterUI* display, const std::vector<ParameterBase*>& linked,
                                          std::string titleText)
    : UIContainer (display, std::move (titleText))
{
    for (size_t i = 0; i < settingCount; ++i)
        settingParameters[i] = linked.at (i);

    sampleView = std::make_unique<SampleView> (this);
    fileChooser = std::make_unique<juce::FileChooser> ("Open audio file...", Platform::getDesktopFolder(),
                                                       sampleView->getAudioFileWildcard());
    needsPolling = true;
    addAndMakeVisible (*sampleView);
}

SampleViewContainer::~SampleViewContainer()
{
    // The chooser and then the view go while the rest of the container is still whole, since the
    // view's cursors call back into this container.
    fileChooser.reset();
    sampleView.reset();
}

float SampleViewContainer::convertSetting (size_t index, float value)
{
    switch (index)
    {
        case reverse:
        case regionModeSetting:
        case regionSwitch:
            // The three switch-like settings are rounded: 1.6 gives 2.
            return std::round (value);
        case gainDecibels:
            // dB to linear gain: -6 dB gives about 0.501, 0 dB gives 1.
            return std::pow (10.0f, value * 0.05f);
        default:
            // Cursor positions and region slope are percent: 25 gives 0.25, the 0 … 1 the view
            // uses.
            return value / 100.0f;
    }
}

void SampleViewContainer::attach (juce::AudioProcessorValueTreeState& newState)
{
    // Each binding is told the current value at once, so the refresh below shows them all.
    for (size_t i = 0; i < settingCount; ++i)
        bindings[i].bind (newState, settingParameters[i]);

    refreshFromParameter();
    // Region visibility depends on three settings together, so it is recomputed once more after
    // all of them are applied.
    updateRegion();
}

void SampleViewContainer::applySetting (size_t index, float value)
{
    auto& window = *sampleView->sampleWindow;

    switch (index)
    {
        case reverse:
            sampleView->setReverse (value != 0.0f);
            break;
        case gainDecibels:
            for (auto& waveform : window.waveforms)
            {
                waveform->gain = value;
                waveform->needsRepaint = true;
                // Both flags are set: needsRepaint is cleared by refreshFromParameter, and
                // pathDirty asks the waveform to rebuild its drawn path.
                waveform->pathDirty = true;
            }
            break;
        case firstCursor:
            sampleView->setFirstCursor (value);
            break;
        case secondCursor:
            sampleView->setSecondCursor (value);
            break;
        case thirdCursor:
            sampleView->setThirdCursor (value);
            break;
        case regionModeSetting:
            regionMode = static_cast<int> (value);
            updateRegion();
            break;
        case regionSwitch:
            regionEnabled = static_cast<int> (value);
            updateRegion();
            break;
        default:
            regionSlope = value;
            updateRegion();
            break;
    }
}

void SampleViewContainer::refreshFromParameter()
{
    for (size_t i = 0; i < settingCount; ++i)
        if (const auto value = bindings[i].takeChange())
            applySetting (i, convertSetting (i, *value));

    // exchange clears the flag while reading it, so a reset requested from another thread is done
    // once, even if it was set twice before this poll.
    if (sampleView->zoomResetRequested.exchange (false))
    {
        sampleView->zoomOffset = 0.0f;
        sampleView->zoomOffsetY = 0.0f;
        sampleView->zoomFactor = 1.0f;
        sampleView->zoomFactorY = 1.0f;
        // Offsets 0 and factors 1 show the whole sample, which applyZoomAndPan then lays out.
        sampleView->applyZoomAndPan();
    }

    auto& window = *sampleView->sampleWindow;

    for (auto& waveform : window.waveforms)
    {
        if (waveform->needsRepaint)
        {
            waveform->repaint();
            // The flag is cleared after repainting, so changes from several settings in one poll
            // cost one repaint.
            waveform->needsRepaint = false;
        }
    }

    if (window.layoutDirty)
    {
        const auto shown = window.getShownCount();

        for (size_t i = 0; i < window.waveforms.size(); ++i)
            window.waveforms[i]->setVisible (i < shown);

        window.resized();
        window.layoutDirty = false;
    }
}

void SampleViewContainer::updateRegion()
{
    auto& cursorView = *sampleView->sampleWindow->cursorView;
    // Mode 2 hides the region even when the switch is on. Mode 0 keeps the slope and every other
    // mode draws a plain rectangle: mode 1 with slope 0.4 gives slope 0.
    const auto shown = regionEnabled != 0 && regionMode != 2;
    cursorView.showRegion = shown;
    // Cursor 2 marks the region's start, so it is shown and draggable only with the region.
    cursorView.cursors[2]->setVisible (shown);
    cursorView.regionSlope = regionMode == 0 ? regionSlope : 0.0f;
    cursorView.repaint();
}

void SampleViewContainer::resized()
{
    UIContainer::resized();
    sampleView->setBounds (getAreaBelowTitle (*this));
}

void SampleViewContainer::firstCursorMoved (float position) { moveCursor (0, position); }

void SampleViewContainer::secondCursorMoved (float position) { moveCursor (1, position); }

void SampleViewContainer::thirdCursorMoved (float position) { moveCursor (2, position); }

void SampleViewContainer::cursorDragStarted (int index)
{
    // One host gesture (and undo step) per cursor drag.
    if (index >= 0 && index < 3)
        bindings[firstCursor + static_cast<size_t> (index)].beginGesture();
}

void SampleViewContainer::cursorDragEnded (int index)
{
    if (index >= 0 && index < 3)
        bindings[firstCursor + static_cast<size_t> (index)].endGesture();
}

void SampleViewContainer::moveCursor (int index, float position)
{
    // The reverse of convertSetting: 0.37 is written as 37.
    bindings[firstCursor + static_cast<size_t> (index)].set (position * 100.0f);
}
