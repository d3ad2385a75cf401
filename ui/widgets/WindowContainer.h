#pragma once

#include "ui/framework/UIContainer.h"
#include "ui/framework/UIView.h"
#include "ui/widgets/AreaBelowTitle.h"

#include <memory>
#include <string>
#include <type_traits>

/** A container whose control is one window view (a transfer curve and the like) filling the area
    below its title; the container's accent colour and inactive state are copied into the window.
    The subclass binds the window's parameters in `attach`.
    Message thread only.
*/
template <typename WindowType>
class WindowContainer : public UIContainer
{
    static_assert (std::is_base_of_v<UIView, WindowType>, "The window is a view that takes the container's colours.");

public:
    WindowContainer (ParameterBase* shownParameter, std::string titleText)
        : UIContainer (shownParameter, std::move (titleText))
        , window (std::make_unique<WindowType>())
    {
        addAndMakeVisible (*window);
    }

    void resized() override
    {
        UIContainer::resized();
        // Below the title, so that the drawing never runs through it.
        window->setBounds (getAreaBelowTitle (*this));
    }

    void setAccentColour (juce::Colour colour) override
    {
        UIContainer::setAccentColour (colour);
        window->accentColour = colour;
        window->repaint();
    }

    void setInactive (bool shouldBeInactive) override
    {
        UIContainer::setInactive (shouldBeInactive);
        window->inactive = shouldBeInactive;
    }

    std::unique_ptr<WindowType> window;
};
