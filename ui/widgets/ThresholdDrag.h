#pragma once

#include "ui/framework/ParameterValueBinding.h"
#include "ui/widgets/GrabbedParameter.h"

#include <vector>

/** A vertical drag over a dB axis (0 dB at the top, −`rangeDb` at the bottom) that moves an upper
    and a lower threshold by the same number of decibels, each limited to −`rangeDb` … 0, and never
    lets the upper end below the lower: moving one past the other carries the other along.

    One drag is one host gesture per threshold and one undo step, opened by its first change.
    Needs both thresholds' bindings (null where a parameter is missing); without them it does
    nothing. Message thread only.
*/
class ThresholdDrag
{
public:
    ThresholdDrag();
    ~ThresholdDrag();

    /** clamp ((rangeDb + dB) / rangeDb, 0, 1): the height of a value on the axis, 1 at the top. */
    static float position (float decibels, float rangeDb);

    /** The value a parameter holds, in its own units. */
    static float plainValue (const ParameterValueBinding& parameter);

    bool canDrag() const noexcept { return upper != nullptr && lower != nullptr; }

    /** Starts a drag at `startHeight` (1 − y / height) that moves the upper threshold, the lower
        or both (upper first); ends any earlier one.
    */
    void begin (bool grabUpper, bool grabLower, float startHeight);

    /** Moves the grabbed thresholds by the height travelled since `begin`. */
    void dragTo (float height);

    /** Ends the drag and its host gestures. */
    void end();

    ParameterValueBinding* upper = nullptr;
    ParameterValueBinding* lower = nullptr;
    float rangeDb = 60.0f;
    std::vector<GrabbedParameter> grabbed;
    float dragStartY = 0.0f;

private:
    ParameterValueBinding::SharedTransaction transaction;

    JUCE_DECLARE_NON_COPYABLE (ThresholdDrag)
};
