/*
 * Lays out one titled, coloured panel of a page. The constructor upper-cases the name for the
 * title label. addContainer files each control container under its parameter id, or places it in
 * the title strip as the power switch or LED. applyColour tints the containers and hides
 * alternates, and resized shares the area below the title among the cells by weight.
 * getParameterIds lists every id expected. Every cell id must be registered before applyColour and
 * resized, which look cells up with at and throw on a missing id.
 */
#include "ui/framework/Section.h"

#include "ui/framework/OnOffContainer.h"
#include "ui/framework/UIContainer.h"
#include "ui/framework/UIMetrics.h"
#include "ui/widgets/LEDContainer.h"

#include <algorithm>
#include <cctype>
#include <utility>

Section::Section (std::vector<SectionColumn> sectionColumns, std::string sectionName, juce::Colour sectionColour)
    : colour (sectionColour)
    , name (std::move (sectionName))
    , columns (std::move (sectionColumns))
    , titleLabel (std::make_unique<juce::Label>())
{
    // Each byte goes through unsigned char because toupper is undefined for negative values other
    // than EOF.
    for (auto& c : name)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));

    titleLabel->setText (juce::String (name), juce::dontSendNotification);
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setColour (juce::Label::textColourId, colour);
    addAndMakeVisible (*titleLabel);
}

Section::~Section() = default;

std::vector<int> Section::getParameterIds() const
{
    std::vector<int> ids;

    // The header switch id counts only when the section has a header switch; a negative id means
    // none.
    if (headerSwitchId >= 0 && hasHeaderSwitch)
        ids.push_back (headerSwitchId);

    if (ledId >= 0)
        ids.push_back (ledId);

    for (const auto& column : columns)
    {
        for (const auto& cell : column.cells)
        {
            ids.push_back (cell.parameterId);
            // Alternate ids follow their cell's own id, so every container that shares a cell's
            // bounds is asked for.
            ids.insert (ids.end(), cell.alternateIds.begin(), cell.alternateIds.end());
        }
    }

    return ids;
}

void Section::addContainer (int id, UIContainer* container)
{
    // A container becomes a child here even when it ends up neither in the title strip nor in the
    // map.
    if (container != nullptr)
        addAndMakeVisible (*container);

    if (id == headerSwitchId && hasHeaderSwitch)
    {
        // Only an on/off switch serves as the power switch; anything else given this id stays unplaced.
        headerSwitch = dynamic_cast<OnOffContainer*> (container);

        if (headerSwitch != nullptr)
        {
            headerSwitch->setTitleShown (false); // in the title strip: no title of its own
            auto& look = headerSwitch->buttonLookAndFeel;
            look.powerIcon = true;
            look.iconMode = true;
            // With empty on and off texts, only the power icon is drawn.
            look.onText = {};
            look.offText = {};
            headerSwitch->repaint();
        }
    }
    else if (id == ledId)
    {
        // Only an LED lights up in the title strip; anything else given this id stays unplaced.
        headerLed = dynamic_cast<LEDContainer*> (container);

        if (headerLed != nullptr)
        {
            headerLed->setTitleShown (false);
            headerLed->view->pulseMode = true;
        }
    }
    else
    {
        // A repeated id replaces the earlier entry; a null container is stored too, and later
        // lookups skip it.
        containers[id] = container;
    }
}

void Section::applyColour()
{
    const auto colourOf = [this] (UIContainer* container)
    {
        if (container != nullptr)
            container->setAccentColour (colour);
    };

    for (const auto& column : columns)
    {
        for (const auto& cell : column.cells)
        {
            // The header switch and LED are tinted once per cell, so in a section without cells
            // they keep their colour.
            colourOf (headerSwitch);
            colourOf (headerLed);
            colourOf (containers.at (cell.parameterId));

            for (auto id : cell.alternateIds)
            {
                auto* alternate = containers.at (id);
                colourOf (alternate);

                // Alternates start hidden and take their cell's bounds in resized.
                if (alternate != nullptr)
                    alternate->setVisible (false);
            }
        }
    }
}

