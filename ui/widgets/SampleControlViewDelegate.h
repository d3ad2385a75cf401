#pragma once

/** How the sample view's cursors reach their owner (the sample view container): one operation per
    cursor with its new position (0 … 1), and the start and end of each cursor drag.
*/
class SampleControlViewDelegate
{
public:
    virtual ~SampleControlViewDelegate() = default;

    virtual void firstCursorMoved (float position) = 0;
    virtual void secondCursorMoved (float position) = 0;
    virtual void thirdCursorMoved (float position) = 0;

    /** Cursor 0, 1 or 2 is taken or let go by the user. */
    virtual void cursorDragStarted (int index) { (void) index; }
    virtual void cursorDragEnded (int index) { (void) index; }
};
