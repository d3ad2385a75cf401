#pragma once

#include "ui/framework/ControlEditRecord.h"
#include "ui/framework/ControlEditorParameterDelegate.h"
#include "ui/framework/ParameterValueBinding.h"
#include "ui/product/PresetButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>

class Parameter;

/** One row of the control editor: the parameter's name, its value as editable text in display
    units with the unit beside it, OK (or Return) to set the typed value and "Set to default value".
    A rate shown as a period is edited in ms (1000 / Hz); a record with a custom mapping is edited
    in its own range and unit. A row whose parameter has names in place of numbers shows the name
    (a choice the item of its menu, "Vibrato Amount", a synced rate its knob's, "1/8").

    Typed text is read as the host's text field reads it (`Parameter::getValueForText`): whatever
    the parameter shows reads back ("2.0s", "125ms", "Vibrato Amount", "4bars"), as do the number
    the row shows, other units of the same quantity ("2 s", "4 Hz" for a rate) and names in any case
    and spacing. A record with a custom mapping takes a number followed by nothing or by its unit.
    Text that names no value ("abc", an empty field, "nan", "12 dB" for a time, a bare number for a
    choice) leaves the parameter as it is; values are clamped into the range. Each OK, Return or
    reset is one host gesture and one undo step, and nothing at all when the value does not change;
    Escape closes the panel without writing.

    Until the user types into it, the field follows its parameter: a value changed from anywhere (a
    preset load, undo, redo, randomise, host automation, a restored state) is shown at the next
    `refreshFromParameter`, and OK or Return then write nothing, so that they never put back a value
    the parameter no longer holds. What the user has typed stays, and is what OK writes. The value
    crosses from the thread of the change through the binding's pending value. Message thread only.
*/
class ControlEditorParameter : public juce::Component
{
public:
    /** Writes go to host parameters of `state`, whose undo manager records them. */
    ControlEditorParameter (ControlEditorParameterDelegate* rowDelegate, juce::AudioProcessorValueTreeState& state);
    ~ControlEditorParameter() override;

    /** Shows the record's parameter, bound to the host parameter of the same ID in the state. */
    void setRecord (const ControlEditRecord& newRecord);
    /** Shows the parameter's latest value in a field the user has not typed into. */
    void refreshFromParameter();
    /** Whether the field holds text of the user's rather than the value the row showed. */
    bool hasTypedText() const;
    void applyText();
    void setToDefault();

    void resized() override;

    static std::string getUnitSuffix (const Parameter* parameter);

    /** A number as the row shows it: six significant digits. */
    static juce::String formatValue (double value);

    ControlEditorParameterDelegate* delegate = nullptr;
    ParameterValueBinding binding;
    /** What the row shows and edits: the parameter and, with `customMapping`, its own range. */
    ControlEditRecord record { {}, nullptr };
    juce::Label nameLabel;
    juce::TextEditor valueEditor;
    juce::Label unitLabel;
    juce::TextButton okButton { "OK" };
    juce::TextButton defaultButton { "Set to default value" };
    PresetButtonLookAndFeel buttonLookAndFeel;

private:
    bool isEditedAsPeriod() const;

    /** The names a record's parameter is edited by, one per index from 0; empty for a number. */
    static juce::StringArray namesOf (const ControlEditRecord& edited);

    /** The host value (its own units) typed text names, or nothing when it names none. */
    std::optional<float> hostValueForText (const juce::String& text) const;

    void write (float hostValue);
    void writeText (const juce::String& text);

    /** Puts a host value (its own units) into the field as the row shows it. */
    void showValue (float hostValue);

    juce::AudioProcessorValueTreeState& state;
    juce::StringArray names;
    /** The text the row put into the field last, and whether the user has edited it since. */
    juce::String shownText;
    bool userEdited = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlEditorParameter)
};
