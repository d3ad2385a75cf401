#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterList;

/** The host parameters made from the parameter list: one per entry of `parametersInOrder`, in that
    order, with the parameter's name as ID (version hint 1) and display name. Integer kinds become
    integer parameters, switches bool parameters, both discrete (a host sees their count of values),
    everything else float parameters whose curved ranges move in steps of 0.001 of the normalised
    range. Texts come from the parameter itself, and text typed into a host's field is read by it
    (`Parameter::getValueForText`); text that names no value gives the current value.

    The host parameters keep pointers to the list's parameters: the list must outlive them.
*/
juce::AudioProcessorValueTreeState::ParameterLayout createHostParameterLayout (ParameterList& parameters);