std::vector<juce::Rectangle<int>> Section::layOutCells (const std::vector<SectionColumn>& sectionColumns,
                                                        juce::Rectangle<int> area, float titleHeight)
{
    // The first pass sums the column width weights and finds the tallest column, counting heights
    // plus top gaps, so all columns share one vertical unit.
    auto widthSum = 0.0f;
    auto tallest = 0.0f;

    for (const auto& column : sectionColumns)
    {
        auto total = 0.0f;

        for (const auto& cell : column.cells)
            total += cell.heightWeight + cell.topGap;

        widthSum += column.widthWeight;
        tallest = std::max (tallest, total);
    }

    std::vector<juce::Rectangle<int>> bounds;

    // Weights that sum to nothing leave no room to share out.
    if (! (widthSum > 0.0f) || ! (tallest > 0.0f))
        return bounds;

    // E.g. area 300 × 200, title 20, column weights 1 and 2, tallest 3: unitX 100, unitY 60, and a
    // cell of width factor 1 and height 1 in column two is 201 × 61.
    const auto unitX = static_cast<float> (area.getWidth()) / widthSum;
    const auto unitY = (static_cast<float> (area.getHeight()) - titleHeight) / tallest;
    auto offset = 0.0f;

    for (const auto& column : sectionColumns)
    {
        auto s = 0.0f;

        for (const auto& cell : column.cells)
        {
            s += cell.topGap;
            // The extra pixel closes the gaps that truncation leaves between neighbours.
            bounds.emplace_back (static_cast<int> (static_cast<float> (area.getX()) + offset),
                                 static_cast<int> (s * unitY + static_cast<float> (area.getY()) + titleHeight),
                                 static_cast<int> (cell.widthFactor * column.widthWeight * unitX + 1.0f),
                                 static_cast<int> (cell.heightWeight * unitY + 1.0f));
            s += cell.heightWeight;
        }

        // Columns advance by their full weight even when a cell's widthFactor makes it narrower.
        offset += unitX * column.widthWeight;
    }

    return bounds;
}

void Section::resized()
{
    const auto m = getScaledMargin();
    const auto dx = static_cast<int> (2.0f * m);
    const auto dy = static_cast<int> (m);
    // The horizontal margin is twice the vertical one, and both sizes stay at least 0 for a
    // section smaller than its margins.
    contentArea = { dx, dy, std::max (0, getWidth() - 2 * dx), std::max (0, getHeight() - 2 * dy) };

    // The design may hide the title after construction.
    titleLabel->setVisible (! hideTitle);

    if (hideTitle)
    {
        // With the title hidden the strip has no height, so cells start at the content's top and
        // the switch and LED get zero-size squares.
        headerHeight = 0.0f;
    }
    else
    {
        const auto font = getUIFont (1.5f * getScaledFont().getHeight());

        if (titleLabel->getFont() != font)
            titleLabel->setFont (font);

        // The title font is 1.5 times the scaled UI font, and the strip is 1.1 times that font's
        // height.
        headerHeight = 1.1f * font.getHeight();
        titleLabel->setBounds (contentArea.getX(), contentArea.getY(), contentArea.getWidth(),
                               static_cast<int> (headerHeight));
    }

    // The switch and LED are squares of the strip's height, at the section's own left and right
    // edges rather than inside the content margins.
    const auto side = static_cast<int> (headerHeight);

    if (headerSwitch != nullptr)
        headerSwitch->setBounds (0, contentArea.getY(), side, side);

    if (headerLed != nullptr)
        headerLed->setBounds (static_cast<int> (static_cast<float> (getWidth()) - headerHeight), contentArea.getY(),
                              side, side);

    const auto cellBounds = layOutCells (columns, contentArea, headerHeight);
    size_t index = 0;

    for (const auto& column : columns)
    {
        for (const auto& cell : column.cells)
        {
            // layOutCells returns nothing when the weights sum to zero, and then no cell is
            // placed.
            if (index >= cellBounds.size())
                return;

            // The bounds come out in the same column-then-cell order that index walks here.
            const auto bounds = cellBounds[index++];

            if (auto* container = containers.at (cell.parameterId))
                container->setBounds (bounds);

            for (auto id : cell.alternateIds)
                if (auto* alternate = containers.at (id))
                    alternate->setBounds (bounds);
        }
    }
}

void Section::paint (juce::Graphics& g)
{
    if (! drawBackground)
        return;

    const auto height = static_cast<float> (getHeight());
    // A vertical gradient from a faint to an almost clear tint of the section colour, inset one
    // pixel on every side.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (juce::uint8 (0x36)), 0.0f, 1.0f,
                                             colour.withAlpha (juce::uint8 (0x03)), 0.0f, height - 2.0f, false));
    g.fillRect (1, 1, std::max (0, getWidth() - 2), std::max (0, getHeight() - 2));
}
