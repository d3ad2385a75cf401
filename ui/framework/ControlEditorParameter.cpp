/*
 * Runs one row of the control editor. setRecord copies the record, picks the names and the unit,
 * binds the host parameter and shows its value; refreshFromParameter then shows what the binding
 * reports changed while the field is untouched. hostValueForText turns typed text into a host
 * value, through the parameter's own parser or the record's custom range, and write hands that
 * value to the binding. showValue converts in a fixed order: host value, then ms for a period,
 * then the custom mapping, then a name when one matches.
 */
#include "ui/framework/ControlEditorParameter.h"

#include "engine/Parameter.h"
#include "engine/ParameterText.h"
#include "engine/SyncRateParameter.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/UIMetrics.h"

#include <cmath>
#include <sstream>

ControlEditorParameter::ControlEditorParameter (ControlEditorParameterDelegate* rowDelegate,
                                                juce::AudioProcessorValueTreeState& newState)
    : delegate (rowDelegate)
    , state (newState)
{
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    unitLabel.setJustificationType (juce::Justification::centredLeft);
    unitLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));

    valueEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff252525));
    valueEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffffffff));
    valueEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff00b8f8));
    valueEditor.setSelectAllWhenFocused (true);
    valueEditor.setJustification (juce::Justification::centredLeft);
    valueEditor.setLookAndFeel (&buttonLookAndFeel);
    valueEditor.onTextChange = [this] { userEdited = true; };
    valueEditor.onReturnKey = [this] { applyText(); };
    valueEditor.onEscapeKey = [this]
    {
        if (delegate != nullptr)
            delegate->editFinished();
    };

    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00b8f8));
    okButton.setLookAndFeel (&buttonLookAndFeel);
    okButton.onClick = [this] { applyText(); };

    defaultButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff252525));
    defaultButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1d1d1d));
    defaultButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff808080));
    defaultButton.setLookAndFeel (&buttonLookAndFeel);
    defaultButton.onClick = [this] { setToDefault(); };

    for (auto* child :
         std::initializer_list<juce::Component*> { &nameLabel, &valueEditor, &unitLabel, &okButton, &defaultButton })
        addAndMakeVisible (child);
}

ControlEditorParameter::~ControlEditorParameter()
{
    // buttonLookAndFeel is declared after these three components, so it is destroyed before them;
    // detaching it here keeps them from pointing at a destroyed look and feel.
    valueEditor.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
    defaultButton.setLookAndFeel (nullptr);
}

std::string ControlEditorParameter::getUnitSuffix (const Parameter* p)
{
    return p == nullptr ? std::string() : p->getUnitText();
}

juce::String ControlEditorParameter::formatValue (double value)
{
    // Default stream formatting gives six significant digits: 0.1234567 shows as "0.123457",
    // 10000000 as "1e+07".
    std::ostringstream stream;
    stream << value;
    return juce::String (stream.str());
}

bool ControlEditorParameter::isEditedAsPeriod() const
{
    return record.parameter != nullptr && record.parameter->displayKind == DisplayKind::rate &&
           ! record.parameter->hasFlag (ParameterFlags::rateInHertz);
}

juce::StringArray ControlEditorParameter::namesOf (const ControlEditRecord& edited)
{
    const auto* p = edited.parameter;
    if (p == nullptr || edited.customMapping)
        return {};

    // A synced rate gets one name per ratio, the parameter's own text for that index, so the field
    // shows what the knob shows.
    if (const auto* rate = dynamic_cast<const SyncRateParameter*> (p))
    {
        juce::StringArray rateNames;
        for (size_t i = 0; i < rate->ratios.size(); ++i)
            rateNames.add (juce::String (rate->getText (static_cast<float> (i))));
        return rateNames;
    }

    if (! p->labels.empty() || p->textFromIndex != nullptr)
        return DropdownListContainer::itemsFor (p, p->labels);

    return {};
}

void ControlEditorParameter::setRecord (const ControlEditRecord& newRecord)
{
    // The names are set before showValue, which looks the rounded value up in them, and the
    // binding is bound before its value is read.
    record = newRecord;
    names = namesOf (record);
    binding.bind (state, record.parameter);
    userEdited = false;
    showValue (binding.plainValue());
    nameLabel.setText (record.displayName, juce::dontSendNotification);
    unitLabel.setText (record.customMapping && record.customUnit.isNotEmpty()
                           ? record.customUnit
                           : juce::String::fromUTF8 (getUnitSuffix (record.parameter).c_str()),
                       juce::dontSendNotification);
    // Passing true also asks for the keyboard focus, which only succeeds once the panel is
    // showing.
    valueEditor.toFront (true);
}

