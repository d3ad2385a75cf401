/*
 * Builds the sixteen steps and the grid of a curve sequencer from a parameter list, lays them out
 * in columns, and on each poll tick moves the playhead, repaints changed steps and runs their
 * pulse overlays. The grid holds plain pointers to the steps this container owns, so it is created
 * after them and destroyed before them. Changes reach the container through each step's
 * needsRepaint flag: refreshFromParameter consumes the flag, refreshes the footer and calls
 * stepValueChanged, which copies the new level into the previous step's endLevel so neighbouring
 * curves meet. Step colours alternate in groups whose length comes from colourGroup.
 */
#include "ui/widgets/CurveSequencerContainer.h"

#include "engine/Parameter.h"
#include "ui/framework/ControlEditRecord.h"
#include "ui/widgets/StepSequencerStep.h"

#include <cmath>

CurveSequencerContainer::CurveSequencerContainer (Parameter* firstLevel, std::vector<Parameter*> stepParameters,
                                                  std::string titleText)
    : UIContainer (firstLevel, std::move (titleText))
{
    // The container's own parameter becomes step 0's level, so a list of 31 linked parameters
    // makes 32 in all and turns shapes on.
    stepParameters.insert (stepParameters.begin(), firstLevel);
    const auto withShapes = stepParameters.size() == 2 * sequenceLength;
    heightScale = withShapes ? 0.88f : 1.0f;
    needsPolling = true;

    std::vector<std::pair<Parameter*, Parameter*>> stepPairs;

    // Shape parameters start at index 16: step i pairs parameter i with parameter 16 + i.
    for (size_t i = 0; i < sequenceLength; ++i)
        stepPairs.emplace_back (stepParameters.at (i), withShapes ? stepParameters.at (sequenceLength + i) : nullptr);

    grid = std::make_unique<CurveSequencerGrid>();

    for (size_t i = 0; i < stepPairs.size(); ++i)
    {
        auto step =
            std::make_unique<CurveSequencerStep> (static_cast<int> (i), stepPairs[i].first, stepPairs[i].second);
        step->delegate = this;
        step->heightScale = heightScale;
        grid->steps.push_back (step.get());
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }

    grid->heightScale = heightScale;
    addAndMakeVisible (*grid);
    applyColourGroups();
}

CurveSequencerContainer::~CurveSequencerContainer()
{
    // The grid keeps plain pointers to the steps: it goes first.
    grid.reset();
    steps.clear();
}

void CurveSequencerContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
        step->attach (state);
}

juce::Colour CurveSequencerContainer::darkColour (juce::Colour accent)
{
    // 0.7692308 is about 1 / 1.3 and the cast truncates, so 255 becomes 196 and 100 becomes 76;
    // alpha is kept.
    const auto darken = [] (juce::uint8 c) { return static_cast<juce::uint8> (static_cast<float> (c) * 0.7692308f); };
    return juce::Colour (darken (accent.getRed()), darken (accent.getGreen()), darken (accent.getBlue()),
                         accent.getAlpha());
}

int CurveSequencerContainer::groupLength (float group)
{
    // NaN or infinite settings fall back to one group over the whole sequence.
    if (! std::isfinite (group))
        return sequenceLength;

    // Tries multiples of 1, 1/4 and 1/16 in turn and takes the first floor of at least one step:
    // 3.7 gives 3, 0.5 gives floor(2) = 2, 0.1 gives floor(1.6) = 1; zero, negative values and
    // values below 1/16 give 16, one group.
    for (const auto factor : { 1.0f, 4.0f, 16.0f })
    {
        const auto length = std::floor (factor * group);

        if (length >= 1.0f)
            return static_cast<int> (std::min (length, static_cast<float> (sequenceLength)));
    }

    return sequenceLength;
}

void CurveSequencerContainer::applyColourGroups()
{
    const auto dark = darkColour (accentColour);
    const auto length = groupLength (colourGroup);

    for (size_t k = 0; k < steps.size(); ++k)
    {
        // Even-numbered groups take the accent, odd ones the dark colour: with a length of 4,
        // steps 0–3 are accent, 4–7 dark, 8–11 accent again.
        const auto colour = (static_cast<int> (k) / length) % 2 == 0 ? accentColour : dark;
        steps[k]->colour = colour;
        steps[k]->footer->colour = colour;
        steps[k]->repaint();
        steps[k]->footer->repaint();
    }
}

void CurveSequencerContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    applyColourGroups();
}

void CurveSequencerContainer::setInactive (bool shouldBeInactive)
{
    UIContainer::setInactive (shouldBeInactive);

    for (auto& step : steps)
    {
        step->inactive = shouldBeInactive;
        step->footer->inactive = shouldBeInactive;
        step->repaint();
    }

    grid->inactive = shouldBeInactive;
    grid->repaint();
}

