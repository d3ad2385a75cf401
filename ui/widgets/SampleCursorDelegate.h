#pragma once

/** How a sample cursor tells its owner that the user moves it. A drag is reported as its start,
    each move, and its end, so that the owner can make one host gesture of it.
*/
class SampleCursorDelegate
{
public:
    virtual ~SampleCursorDelegate() = default;

    /** The cursor `index` was moved to `position` (0 … 1 of the cursor view's width). */
    virtual void cursorMoved (int index, float position) = 0;

    virtual void cursorDragStarted (int index) { (void) index; }
    virtual void cursorDragEnded (int index) { (void) index; }
};