void ControlEditorParameter::showValue (float hostValue)
{
    auto v = hostValue;

    // A rate of 4 Hz shows as 1000 / 4 = 250 ms.
    if (isEditedAsPeriod())
        v = 1000.0f / v;

    if (record.customMapping)
    {
        // Here the value is read as normalised: in a range of 20 ... 200 with no curve, 0.5 shows
        // as (200 - 20) * 0.5 + 20 = 110.
        if (record.customNormToValue != nullptr)
            record.customNormToValue (record.customMin, record.customMax, &v, 1);
        else
            v = (record.customMax - record.customMin) * v + record.customMin;
    }

    shownText = formatValue (v);

    // A value that rounds to an index of the names shows that name instead: with names {Off, On},
    // 0.6 rounds to 1 and shows On, and 5 stays a number.
    if (const auto index = std::round (v); index >= 0.0f && index < static_cast<float> (names.size()))
        shownText = names[static_cast<int> (index)];

    // No change message is sent, so onTextChange leaves userEdited clear and the text counts as
    // the row's own.
    valueEditor.setText (shownText, juce::dontSendNotification);
}

void ControlEditorParameter::refreshFromParameter()
{
    const auto changed = binding.takeChange();

    // While the user has typed, a new value is not shown, so the typed text stays and OK writes
    // it.
    if (! changed.has_value() || hasTypedText())
        return;

    const auto before = shownText;
    showValue (*changed);

    // Ready to be typed over, as the field is when it takes the focus.
    if (shownText != before && valueEditor.hasKeyboardFocus (false))
        valueEditor.selectAll();
}

// userEdited stays set even when the user types the shown text back; the comparison also catches
// text that differs from what the row put there.
bool ControlEditorParameter::hasTypedText() const { return userEdited || valueEditor.getText() != shownText; }

std::optional<float> ControlEditorParameter::hostValueForText (const juce::String& text) const
{
    if (! record.customMapping)
        return record.parameter != nullptr ? record.parameter->getValueForText (text.toStdString()) : std::nullopt;

    // A number in the row's own range, followed by nothing or by the row's unit.
    const auto typedText = text.toStdString();
    const auto typed = readLeadingNumber (typedText);

    if (! typed.has_value())
        return std::nullopt;

    // Text after the number passes only when, folded, it equals the folded custom unit; a number
    // with nothing after it always passes.
    if (const auto unit = foldText (typed->rest); ! unit.empty() && unit != foldText (record.customUnit.toStdString()))
        return std::nullopt;

    auto v = static_cast<float> (typed->value);

    // Without a curve this is the linear inverse of showValue: 110 in 20 ... 200 gives (110 - 20)
    // / 180 = 0.5.
    if (record.customValueToNorm != nullptr)
        record.customValueToNorm (record.customMin, record.customMax, &v, 1);
    else
        v = (v - record.customMin) / (record.customMax - record.customMin); // not finite for a range without width

    if (! std::isfinite (v))
        return std::nullopt;

    return v;
}

void ControlEditorParameter::write (float hostValue) { binding.set (hostValue); }

void ControlEditorParameter::applyText()
{
    // With nothing typed the field shows the parameter's own value, which writing back could only
    // round, or, from before a change the row has not shown yet, undo.
    if (hasTypedText())
        writeText (valueEditor.getText());

    if (delegate != nullptr)
        delegate->editFinished();
}

void ControlEditorParameter::writeText (const juce::String& text)
{
    if (const auto value = hostValueForText (text))
        write (*value);
}

void ControlEditorParameter::setToDefault()
{
    // The custom default is written as it stands, as a host value, without passing through the
    // inverse mapping that typed custom text takes.
    if (record.customMapping)
        write (record.customDefault);
    else if (record.parameter != nullptr)
        write (record.parameter->defaultValue);
    else if (binding.isBound())
        write (binding.defaultPlainValue());

    if (delegate != nullptr)
        delegate->editFinished();
}

void ControlEditorParameter::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Three bands, each a third of the height: the name on top, then the field, unit and OK at
    // 3/6, 1/6 and 2/6 of the width, then the default button. For w = 300, h = 90: c = 30, field
    // 146 px wide at x 4, unit at x 154, OK 92 px wide at x 204.
    const auto c = h / 3;
    const auto setFont = [] (juce::Label& label, const juce::Font& font)
    {
        if (label.getFont() != font)
            label.setFont (font);
    };

    nameLabel.setBounds (0, 0, w, c);
    setFont (nameLabel, getUIFont (0.25f * static_cast<float> (h)));
    valueEditor.setBounds (4, c + 4, 3 * w / 6 - 4, c - 8);
    valueEditor.applyFontToAllText (getUIFont (0.2f * static_cast<float> (h)));
    unitLabel.setBounds (3 * w / 6 + 4, c + 4, w / 6 - 4, c - 8);
    setFont (unitLabel, getUIFont (0.2f * static_cast<float> (h)));
    okButton.setBounds (4 * w / 6 + 4, c + 4, 2 * w / 6 - 8, c - 8);
    defaultButton.setBounds (4, 2 * h / 3 + 4, w - 8, c - 8);
}
