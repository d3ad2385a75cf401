/*
 * Pairs a curve view with value bindings and the engine's feedback values, and optionally with a
 * radio selector for the choice parameter. `attach` hands the view its binding and the atomic
 * feedback pointers. The editor's timer then calls `refreshFromParameter`, which copies changed
 * marker and modulation values into the view and repaints it only when a flag asks for it. Binding
 * callbacks may run on any thread, so they only set the view's atomic flags.
 */
#include "ui/widgets/SimpleCurveContainer.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/EngineDisplayValues.h"
#include "ui/widgets/FeedbackValues.h"

#include <cmath>
#include <limits>

SimpleCurveContainer::SimpleCurveContainer (Parameter* curveParameter, std::string titleText, ParameterUI* display,
                                            Parameter* choice)
    : UIContainer (curveParameter, titleText)
    , curveView (std::make_unique<SimpleCurveView>())
    , displayParameter (display)
    , choiceParameter (choice)
{
    // Without a host parameter the view still paints the curve parameter's default.
    if (curveParameter != nullptr)
        curveView->defaultCurveValue = curveParameter->defaultValue;

    addAndMakeVisible (*curveView);
    // Asks the editor's timer to call `refreshFromParameter`.
    needsPolling = true;

    curveBinding.onValue = [this] (float) { curveView->needsRepaint = true; };
    choiceBinding.onValue = [this] (float value)
    {
        // While the polarity is fixed, choice changes leave the curve's polarity as it is.
        if (polarityFixed)
            return;

        // The value is rounded: 0.4 keeps the curve unipolar, while 0.6 or 2 makes it bipolar.
        curveView->bipolar = std::round (value) != 0.0f;
        curveView->needsRepaint = true;
    };

    if (choice != nullptr)
    {
        choiceSelector = std::make_unique<RadioContainer> (choice, titleText, std::vector<std::string> {});
        // Caps the button labels at three characters.
        choiceSelector->buttonLookAndFeel.maxCharacters = 3;
        choiceSelector->showTitle = false;
        choiceSelector->titleHeight = 0.0f;
        choiceSelector->titleLabel->setVisible (false);
        choiceSelector->resized();
        addAndMakeVisible (*choiceSelector);
    }
}

SimpleCurveContainer::~SimpleCurveContainer() = default;

void SimpleCurveContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // The view is handed the binding before it is bound; `canWrite` stays false until binding
    // succeeds.
    curveView->curve = &curveBinding;

    // Once bound, the default comes from the host parameter instead of the constructor's value.
    if (curveBinding.bind (state, parameter))
        curveView->defaultCurveValue = curveBinding.defaultPlainValue();

    curveView->curveValue = EditorHelpers::findFeedbackValues (state, parameter);

    // The number of display values asked for is capped at the view's array size: a markerCount of
    // 20 requests 16.
    if (displayParameter != nullptr)
        curveView->markerValues = EditorHelpers::findFeedbackValues (
            state, displayParameter, static_cast<int> (std::min (curveView->markerCount, SimpleCurveView::maxMarkers)));

    if (choiceSelector != nullptr)
    {
        choiceSelector->attach (state);
        // The binding is told the current plain value at once, as every later change.
        choiceBinding.bind (state, choiceParameter);
    }

    curveView->needsRepaint = true;
}

void SimpleCurveContainer::refreshFromParameter()
{
    auto& view = *curveView;

    if (view.markerValues != nullptr)
    {
        const auto count = std::min (view.markerCount, SimpleCurveView::maxMarkers);

        // Only changed markers are copied, so an unchanged frame costs no repaint.
        for (size_t i = 0; i < count; ++i)
        {
            const auto value = view.markerValues[i].load (std::memory_order_relaxed);

            if (value != view.markers[i])
            {
                view.markers[i] = value;
                view.needsRepaint = true;
            }
        }
    }

    if (view.curveValue != nullptr)
    {
        const auto value = view.curveValue->load (std::memory_order_relaxed);

        // The modulated value is recomputed only when the published value has changed.
        if (! EditorHelpers::sameDisplayValue (value, view.lastCurveValue))
        {
            view.lastCurveValue = value;
            // A value not published yet (NaN) shows no modulated curve, never one at 0.
            if (! std::isfinite (value))
                view.modulatedValue = std::numeric_limits<float>::quiet_NaN();
            else if (curveBinding.isBound())
                view.modulatedValue = curveBinding.toPlain (juce::jlimit (0.0f, 1.0f, value));
            else
                view.modulatedValue = view.defaultCurveValue;
            view.needsRepaint = true;
        }
    }

    // Reading and clearing the flag in one step keeps a flag set by another thread after this
    // point for the next tick.
    if (view.needsRepaint.exchange (false))
        view.repaint();

    if (choiceSelector != nullptr)
        choiceSelector->refreshFromParameter();
}

void SimpleCurveContainer::resized()
{
    UIContainer::resized();
    const auto ml = getLeftMargin();
    const auto mr = getRightMargin();
    const auto mt = getTopMargin();
    const auto mb = getBottomMargin();
    const auto th = getTitleHeight();
    const auto w = static_cast<float> (getWidth()) - ml - mr;
    const auto v = static_cast<float> (getHeight()) - th - mt - mb;
    curveView->setBounds (static_cast<int> (ml), static_cast<int> (mt + th), static_cast<int> (w),
                          static_cast<int> (v));

    if (choiceSelector != nullptr)
    {
        // Each radio button gets a quarter of the view's height: two buttons take half of it,
        // anchored to the bottom edge.
        const auto height = static_cast<float> (choiceSelector->buttons.size()) * v * 0.25f;
        // The selector takes the rightmost 20 % of the view's width.
        choiceSelector->setBounds (static_cast<int> (w + ml - 0.2f * w), static_cast<int> (mt + th + v - height),
                                   static_cast<int> (0.2f * w), static_cast<int> (height));
    }
}

void SimpleCurveContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    // The view reads this colour at its next paint.
    curveView->accentColour = colour;

    if (choiceSelector != nullptr)
        choiceSelector->setAccentColour (colour);
}

void SimpleCurveContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);
    curveView->inactive = shouldBeInactive;
    // A repaint is flagged because the view dims its curve and dots when inactive.
    curveView->needsRepaint = true;

    if (choiceSelector != nullptr)
        choiceSelector->setInactive (shouldBeInactive);
}