void CurveSequencerContainer::stepValueChanged (int index, float level)
{
    if (index < 0 || static_cast<size_t> (index) >= steps.size())
        return;

    // Step 0's predecessor is the last shown step, so the curve wraps from stepCount − 1 back to
    // 0; with stepCount above the number of steps the lookup falls out of range and nothing
    // changes.
    const auto previous = index == 0 ? stepCount - 1 : index - 1;

    if (previous < 0 || static_cast<size_t> (previous) >= steps.size())
        return;

    auto& step = *steps[static_cast<size_t> (previous)];
    // A shape-3 step starts its curve at the top (1), so its predecessor must end there instead of
    // at the new level for the two curves to meet.
    step.endLevel = steps[static_cast<size_t> (index)]->getShape() == 3 ? 1.0f : level;
    step.repaint();
}

void CurveSequencerContainer::updatePlayhead()
{
    if (inactive || playheadSource == nullptr)
        return;

    // Element 0 is the position in steps, element 1 the output level.
    const auto position = playheadSource[0].load (std::memory_order_relaxed);
    const auto value = playheadSource[1].load (std::memory_order_relaxed);

    // Non-finite or out-of-range positions leave the playhead where it was.
    if (! std::isfinite (position) || position < 0.0f || position >= static_cast<float> (steps.size()))
        return;

    // The integer part picks the step and the fraction its horizontal place: 5.25 puts the
    // playhead a quarter of the way across step 5.
    auto* step = steps[static_cast<size_t> (position)].get();

    // Moving to another step hides the playhead on the one it left (−1 means none).
    if (playheadStep != nullptr && playheadStep != step)
    {
        playheadStep->playheadPosition = -1.0f;
        playheadStep->repaint();
    }

    const auto fraction = position - std::floor (position);

    // Repaints only on change, since this runs on every poll tick.
    if (step->playheadPosition != fraction || step->playheadValue != value)
    {
        step->playheadPosition = fraction;
        step->playheadValue = value;
        step->repaint();
    }

    playheadStep = step;
}

void CurveSequencerContainer::refreshFromParameter()
{
    updatePlayhead();

    for (auto& step : steps)
    {
        // exchange reads and clears the flag in one step, so a value stored by another thread
        // afterwards stays marked for the next tick. A changed step skips its pulse update this
        // tick.
        if (step->needsRepaint.exchange (false, std::memory_order_acq_rel))
        {
            step->footer->setShape (step->getShape());
            step->repaint();
            step->footer->repaint();

            if (step->delegate != nullptr)
                step->delegate->stepValueChanged (step->index, step->getLevel());

            continue;
        }

        if (step->inactive || ! step->pulseActive)
            continue;

        // A length of 0 gives no overlay (not NaN) and ends on the second tick.
        step->pulseLevel = StepSequencerStep::pulseLevelAt (step->pulseTick, step->pulseLength);

        // The pulse ends at the first tick past pulseLength: a length of 2.5 advances through
        // ticks 0, 1 and 2 and stops at tick 3.
        if (step->pulseLength - static_cast<float> (step->pulseTick) < 0.0f)
        {
            step->pulseLevel = 0.0f;
            step->pulseActive = false;
            step->pulseTick = 0;
        }
        else
        {
            ++step->pulseTick;
        }

        step->repaint();
    }
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();
    const auto left = getLeftMargin();
    const auto top = getTopMargin();
    const auto x = static_cast<int> (left);
    const auto y = static_cast<int> (top + titleHeight);
    // The grid fills the area inside the margins and below the title.
    const auto w = static_cast<int> (static_cast<float> (getWidth()) - left - getRightMargin());
    const auto h = static_cast<int> (static_cast<float> (getHeight()) - titleHeight - top - getBottomMargin());
    grid->setBounds (x, y, w, h);

    // Columns divide the width by the shown step count, not by the number of steps.
    const auto column = static_cast<float> (w) / static_cast<float> (stepCount);

    for (size_t k = 0; k < steps.size(); ++k)
    {
        // Left edges round down and widths round up, so neighbouring columns overlap by up to a
        // pixel instead of leaving gaps: w = 100 and 16 steps give columns 6.25 wide, with step 1
        // at x + 6 and 7 pixels wide.
        steps[k]->setBounds (static_cast<int> (std::floor (column * static_cast<float> (k)) + static_cast<float> (x)),
                             y, static_cast<int> (std::ceil (column)), h);
        // Steps at stepCount and beyond keep their bounds but are hidden.
        steps[k]->setVisible (static_cast<int> (k) < stepCount);
    }
}

std::vector<ControlEditRecord> CurveSequencerContainer::getControlEditRecords (const juce::MouseEvent& e)
{
    if (steps.empty())
        return {};

    const auto inGrid = e.getEventRelativeTo (grid.get()).position;
    // stepAt clamps to the grid's stepCount, which can exceed the number of steps, so the index is
    // clamped again here.
    auto& step = *steps[static_cast<size_t> (std::min (grid->stepAt (inGrid.x), static_cast<int> (steps.size()) - 1))];
    // Below the curve area (on a footer) the record is for the shape; a step without a shape
    // parameter then gives no record.
    const auto inFooter = inGrid.y > static_cast<float> (grid->getHeight()) * heightScale;
    auto* edited = inFooter ? step.shapeParameter : step.levelParameter;

    if (edited == nullptr)
        return {};

    return { ControlEditRecord (juce::String (edited->name), edited) };
}
