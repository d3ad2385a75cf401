/*
 * Shows the combined response of two filters and lets the user drag either filter's handle to set
 * its cutoff (x) and resonance (y). Each of eight slots pairs a parameter with axis bounds and,
 * once attached, a bound value. Any change only sets the atomic dirty flag; refresh, polled by the
 * owner, clears that flag once and rebuilds handles, paths and readouts. When the engine publishes
 * the cutoff, resonance and gain it plays, a second response is drawn behind the first from those
 * values. A drag opens gestures on the bound values under one shared transaction and closes them
 * on release or on the next press.
 */
#include "ui/widgets/DoubleFilterView.h"

#include "dsp/BlockHelpers.h"
#include "engine/Parameter.h"
#include "ui/framework/DoubleFilterResponse.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>

namespace
{
juce::Colour scaledChannels (juce::Colour c, float towardsWhite)
{
    // Lightening moves each colour channel a sixth of the way toward 255, and darkening cuts it by
    // a sixth, truncating either way; e.g. 100 becomes 125 or 83. Alpha is kept.
    auto channel = [towardsWhite] (juce::uint8 v)
    {
        const auto value = static_cast<float> (v);
        const auto shaded = towardsWhite ? 255.0f - (255.0f - value) * 0.8333333f : value * 0.8333333f;
        return static_cast<juce::uint8> (shaded);
    };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

using DoubleFilterResponse::FilterSettings;
using DoubleFilterResponse::frequencyToX;
using DoubleFilterResponse::levelToY;
using DoubleFilterResponse::limitCutoff;
using DoubleFilterResponse::limitLevel;

bool isCutoffSlot (int slot) { return slot == DoubleFilterView::cutoffA || slot == DoubleFilterView::cutoffB; }
} // namespace

DoubleFilterView::DoubleFilterView (std::array<Parameter*, slotCount> slotParameters)
    : sources (slotParameters)
    , readoutA (std::make_unique<juce::Label>())
    , readoutB (std::make_unique<juce::Label>())
{
    addAndMakeVisible (*readoutA);
    addAndMakeVisible (*readoutB);

    // Each on/off switch exists only when its enable parameter does, and both of its texts read
    // the filter's label.
    if (sources[enableA] != nullptr)
        enableSwitchA =
            std::make_unique<OnOffContainer> (sources[enableA], std::string(), std::vector<std::string> { "LP", "LP" });

    if (sources[enableB] != nullptr)
        enableSwitchB =
            std::make_unique<OnOffContainer> (sources[enableB], std::string(), std::vector<std::string> { "HP", "HP" });

    // Axis bounds come from each parameter's range and name. Slots without a parameter keep null
    // bounds, which attach and setParameterFromNormalised both check.
    for (int slot = 0; slot < slotCount; ++slot)
        if (auto* source = sources[static_cast<size_t> (slot)])
            bounds[static_cast<size_t> (slot)] =
                std::make_unique<XYAxisInfo> (XYAxisInfo { source->minValue, source->maxValue, source->name });

    // A's readout sits at the right edge and B's at the left, so each is justified outward.
    readoutA->setJustificationType (juce::Justification::centredRight);
    readoutB->setJustificationType (juce::Justification::centredLeft);
    // The readouts let presses reach the view's drag handling.
    readoutA->setInterceptsMouseClicks (false, false);
    readoutB->setInterceptsMouseClicks (false, false);

    for (auto* enableSwitch : { enableSwitchA.get(), enableSwitchB.get() })
    {
        if (enableSwitch == nullptr)
            continue;

        // The switches drop their margins and title to fit one text line; resized lays them out
        // again with those settings.
        addAndMakeVisible (*enableSwitch);
        enableSwitch->leftMargin = false;
        enableSwitch->rightMargin = false;
        enableSwitch->topMargin = false;
        enableSwitch->bottomMargin = false;
        enableSwitch->showTitle = false;
        enableSwitch->titleHeight = 0.0f;
        enableSwitch->titleLabel->setVisible (false);
        enableSwitch->resized();
    }

    // This also gives the switches their light and dark colours.
    setColours (accentColour);
}

DoubleFilterView::~DoubleFilterView() = default;

float DoubleFilterView::normalise (float value, const XYAxisInfo& axis)
{
    const auto span = axis.maxValue - axis.minValue;
    // A zero span maps every value to 0 instead of dividing by zero; e.g. 5 in 0…10 gives 0.5.
    return span != 0.0f ? (value - axis.minValue) / span : 0.0f;
}

//==============================================================================
void DoubleFilterView::attach (juce::AudioProcessorValueTreeState& newState)
{
    for (auto* enableSwitch : { enableSwitchA.get(), enableSwitchB.get() })
        if (enableSwitch != nullptr)
            enableSwitch->attach (newState);

    // An unbound enable slot counts as off, and a bound one is on at 0.5 and above.
    auto isOn = [this] (int slot)
    {
        auto* value = slotValues[static_cast<size_t> (slot)];
        return value != nullptr && value->plainValue() >= 0.5f;
    };

    enabledA = isOn (enableA);
    enabledB = isOn (enableB);

    // The six display sources follow this order: indices 0–2 are A's cutoff, resonance and gain,
    // and 3–5 are B's. rebuildPaths relies on it.
    const std::array<int, 6> displaySlots { cutoffA, resonanceA, gainA, cutoffB, resonanceB, gainB };

    for (size_t i = 0; i < displaySlots.size(); ++i)
    {
        displaySources[i] =
            EditorHelpers::findDisplayValues (newState.processor, sources[static_cast<size_t> (displaySlots[i])])
                .values;

        if (displaySources[i] != nullptr)
            lastDisplay[i] = displaySources[i]->load (std::memory_order_relaxed);
    }

    updateHandles();
    dirty = true;
}

void DoubleFilterView::slotChanged (int slot, float newValue)
{
    // In the enable slots, any non-zero value counts as on; every slot, enable or not, marks the
    // view dirty.
    if (slot == enableA)
        enabledA = newValue != 0.0f;
    else if (slot == enableB)
        enabledB = newValue != 0.0f;

    dirty = true;
}

void DoubleFilterView::refresh()
{
    for (size_t i = 0; i < displaySources.size(); ++i)
    {
        if (displaySources[i] == nullptr)
            continue;

        const auto value = displaySources[i]->load (std::memory_order_relaxed);

        // Only a change that the helper counts as a different value marks the view dirty.
        if (! EditorHelpers::sameDisplayValue (value, lastDisplay[i]))
        {
            lastDisplay[i] = value;
            dirty = true;
        }
    }

    // exchange clears the flag in the same step that reads it, so a change flagged during the
    // rebuild waits for the next refresh instead of being lost.
    if (dirty.exchange (false))
    {
        updateHandles();
        rebuildPaths();
        repaint();
    }
}

void DoubleFilterView::setColours (juce::Colour accent)
{
    accentColour = accent;
    // A is drawn in the lighter shade and B in the darker one, for switches and handles alike.
    lightColour = scaledChannels (accent, true);
    darkColour = scaledChannels (accent, false);

    if (enableSwitchB != nullptr)
        enableSwitchB->setAccentColour (darkColour);

    if (enableSwitchA != nullptr)
        enableSwitchA->setAccentColour (lightColour);
}

//==============================================================================
float DoubleFilterView::hostValue (int slot, float fallback) const
{
    auto* value = slotValues[static_cast<size_t> (slot)];
    // An unbound slot yields the fallback.
    return value != nullptr ? value->plainValue() : fallback;
}

// A filter without a bound cutoff counts as off even when it is switched on.
bool DoubleFilterView::isEnabledA() const { return enabledA.load() && slotValues[cutoffA] != nullptr; }

bool DoubleFilterView::isEnabledB() const { return enabledB.load() && slotValues[cutoffB] != nullptr; }

FilterSettings DoubleFilterView::hostSettings (bool filterA) const
{
    // B's slots sit four after A's, so base + cutoffA is B's cutoff when base is 4.
    const auto base = filterA ? 0 : 4;
    FilterSettings settings;
    // Unbound values fall back to the lowest frequency and to zero resonance and gain, and the
    // limits then apply.
    settings.cutoff = limitCutoff (hostValue (base + cutoffA, minFrequency));
    settings.resonance = limitLevel (hostValue (base + resonanceA, 0.0f));
    settings.gain = limitLevel (hostValue (base + gainA, 0.0f));
    settings.type = filterA ? typeA : typeB;
    settings.enabled = filterA ? isEnabledA() : isEnabledB();
    return settings;
}

void DoubleFilterView::updateHandles()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    auto handleFor = [&] (bool filterA)
    {
        const auto settings = hostSettings (filterA);
        // Handles are kept in whole pixels for the nearest-handle tests in ownMouseDown and
        // mouseMove.
        return juce::Point<int> (static_cast<int> (frequencyToX (settings.cutoff, width)),
                                 static_cast<int> (levelToY (settings.resonance, height)));
    };

