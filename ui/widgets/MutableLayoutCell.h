#pragma once

class UIContainer;

/** One control a `MutableContainer` shows, top to bottom: one of its members
   and its share of the height (greater than 0).
*/
struct MutableLayoutCell
{
    UIContainer* control = nullptr;
    int weight = 1;
};
