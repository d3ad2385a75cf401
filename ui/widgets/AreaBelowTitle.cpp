#include "ui/widgets/AreaBelowTitle.h"

#include "ui/framework/UIContainer.h"

// Computes the content rectangle from the container's margins and title height, truncating each
// edge to int.
juce::Rectangle<int> getAreaBelowTitle (const UIContainer& container)
{
    const auto left = container.getLeftMargin();
    const auto right = container.getRightMargin();
    const auto top = container.getTopMargin();
    const auto bottom = container.getBottomMargin();
    const auto title = container.getTitleHeight();
    // Width 400 with margins of 10.5 gives x 10 and width 379. Height 300 with top 5, title 20 and
    // bottom 5 gives y 25 and height 270.
    return { static_cast<int> (left), static_cast<int> (top + title),
             static_cast<int> (static_cast<float> (container.getWidth()) - (left + right)),
             static_cast<int> (static_cast<float> (container.getHeight()) - title - (top + bottom)) };
}