    handleA = handleFor (true);
    handleB = handleFor (false);
}

void DoubleFilterView::writeReadouts (const FilterSettings& a, const FilterSettings& b)
{
    readoutA->setText (DoubleFilterResponse::readoutText (a.cutoff, a.resonance), juce::dontSendNotification);
    readoutB->setText (DoubleFilterResponse::readoutText (b.cutoff, b.resonance), juce::dontSendNotification);

    const juce::Colour white (0xffffffff);
    const juce::Colour grey (0xff808080);
    // Grey marks a filter that is off or a view that is inactive.
    readoutA->setColour (juce::Label::textColourId, isEnabledA() && ! inactive ? white : grey);
    readoutB->setColour (juce::Label::textColourId, isEnabledB() && ! inactive ? white : grey);
}

void DoubleFilterView::rebuildPaths()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto a = hostSettings (true);
    const auto b = hostSettings (false);
    writeReadouts (a, b);

    // Handles are six line thicknesses across; e.g. a thickness of 2 gives 12 px, or 13.8 px when
    // enlarged on hover.
    const auto size = 6.0f * getScaledLineThickness();
    auto sizeA = size;
    auto sizeB = size;

    if (hovering)
    {
        const auto larger = 1.15f * size;

        // With both filters on, only the handle nearer the mouse grows; with one filter on, that
        // one grows alone.
        if (a.enabled && b.enabled)
            (nearA ? sizeA : sizeB) = larger;
        else
            sizeA = sizeB = larger;
    }

    handlePathA.clear();
    handlePathB.clear();

    // A filter that is off keeps an empty handle path, so paint draws no handle for it.
    if (a.enabled)
        handlePathA.addEllipse (frequencyToX (a.cutoff, width) - sizeA / 2.0f,
                                levelToY (a.resonance, height) - sizeA / 2.0f, sizeA, sizeA);

    if (b.enabled)
        handlePathB.addEllipse (frequencyToX (b.cutoff, width) - sizeB / 2.0f,
                                levelToY (b.resonance, height) - sizeB / 2.0f, sizeB, sizeB);

    responsePath = DoubleFilterResponse::buildResponsePath (width, height, a, b);
    displayPath.clear();

    // The engine response needs at least A's cutoff source; each value the engine lacks falls
    // back.
    if (! inactive && displaySources[0] != nullptr)
    {
        // A value the engine does not publish keeps the parameter's own.
        auto shown = [this] (size_t index, float fallback)
        {
            const auto value = lastDisplay[index];
            return displaySources[index] != nullptr && std::isfinite (value) ? value : fallback;
        };

        auto displayA = a;
        // The engine publishes cutoff as a note, so the parameter's frequency is turned into a
        // note for the fallback and the result is turned back into a frequency.
        displayA.cutoff = limitCutoff (noteToFrequency (shown (0, frequencyToNote (a.cutoff))));
        displayA.resonance = limitLevel (shown (1, a.resonance));
        displayA.gain = limitLevel (shown (2, a.gain));
        auto displayB = b;
        displayB.cutoff = limitCutoff (noteToFrequency (shown (3, frequencyToNote (b.cutoff))));
        displayB.resonance = limitLevel (shown (4, b.resonance));
        displayB.gain = limitLevel (shown (5, b.gain));

        // The readouts show what the engine plays whenever it publishes it.
        writeReadouts (displayA, displayB);
        displayPath = DoubleFilterResponse::buildResponsePath (width, height, displayA, displayB);
    }
}

