#pragma once

class ParameterValueBinding;

/** One threshold a vertical drag moves: its binding and its position (0 … 1 on the dB
    axis) when the drag began.
*/
struct GrabbedParameter
{
    ParameterValueBinding* parameter = nullptr;
    float start = 0.0f;
};
