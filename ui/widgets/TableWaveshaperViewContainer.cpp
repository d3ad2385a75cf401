/*
 * Extends TableViewContainer with a TableWaveshaperWindow, column and strip fractions of 0.06 and
 * 0.05, and an OnOffContainer for the symmetry parameter over the window's top-left corner. Each
 * override runs the base version first, then does the same for the switch, so the switch is
 * attached, refreshed and recoloured along with the sliders.
 */
#include "ui/widgets/TableWaveshaperViewContainer.h"

TableWaveshaperViewContainer::TableWaveshaperViewContainer (Parameter* main, Parameter* second, Parameter* symmetry,
                                                            std::string titleText)
    : TableViewContainer (main, second, std::move (titleText), std::make_unique<TableWaveshaperWindow>(), 0.06f, 0.05f)
    , symmetrySwitch (std::make_unique<OnOffContainer> (symmetry, "jouj", std::vector<std::string> { "Asym", "Sym" }))
{
    // The switch loses its title strip like the two sliders.
    removeTitle (*symmetrySwitch);
    addAndMakeVisible (*symmetrySwitch);
}

TableWaveshaperViewContainer::~TableWaveshaperViewContainer() = default;

void TableWaveshaperViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    TableViewContainer::attach (state);
    symmetrySwitch->attach (state);
}

void TableWaveshaperViewContainer::resized()
{
    TableViewContainer::resized();
    const auto innerWidth = static_cast<double> (getWidth()) - getLeftMargin() - getRightMargin();
    const auto innerHeight = static_cast<double> (getHeight()) - getTopMargin() - getBottomMargin();
    // Every value is a share of the inner size with no margin added, and x comes from the height:
    // with inner 1000 × 500 the switch sits at (20, 25) and is 80 × 60.
    symmetrySwitch->setBounds (static_cast<int> (innerHeight * 0.04), static_cast<int> (innerHeight * 0.05),
                               static_cast<int> (innerWidth * 0.08), static_cast<int> (innerHeight * 0.12));
}

void TableWaveshaperViewContainer::refreshFromParameter()
{
    TableViewContainer::refreshFromParameter();
    symmetrySwitch->refreshFromParameter();
}

void TableWaveshaperViewContainer::setAccentColour (juce::Colour colour)
{
    TableViewContainer::setAccentColour (colour);
    symmetrySwitch->setAccentColour (colour);
}