//==============================================================================
void DoubleFilterView::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const auto thickness = getScaledLineThickness();
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // The engine response is drawn only while the view is active and that path was built.
    const auto showDisplay = ! inactive && displaySources[0] != nullptr && ! displayPath.isEmpty();
    const auto strokeColour = juce::Colour (0xffffffff).withAlpha (static_cast<juce::uint8> (inactive ? 0x66 : 0xff));

    if (showDisplay)
    {
        // The engine response is filled at half the accent's brightness and drawn first, so the
        // parameter response covers it.
        const juce::Colour half (static_cast<juce::uint8> (accentColour.getRed() / 2),
                                 static_cast<juce::uint8> (accentColour.getGreen() / 2),
                                 static_cast<juce::uint8> (accentColour.getBlue() / 2),
                                 static_cast<juce::uint8> (0x66));
        g.setColour (half);
        g.fillPath (displayPath);
    }

    // With both filters off, or with the view inactive, the gradient is dimmed.
    const auto bright = ! inactive && (isEnabledA() || isEnabledB());
    const auto top = bright ? accentColour : accentColour.withAlpha (static_cast<juce::uint8> (0x66));
    const auto bottom = accentColour.withAlpha (static_cast<juce::uint8> (bright ? 0x66 : 0x1a));
    // The accent fades from mid-height down to the bottom edge.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, height / 2.0f, bottom, 0.0f, height, false));
    g.fillPath (responsePath);

    if (showDisplay)
    {
        g.setColour (juce::Colour (0x80ffffff));
        g.strokePath (displayPath, stroke);
    }

    g.setColour (strokeColour);
    g.strokePath (responsePath, stroke);

    // Each handle is filled in its filter's shade, then both are outlined.
    g.setColour (lightColour);
    g.fillPath (handlePathA);
    g.setColour (darkColour);
    g.fillPath (handlePathB);
    g.setColour (strokeColour);
    g.strokePath (handlePathA, stroke);
    g.strokePath (handlePathB, stroke);

    // A border half a line thick frames the view.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, width, height), 0.5f * thickness);
}

