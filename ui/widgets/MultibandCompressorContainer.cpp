#include "ui/widgets/MultibandCompressorContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/widgets/FeedbackValues.h"

MultibandCompressorContainer::MultibandCompressorContainer (ParameterUI* display, std::vector<Parameter*> linked,
                                                            std::string titleText)
    : UIContainer (display, std::move (titleText))
{
    needsPolling = true;
    // The bands cover the whole container, title strip included, and show their own names; the
    // container's title would show through between them.
    titleLabel->setVisible (false);
    fourParameters = linked.size() == 12;
    const size_t perBand = fourParameters ? 4 : 2;
    const char* const names[bandCount] { "LOW", "MID", "HIGH" };

    for (size_t band = 0; band < bandCount; ++band)
    {
        std::vector<ParameterBase*> parameters;

        for (size_t i = 0; i < perBand; ++i)
            parameters.push_back (linked.at (band * perBand + i));

        bands.push_back (std::make_unique<MultibandCompressorBandContainer> (std::move (parameters), names[band]));
        addAndMakeVisible (*bands.back());
    }
}

MultibandCompressorContainer::~MultibandCompressorContainer() = default;

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();
    const auto bandWidth = static_cast<float> (getWidth()) / static_cast<float> (bands.size());

    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds (static_cast<int> (static_cast<float> (i) * bandWidth), 0, static_cast<int> (bandWidth),
                             getHeight());
}

void MultibandCompressorContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Each band reads two values: only a parameter that keeps all six is read.
    const auto* values = EditorHelpers::findFeedbackValues (state, parameter, 2 * bandCount);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        bands[i]->levelSource = values != nullptr ? values + 2 * i : nullptr;
        bands[i]->attach (state);
        bands[i]->delegate = delegate;
    }
}

void MultibandCompressorContainer::setAccentColour (juce::Colour colour)
{
    for (auto& band : bands)
        band->setAccentColour (colour);
}

void MultibandCompressorContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);

    // The editor recolours only its own containers' titles: the bands' names follow here, as the
    // editor draws titles (white, 0x66 alpha while inactive).
    const juce::Colour titleColour (0xffffffff);

    for (auto& band : bands)
    {
        band->setInactive (shouldBeInactive);
        band->titleLabel->setColour (juce::Label::textColourId,
                                     shouldBeInactive ? titleColour.withAlpha (juce::uint8 (0x66)) : titleColour);
    }
}

void MultibandCompressorContainer::refreshFromParameter()
{
    for (auto& band : bands)
        band->refreshFromParameter();
}
