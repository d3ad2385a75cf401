#pragma once

#include "engine/ParameterBase.h"
#include "engine/ParameterRange.h"
#include "engine/ParameterSmoother.h"
#include "engine/ParameterTypes.h"

#include <atomic>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ModulationDestinationList;

/** A host parameter: its range and default in user units, how it is shown as text, how it maps to
    and from the normalised range 0..1 (`normToValue`, `valueToNorm`; linear when absent), and the
    smoother through which the kernel applies it.

    The description never changes after the table is built and may be read from any thread. Only
    the smoother and `currentIndex` change at run time, through `DSPKernel`; `lookupHint` belongs to
    the audio thread (voice modulation).
*/
class Parameter : public ParameterBase
{
public:
    /** A parameter from a range. The smoother ramps unless the range is immediate, and is discrete
        for an integer kind without a value list.
    */
    Parameter (int32_t parameterId, std::string parameterName, const ParameterRange& range, float defaultSetting,
               int32_t numFeedbackValues);

    /** The inline integer form: display kind integer, no lists, curves or text; discrete. */
    Parameter (int32_t parameterId, std::string parameterName, float min, float max, float defaultSetting,
               std::initializer_list<int32_t> flagList, float scale);

    ~Parameter() override;

    /** The text of a value in user units: a label, the text callback's, a value-list entry or a
        number with the unit of the display kind (see the implementation for the rules).
        Throws std::out_of_range for a label or value-list index outside the list.
    */
    virtual std::string getText (float value) const;

    /** The value a text names, in user units within the range: what the host's text field and the
        control editor take typed. Every text `getText` writes reads back as a value that shows it.

        A parameter with names (labels, a text callback, sync ratios) takes a name, compared without
        blanks and case ("vibrato amount" for "VibratoAmount"), and no number: its index is nowhere
        shown. A switch takes "On" or "Off" (or "true", "yes", "false", "no") and a number, which
        the host rounds. Any other takes a number (`readLeadingNumber`) followed by nothing or by a
        unit of its quantity in any case and spacing: the display unit, "s" and "ms" for a time, "Hz"
        and "kHz" for a frequency; a rate also takes a period ("250ms", "2.0s", with a period of 0 or
        less meaning its fastest rate), and a bare number is a period in ms where the rate is shown as
        one. A value-list parameter takes the number of an entry and reads as the nearest entry's
        index. Values beyond the range are clamped into it. Nothing for text that names no value.
    */
    virtual std::optional<float> getValueForText (std::string_view text) const;

    /** The unit of the display kind (`displayUnit`): what the number of `getText` is followed by,
        and the unit a value typed for the parameter is read in.
    */
    std::string getUnitText() const;

    /** Fixed-point text with `decimals` decimals. A parameter whose bounds both lie strictly inside
        −1..1 always shows two decimals without the leading zero (0.5 reads ".50", −0.25 "-.25").
    */
    std::string formatNumber (float value, int decimals) const;

    /** The index of the `valueList` entry nearest to `value`, as a float. `hintIndex` is tried
        first (a voice passes the index it found last). The list is sorted, so the scan from 0 stops
        at the first local minimum; on a tie the earlier index wins.
    */
    float nearestValueIndex (float value, float hintIndex) const;

    bool isImmediate() const noexcept { return (flags & ParameterFlags::immediate) != 0; }
    bool hasFlag (int32_t flag) const noexcept { return (flags & flag) != 0; }

    /** A frequency kept in the note domain: the kernel ramps it in note numbers, not in Hz. */
    bool isNoteDomainFrequency() const noexcept
    {
        return displayKind == DisplayKind::frequency && ! hasFlag (ParameterFlags::linearFrequency);
    }

    float minValue;
    float maxValue;

    /** In user units; for a sync rate, the index of its default ratio. */
    float defaultValue;

    DisplayKind displayKind;
    int32_t flags;
    float dspScale;
    std::vector<float> valueList;
    std::vector<std::string> labels;

    /** The last index set on a value-list parameter, written by the kernel from the changing thread. */
    std::atomic<float> currentIndex { 0.0f };

    /** The shared destination list of a destination choice; null otherwise. */
    const ModulationDestinationList* modulationDestinations = nullptr;

    ValueCurve normToValue = nullptr;
    ValueCurve valueToNorm = nullptr;
    SnapFunction snapFunction = nullptr;
    TextFromIndex textFromIndex = nullptr;

    ParameterSmoother smoother;

    /** The index nearestValueIndex found last for this parameter's modulation (audio thread). */
    float lookupHint = 0.0f;

protected:
    /** For derived parameters that set their own lists. */
    Parameter (int32_t parameterId, std::string parameterName, float min, float max, float defaultSetting,
               DisplayKind kind, int32_t flagBits, float scale, bool discrete, int32_t numFeedbackValues);
};