void DoubleFilterView::resized()
{
    const auto fontHeight = getScaledFont().getHeight();
    const auto m2 = getScaledDoubleMargin();
    // lw is one switch width; a readout spans two of them and two text lines below its switch.
    const auto lw = 2.5f * fontHeight;
    const auto width = static_cast<float> (getWidth());

    auto place = [] (juce::Component& component, float x, float y, float w, float h)
    { component.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h)); };

    if (enableSwitchB != nullptr)
    {
        place (*enableSwitchB, m2, m2, lw, fontHeight);
        place (*readoutB, m2, m2 + fontHeight, 2.0f * lw, 2.0f * fontHeight);
    }
    else
    {
        place (*readoutB, m2, m2, lw, fontHeight);
    }

    // Without its own switch, A's readout still drops below the top row when B has a switch, so
    // the two readouts line up.
    if (enableSwitchA != nullptr)
    {
        place (*enableSwitchA, width - lw - m2, m2, lw, fontHeight);
        place (*readoutA, width - 2.0f * lw - m2, m2 + fontHeight, 2.0f * lw, 2.0f * fontHeight);
    }
    else if (enableSwitchB != nullptr)
    {
        place (*readoutA, width - 2.0f * lw - m2, m2 + fontHeight, 2.0f * lw, 2.0f * fontHeight);
    }
    else
    {
        place (*readoutA, width - lw - m2, m2, lw, fontHeight);
    }

    const auto font = getUIFont (0.8f * fontHeight);

    // The font is set only when it differs.
    for (auto* readout : { readoutA.get(), readoutB.get() })
        if (readout->getFont() != font)
            readout->setFont (font);

    // A size change moves every point, so handles and paths are rebuilt at once rather than on the
    // next refresh.
    updateHandles();
    rebuildPaths();
}

