/*
 * Builds the glimra display from two corner labels and four wing components, none of which take
 * the mouse. attach finds four engine display values: the first two drive the wings and the next
 * two are the frequencies. The editor's polling then calls refreshFromParameter. It rewrites a
 * label only when its frequency has changed, and it lays out the wings again when a wing value or
 * the highlight has changed. layOutWings sizes each wing through wingSpan and hands it the value
 * and highlight it paints with.
 */
#include "ui/widgets/GlimraViewContainer.h"

#include "engine/ParameterUI.h"
#include "ui/framework/JuceCompat.h"
#include "ui/framework/UIMetrics.h"
#include "ui/widgets/FeedbackValues.h"

#include <cmath>

juce::String frequencyToNoteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Floor division, so that the notes below 0 fall in the octaves below -1.
    const auto wide = static_cast<long long> (note);
    // Example: note −1 gives (−12) / 12 − 1 = −2 and index −1 + 12 = 11, so "B-2"; note 69 gives
    // octave 4 and index 9, so "A4". The wide type keeps note − 11 from overflowing at the int
    // minimum.
    const auto octave = (wide >= 0 ? wide / 12 : (wide - 11) / 12) - 1;
    const auto index = static_cast<size_t> (wide - (octave + 1) * 12);
    return juce::String (names[index]) + juce::String (octave);
}

const juce::Font& getLabelTypeface()
{
    // The static is built on first use and shared by every caller.
    static const juce::Font font = JuceCompat::makeFont (getUITypeface(), 14.0f);
    return font;
}

GlimraViewContainer::GlimraViewContainer (ParameterUI* displayParameter, std::string titleText)
    : UIContainer (displayParameter, std::move (titleText))
    , leftLabel (std::make_unique<juce::Label>())
    , rightLabel (std::make_unique<juce::Label>())
    , labelFont (getLabelTypeface())
{
    labels = { leftLabel.get(), rightLabel.get() };
    leftLabel->setColour (juce::Label::textColourId, juce::Colour (0xff54bd61));
    rightLabel->setColour (juce::Label::textColourId, juce::Colour (0xff00b8f8));
    leftLabel->setJustificationType (juce::Justification::left);
    rightLabel->setJustificationType (juce::Justification::right);

    for (auto* label : labels)
    {
        // Right-clicks fall through to the container, which opens the control editor.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    for (int i = 0; i < 4; ++i)
    {
        wings.push_back (std::make_unique<GlimraWing> (i));
        wings.back()->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*wings.back());
    }

    needsPolling = true;
}

GlimraViewContainer::~GlimraViewContainer() = default;

void GlimraViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Asks for four values so that the two wing values and the two frequencies after them can all
    // be read; with fewer, both pointers stay null.
    wingSource = EditorHelpers::findFeedbackValues (state, parameter, 4);
    frequencySource = wingSource != nullptr ? wingSource + 2 : nullptr;
}

void GlimraViewContainer::resized()
{
    UIContainer::resized();
    const auto width = getWidth();
    const auto height = static_cast<float> (getHeight());
    // The labels fill the bottom 18% of the height in the outer quarters. At a height of 200 they
    // are 36 px tall at y 164, with a 10.8 px font.
    const auto c = 0.18f * height;
    leftLabel->setBounds (0, static_cast<int> (height - c), width / 4, static_cast<int> (c));
    rightLabel->setBounds (width * 3 / 4, static_cast<int> (height - c), width / 4, static_cast<int> (c));
    labelFont.setHeight (0.3f * c);

    for (auto* label : labels)
        label->setFont (labelFont);

    layOutWings();
}

juce::String GlimraViewContainer::readoutText (float frequency)
{
    const auto frequencyText = juce::String (frequency, 1) + "Hz";
    // A zero, negative or non-finite frequency gets −1500 as its note, so the logarithm is never
    // taken of it; frequencyToNoteName names that note C-126.
    const auto note =
        frequency > 0.0f && std::isfinite (frequency) ? 17.31234f * std::log (frequency * 0.1223122f) : -1500.0f;
    const auto rounded = std::round (note);
    // std::round takes halves away from zero, so the deviation lies between −0.5 and 0.5. Only a
    // positive deviation gets a sign added, since a negative one already carries its minus.
    const auto deviation = note - rounded;
    const auto deviationText = deviation > 0.0f ? "+" + juce::String (deviation, 2) : juce::String (deviation, 2);
    return frequencyToNoteName (static_cast<int> (rounded)) + "\n" + deviationText + "\n" + frequencyText;
}

void GlimraViewContainer::refreshFromParameter()
{
    if (frequencySource != nullptr)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            const auto f = frequencySource[i].load (std::memory_order_relaxed);

            // Equal values, and two NaNs, count as unchanged, so a steady or absent reading does
            // not rewrite the label on every tick.
            if (f == shownFrequency[i] || (std::isnan (f) && std::isnan (shownFrequency[i])))
                continue;

            shownFrequency[i] = f;
            labels[i]->setText (readoutText (f), juce::dontSendNotification);
        }
    }

    auto wingChanged = false;

    if (wingSource != nullptr)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            const auto value = wingSource[i].load (std::memory_order_relaxed);

            if (value != shownWing[i] && ! (std::isnan (value) && std::isnan (shownWing[i])))
            {
                shownWing[i] = value;
                wingChanged = true;
            }
        }
    }

    // Changes to highlight are noticed only here, by comparing it with the last shown value.
    if (highlight != shownHighlight || wingChanged)
    {
        shownHighlight = highlight;
        layOutWings();
        repaint();
    }
}

juce::Range<int> GlimraViewContainer::wingSpan (int wingIndex, float width, float value)
{
    // A value outside 0 ... 1 (or NaN) would move a wing across the centre or off the view.
    const auto v = value >= 0.0f ? std::min (value, 1.0f) : 0.0f;
    // q is a quarter of the width: even wings lie in the second quarter and odd wings in the
    // third. At width 400 an even wing spans 100 … 199 when open and 199 … 200 when closed. An odd
    // wing spans 200 … 300 when open and shrinks to nothing at 1.
    const auto q = width * 0.5f * 0.5f;
    const auto outer =
        wingIndex % 2 == 0 ? static_cast<int> (width * 0.5f * v * 0.5f + q) : static_cast<int> ((1.0f - v) * q + q + q);
    const auto inner = wingIndex % 2 == 0 ? static_cast<int> (q + q - 1.0f) : static_cast<int> (q + q);
    // between orders the two ends, since outer may lie on either side of inner.
    return juce::Range<int>::between (outer, inner);
}

void GlimraViewContainer::layOutWings()
{
    const auto width = static_cast<float> (getWidth());

    for (auto& wing : wings)
    {
        // Wings 0 and 1 follow wing value 0; wings 2 and 3 follow value 1.
        const auto value = shownWing[wing->index < 2 ? 0 : 1];
        const auto span = wingSpan (wing->index, width, value);
        wing->highlight = shownHighlight;
        wing->level = value;
        wing->setBounds (span.getStart(), 0, span.getLength(), getHeight());
        wing->repaint();
    }
}

// Nothing is drawn here; the wings and labels paint themselves.
void GlimraViewContainer::paint (juce::Graphics&) {}
