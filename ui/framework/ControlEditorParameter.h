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
    and takes a name typed (blanks and case aside), and no number: a synced rate its knob's ("1/8",
    "4bars"; also any ratio of the same length, as "1/1", "2/8" or "2 bar"), a choice with labels
    or a text callback the items of its menu ("Vibrato Amount", "Osc 1 & 2"). Other text typed
    there, a bare number included, leaves the parameter as it is: its index is nowhere shown.

    Typed text that does not start with a number ("abc", an empty field), that is no finite number,
    or that maps to no finite value, leaves the parameter as it is; a unit after the number ("12 dB",
    "250ms") is ignored; a period of 0 or less means the fastest rate; values are clamped into the
    range. Each OK, Return or reset is one host gesture and one undo step, and nothing at all when
    the value does not change; Escape closes the panel without writing.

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

    /** The number at the start of typed text (after blanks, with an optional sign), or nothing when
        the text does not start with one. Whatever follows the number, such as a unit, is ignored.
    */
    static std::optional<double> readTypedNumber (const juce::String& text);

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

    /** The index whose name the text is, or for a synced rate whose ratio it writes. */
    std::optional<float> indexForName (const juce::String& text) const;

    /** The host value (its own units) for a typed display value, or nothing when none is defined. */
    std::optional<float> hostValueForDisplay (double typed) const;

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