//==============================================================================
void DoubleFilterView::setParameterFromNormalised (float position, int slot)
{
    auto* target = slotValues[static_cast<size_t> (slot)];
    auto* axis = bounds[static_cast<size_t> (slot)].get();

    if (target == nullptr || axis == nullptr)
        return;

    // The value is linear between the axis bounds; e.g. position 0.25 on a 0…4 range gives 1.
    float value = axis->minValue + (axis->maxValue - axis->minValue) * position;

    if (isCutoffSlot (slot))
    {
        // Cutoffs instead interpolate between the bounds' notes, then convert back to hertz.
        const auto low = frequencyToNote (axis->minValue);
        value = noteToFrequency (low + (frequencyToNote (axis->maxValue) - low) * position);
    }

    // The first write of a drag opens the gesture under the shared transaction, and later writes
    // join it.
    if (! target->isInGesture())
        target->beginGesture (&dragTransaction);

    target->set (value);
}

void DoubleFilterView::moveChosenFilter (juce::Point<int> mouse)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // Both values are clamped to 0…1, with y flipped so the top edge is 1.
    const auto px = juce::jlimit (0.0f, 1.0f, static_cast<float> (mouse.x) / static_cast<float> (getWidth()));
    const auto py = juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (mouse.y) / static_cast<float> (getHeight()));
    const auto base = draggingA ? 0 : 4;
    setParameterFromNormalised (px, base + cutoffA);
    setParameterFromNormalised (py, base + resonanceA);
    (draggingA ? handleA : handleB) = mouse;
    repaint();
}

void DoubleFilterView::ownMouseDown (const juce::MouseEvent& e)
{
    // Presses that land on child components, such as the switches, do not start a drag.
    if (e.eventComponent != this)
        return;

    const auto onA = isEnabledA();
    const auto onB = isEnabledB();

    // With neither filter on, nothing can be dragged.
    if (! onA && ! onB)
    {
        dragging = false;
        return;
    }

    const auto mouse = e.getPosition();
    dragging = true;
    // Closing any open gestures and starting a fresh transaction makes each drag its own edit.
    endGestures();
    dragTransaction = {};

    if (onA && onB)
        draggingA = mouse.getDistanceSquaredFrom (handleB) > mouse.getDistanceSquaredFrom (handleA);
    else
        draggingA = onA;

    moveChosenFilter (mouse);
}

void DoubleFilterView::ownMouseDrag (const juce::MouseEvent& e)
{
    // Only a drag that began on an enabled filter moves anything.
    if (! dragging)
        return;

    moveChosenFilter (e.getPosition());
}

void DoubleFilterView::ownMouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Closes the gestures that the drag opened.
    endGestures();
}

void DoubleFilterView::endGestures()
{
    // Every bound slot is told to end, including slots this drag never touched.
    for (auto* value : slotValues)
        if (value != nullptr)
            value->endGesture();
}

void DoubleFilterView::mouseEnter (const juce::MouseEvent& e)
{
    // Entering or leaving changes the handle size, which shows on the next refresh.
    hovering = true;
    mousePosition = e.getPosition();
    dirty = true;
}

void DoubleFilterView::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    dirty = true;
}

void DoubleFilterView::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.getPosition();
    const auto toA = mousePosition.getDistanceSquaredFrom (handleA);
    const auto toB = mousePosition.getDistanceSquaredFrom (handleB);

    // nearA turns true only when B is strictly farther and turns false when A is at least as far,
    // so ties go to B. Only an actual switch marks the view dirty, so plain moves cause no
    // rebuild.
    if (! nearA && toB > toA)
    {
        nearA = true;
        dirty = true;
    }
    else if (nearA && toA >= toB)
    {
        nearA = false;
        dirty = true;
    }
}
