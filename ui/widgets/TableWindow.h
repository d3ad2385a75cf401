#pragma once

#include "ui/framework/IgnoresRightButton.h"
#include "ui/framework/ParameterValueBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

/** The drawing of a table of curves (rows of `columns` sampled values each, such as the frames of
    a wavetable) at a position between its first and its last row: either the one curve there
    ("2D") or a stack of up to `maxLayers` curves from the first row at the bottom to the last at
    the top with the current curve over it ("3D"). A press or drag sets the main parameter from the
    height (top 100, bottom 0) and the second from the width (left −100, right +100).

    The table belongs to the owner, which points the table fields at it; until it does, the window
    draws no curve. The position comes from the engine's display value of the main parameter, or
    from the parameter itself when the engine publishes none. Message thread only.
*/
class TableWindow : public IgnoresRightButton<juce::Component>
{
public:
    TableWindow (uint64_t maximumLayers, bool startIn3D);
    ~TableWindow() override;

    void ownMouseDown (const juce::MouseEvent& e) override;
    void ownMouseDrag (const juce::MouseEvent& e) override;
    void ownMouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    /** The container's refresh: takes a refilled table, a moved position or second value, and
        repaints the whole window when anything changed.
    */
    void update();

    /** The mode toggle: 3D or 2D; both paths are rebuilt at the next update (the owner's table
        is told through `tableChanged` as well).
    */
    void setThreeD (bool shouldShowStack);

    /** Adds the curve at table position `position` (mapped into 0 … 1 first) to `path`. */
    void drawTableCurve (juce::Path& path, float position) const;

    /** Whether the owner has supplied a table and its row count. */
    bool hasTable() const noexcept { return table != nullptr && rowCount != nullptr; }

    /** A table position as drawn: NaN gives 0, anything else is clamped into 0 … 1. */
    static float mapPosition (float position) noexcept;

    juce::Colour accentColour { 0xff00b8f8 };
    ParameterValueBinding vertical;
    ParameterValueBinding horizontal;
    const std::atomic<float>* positionValue = nullptr;
    const std::atomic<float>* secondValue = nullptr;

    // Owner-supplied table source: rows × columns values, row r column c at r × columns + c.
    const float* table = nullptr;
    const int* rowCount = nullptr;
    std::atomic<bool>* tableChanged = nullptr;

    uint64_t columns = 400;
    uint64_t maxLayers;
    uint64_t rows = 2;
    uint64_t layers = 2;
    juce::Path stackPath;
    juce::Path curvePath;
    float lastPosition = 0.0f;
    float lastSecondValue = 0.0f;
    bool threeD;

protected:
    /** A further reason to rebuild both paths, taken (and cleared) at each update. */
    virtual bool takeRedrawRequest() { return false; }

    /** The stack of curves (3D), the current curve and the border, in that order. */
    void paintStack (juce::Graphics& g);
    void paintCurveAndBorder (juce::Graphics& g);

private:
    void dragTo (juce::Point<float> position);
    float currentPosition() const;
    float currentSecondValue() const;
    uint64_t usableRows() const;

    bool modeChanged = false;

    // From press to release: one host gesture per parameter, both in one undo transaction.
    ParameterValueBinding::SharedTransaction dragTransaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableWindow)
};
