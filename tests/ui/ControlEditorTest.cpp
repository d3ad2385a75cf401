/*
 * Tests the typed-value control editor, in which a ControlEditorParameter row is filled from a
 * ControlEditRecord with setRecord. Text placed in its valueEditor is parsed by applyText and
 * written through the host parameter as one gesture and one undo step, and the delegate is then
 * told the edit finished. Further tests cover unit suffixes, named values, custom mappings,
 * defaults, the layout and drawing of the ControlEditorOverlay panel, and an open panel inside the
 * full OrlanEditor whose value changes from elsewhere. Cases that count writes build a fresh
 * processor each time so that gesture and undo counts start at zero.
 */
#include "ui/framework/ControlEditorOverlay.h"
#include "ui/support/TestProcessor.h"
#include "ui/support/UiTestSupport.h"

#include "engine/OrlanParameterIds.h"
#include "engine/Parameter.h"
#include "plugin/OrlanProcessor.h"
#include "plugin/PresetTestProcessor.h"
#include "support/ShownTexts.h"
#include "support/TemporaryHome.h"
#include "ui/framework/HostParameterGesture.h"
#include "ui/product/OrlanEditor.h"
#include "ui/product/PluginHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using Id = uitest::TestParameterList;

namespace
{
// Counts editFinished calls; the tests use it to check that a row reports exactly once per
// confirm, whether or not a value was written.
struct FinishCounter : ControlEditorParameterDelegate
{
    void editFinished() override { ++count; }
    int count = 0;
};

// Maps each normalised value in place to min + (max - min) * n * n; for 0 to 100, 0.25 becomes
// 6.25.
void squareCurveToValue (float min, float max, float* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = min + (max - min) * values[i] * values[i];
}

// Inverse of the square curve in place: for 0 to 100, 64 becomes sqrt(0.64) = 0.8.
void squareCurveToNorm (float min, float max, float* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = std::sqrt ((values[i] - min) / (max - min));
}
} // namespace

class ControlEditorTest : public testing::Test
{
protected:
    // The record's name is what the row's name label shows, independent of the parameter's own
    // name.
    ControlEditRecord entry (Id::Id id, const char* name = "NAME")
    {
        return ControlEditRecord (name, processor.getEngineParameter (id));
    }

    /** Fills a row for the parameter, types the text and confirms it. */
    void type (const ControlEditRecord& e, const juce::String& text)
    {
        // setRecord comes first because it overwrites the field with the parameter's current
        // value; the text is set without a notification, so applyText alone decides the write.
        row.setRecord (e);
        row.valueEditor.setText (text, juce::dontSendNotification);
        row.applyText();
    }

    uitest::TestProcessor processor;
    FinishCounter finished;
    // Declared after processor and finished, because members are built in declaration order and
    // the row keeps a pointer to finished and refers to processor.state.
    ControlEditorParameter row { &finished, processor.state };
};

TEST_F (ControlEditorTest, UnitSuffixes)
{
    // Each engine parameter's suffix follows its display kind; on/off and shape parameters have
    // none.
    const std::pair<Id::Id, const char*> cases[] = {
        { Id::volume, "dB" },    { Id::cutoff, "Hz" },      { Id::resonance, "dB" }, { Id::ratePeriod, "ms" },
        { Id::rateHertz, "Hz" }, { Id::mix, "%" },          { Id::enable, "" },      { Id::shape, "" },
        { Id::attack, "ms" },    { Id::phase, "\xc2\xb0" },
    };

    for (const auto& [id, unit] : cases)
        EXPECT_EQ (ControlEditorParameter::getUnitSuffix (processor.getEngineParameter (id)), unit) << id;

    EXPECT_EQ (ControlEditorParameter::getUnitSuffix (nullptr), "");

    struct KindCase
    {
        int kind;
        const char* unit;
    };

    // Raw codes are cast straight to DisplayKind so the lookup is checked by kind alone, on a bare
    // parameter.
    for (const auto& c : { KindCase { 0, "" }, KindCase { 4, "s" }, KindCase { 9, "st" }, KindCase { 11, "\xc2\xb0" },
                           KindCase { 12, "" }, KindCase { 40, "" } })
    {
        Parameter p (99, "Any", ParameterRange (0, 1, static_cast<DisplayKind> (c.kind), {}, 1), 0, 0);
        EXPECT_EQ (ControlEditorParameter::getUnitSuffix (&p), c.unit) << c.kind;
    }

    // The label is compared through fromUTF8 because the expected literal holds UTF-8 bytes.
    row.setRecord (entry (Id::phase));
    EXPECT_EQ (row.unitLabel.getText(), juce::String::fromUTF8 ("\xc2\xb0"));
}

TEST_F (ControlEditorTest, FillingARowShowsTheValueInDisplayUnits)
{
    // A rate of 4 sets the period row's value, which the row shows as a period of 1000 / 4 = 250
    // ms; the other cases stay at the values the test processor starts with.
    processor.getHostParameter (Id::ratePeriod)
        ->setValueNotifyingHost (processor.getHostParameter (Id::ratePeriod)->convertTo0to1 (4.0f));

    struct Case
    {
        Id::Id id;
        const char* text;
    };

    for (const auto& c : { Case { Id::mix, "50" }, Case { Id::ratePeriod, "250" }, Case { Id::rateHertz, "2" },
                           Case { Id::cutoff, "1000" }, Case { Id::volume, "0" } })
    {
        row.setRecord (entry (c.id, "LFO RATE"));
        EXPECT_EQ (row.valueEditor.getText(), c.text) << c.id;
        EXPECT_EQ (row.nameLabel.getText(), "LFO RATE");
    }
}

// Typed values: what the host parameter holds afterwards and whether the host heard of it.
TEST_F (ControlEditorTest, TypedValues)
{
    struct Case
    {
        const char* what;
        Id::Id id;
        const char* typed;
        float stored;
        bool written;
    };

    // Traced rules: out-of-range text is clamped (250 gives mix 100, -1000 gives volume -60), and
    // text equal to the current value writes nothing. A period converts to a rate, so 250 ms gives
    // 1000 / 250 = 4 and 100000 ms clamps to 0.1, while zero or negative periods give the fastest
    // rate, 20. Non-finite text is refused, and integers are rounded (2.6 gives 3). Attack stays
    // at 10 wherever the text is refused.
    const Case cases[] = {
        { "a value in range", Id::mix, "25", 25.0f, true },
        { "a value with its unit", Id::mix, "30%", 30.0f, true },
        { "above the range", Id::mix, "250", 100.0f, true },
        { "below the range", Id::volume, "-1000", -60.0f, true },
        { "the current value", Id::mix, "50", 50.0f, false },
        { "a period of 250 ms", Id::ratePeriod, "250", 4.0f, true },
        { "a period too long", Id::ratePeriod, "100000", 0.1f, true },
        { "a period with its unit", Id::ratePeriod, "250ms", 4.0f, true },
        { "a period of 0", Id::ratePeriod, "0", 20.0f, true },
        { "a negative period: the fastest rate", Id::ratePeriod, "-5", 20.0f, true },
        { "a rate in Hz", Id::rateHertz, "5", 5.0f, true },
        { "nan", Id::mix, "nan", 50.0f, false },
        { "inf", Id::mix, "inf", 50.0f, false },
        { "-inf", Id::volume, "-inf", 0.0f, false },
        { "1e999", Id::mix, "1e999", 50.0f, false },
        { "a period of nan", Id::ratePeriod, "nan", 2.0f, false },
        { "an integer: snapped", Id::shape, "2.6", 3.0f, true },
        // Text that starts with a number followed by nothing or a unit of its quantity sets the value.
        { "seconds for a time in ms", Id::attack, "2.5 s", 2500.0f, true },
        { "a period in seconds", Id::ratePeriod, "0.25S", 4.0f, true },
        { "a rate in Hz where a period goes", Id::ratePeriod, "5 Hz", 5.0f, true },
        { "a unit of another quantity", Id::attack, "25 dB", 10.0f, false },
        { "a comma for the point", Id::attack, "2,5", 10.0f, false },
        { "no number", Id::mix, "abc", 50.0f, false },
        { "no number where a period goes", Id::ratePeriod, "fast", 2.0f, false },
        { "an empty field", Id::mix, "", 50.0f, false },
        { "a sign alone", Id::mix, "-", 50.0f, false },
        { "a unit before the number", Id::mix, "% 30", 50.0f, false },
        { "a unit after a blank", Id::volume, "-12 dB", -12.0f, true },
        { "blanks, a sign and a point before the digits", Id::mix, "  +.3e2", 30.0f, true },
        { "a point before the digits", Id::mix, ".25e2", 25.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor, delegate and row per case keep value, gesture and undo counts from
        // leaking between cases.
        uitest::TestProcessor fresh;
        FinishCounter done;
        ControlEditorParameter freshRow (&done, fresh.state);
        // Counts value changes and gesture starts reaching this host parameter while the case
        // runs.
        uitest::HostGestureCounter counter (*fresh.getHostParameter (c.id));

        freshRow.setRecord (ControlEditRecord ("X", fresh.getEngineParameter (c.id)));
        freshRow.valueEditor.setText (c.typed, juce::dontSendNotification);
        freshRow.applyText();

        EXPECT_NEAR (fresh.getPlainValue (c.id), c.stored, 1.0e-3);
        // A write is exactly one value change inside one gesture and one undo step; a refused text
        // produces none of them.
        EXPECT_EQ (counter.valueChanges, c.written ? 1 : 0);
        EXPECT_EQ (counter.gestureStarts, c.written ? 1 : 0);
        EXPECT_EQ (fresh.getUndoStepCount(), c.written ? 1 : 0);
        EXPECT_EQ (done.count, 1); // the panel closes either way
    }
}

// Each text a parameter of the instrument shows, typed into its row and confirmed, sets a value
// that shows it, as the host's own field does (the same table); so does the number the row shows.
TEST (ControlEditorTypedTexts, EveryShownTextReadsBackAsAValueThatShowsIt)
{
    PresetTestProcessor processor;
    FinishCounter finished;
    ControlEditorParameter row (&finished, processor.state);
    juce::StringArray failures;
    int total = 0;
    int fieldTexts = 0;

    for (auto* p : processor.parameters.parametersInOrder)
    {
        auto& host = *processor.state.getParameter (juce::String (p->name));
        // Puts the host at the given normalised value, refills the row from there, types and
        // confirms the text, and returns the normalised value the host holds afterwards for
        // failingRoundTrips to judge.
        const auto typeAt = [&] (float normalised, const juce::String& text)
        {
            host.setValueNotifyingHost (normalised);
            row.setRecord (ControlEditRecord ("X", p));
            row.valueEditor.setText (text, juce::dontSendNotification);
            row.applyText();
            return host.getValue();
        };

        // First pass: every text the host's getText produces, limited to 128 characters, is typed
        // from the other position; total counts the texts tried.
        failures.addArray (ShownTexts::failingRoundTrips (
            *p, [&] (float normalised) { return host.getText (normalised, 128); },
            [&] (const ShownTexts::Shown& shown) { return typeAt (shown.elsewhere, shown.text); }, total));

        // Second pass: the row is filled at the shown value and its field text is typed back. Both
        // call arguments are evaluated before typeAt moves the host, so the text captured is the
        // one shown at shown.normalised.
        failures.addArray (ShownTexts::failingRoundTrips (
            *p, [&] (float normalised) { return host.getText (normalised, 128); },
            [&] (const ShownTexts::Shown& shown)
            {
                host.setValueNotifyingHost (shown.normalised);
                row.setRecord (ControlEditRecord ("X", p));
                return typeAt (shown.elsewhere, row.valueEditor.getText());
            },
            fieldTexts));
    }

    // Every confirm reports once, whether or not it writes, so the finish count must equal both
    // passes' counts added together.
    EXPECT_EQ (finished.count, total + fieldTexts);
    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " of " << total << " texts and " << fieldTexts
                                     << " field texts:\n"
                                     << failures.joinIntoString ("\n");
}

TEST_F (ControlEditorTest, EscapeClosesWithoutWritingAndReturnWrites)
{
    struct Case
    {
        int key;
        float stored;
    };

    // Escape leaves mix at its starting 50, while Return writes the typed 25.
    for (const auto c : { Case { juce::KeyPress::escapeKey, 50.0f }, Case { juce::KeyPress::returnKey, 25.0f } })
    {
        SCOPED_TRACE (c.key);
        uitest::TestProcessor fresh;
        FinishCounter done;
        ControlEditorParameter freshRow (&done, fresh.state);
        freshRow.setRecord (ControlEditRecord ("X", fresh.getEngineParameter (Id::mix)));
        freshRow.valueEditor.setText ("25", juce::dontSendNotification);

        // The text editor reports both keys through a message of its own.
        EXPECT_TRUE (freshRow.valueEditor.keyPressed (juce::KeyPress (c.key)));
        // The editor reports the key through a posted message, so the message loop is run until
        // the row reports, with a limit of 2000.
        EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return done.count > 0; }, 2000));
        EXPECT_EQ (done.count, 1);
        EXPECT_FLOAT_EQ (fresh.getPlainValue (Id::mix), c.stored);
        // Only the Return case writes, so only it adds an undo step.
        EXPECT_EQ (fresh.getUndoStepCount(), c.stored == 50.0f ? 0 : 1);
    }
}

TEST_F (ControlEditorTest, EachTypedValueIsOneUndoStep)
{
    // The second 20 equals the current value and adds no step; setToDefault then adds the third,
    // moving 20 to 50.
    type (entry (Id::mix), "10");
    type (entry (Id::mix), "20");
    type (entry (Id::mix), "20");
    row.setRecord (entry (Id::mix));
    row.setToDefault();
    EXPECT_EQ (processor.getUndoStepCount(), 3);
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f);

    // Undo walks back one typed value at a time: 50, then 20, then 10.
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 20.0f);
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 10.0f);
}

// The instrument's rows with names in place of numbers (synced rates, destinations, oscillator
// targets): the field shows the name the knob or the menu shows and takes a name typed, or for a rate
// a ratio of the same length; a bare number, an index nowhere shown, changes nothing.
TEST (ControlEditorNamesTest, ARowWithNamesShowsAndTakesNamesOnly)
{
    TemporaryHome home;
    OrlanProcessor processor;
    auto& state = processor.valueTreeState;
    auto& list = processor.getParameterList();

    // before is the engine's text to start from, shown is the field's text, typed is what is
    // entered, and after is the engine's text once it is confirmed.
    struct Case
    {
        int id;
        const char* before; // the engine's text of the value before
        const char* shown;
        const char* typed;
        const char* after;
    };

    using namespace OrlanParameterIds;
    // Traced: " 4 Bars " is trimmed and matched regardless of case, giving 4bars, and 2/8 has the
    // length of 1/4. 1/7, 1/0 and bare numbers match no listed rate, so the value stays.
    // Destination names are shown spaced but match regardless of spaces and case. A partial name
    // such as "Fm" changes nothing.
    const Case cases[] = {
        { lfoSyncRate, "1/8", "1/8", "1/8", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "1/16", "1/16" },
        { lfoSyncRate, "1/8", "1/8", " 4 Bars ", "4bars" },
        { lfoSyncRate, "128bars", "128bars", "1bar", "1bar" },
        { lfoSyncRate, "1/8", "1/8", "1/7", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "2bar", "2bars" },
        { lfoSyncRate, "1/8", "1/8", "1/1", "1bar" },
        { lfoSyncRate, "1/8", "1/8", "2/8", "1/4" },
        { lfoSyncRate, "1/8", "1/8", "4", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "8", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "16", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "0.5", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "1e9", "1/8" },
        { lfoSyncRate, "1/8", "1/8", "1/0", "1/8" },
        { arpeggiatorSyncRate, "1/16", "1/16", "1/32", "1/32" },
        { arpeggiatorSyncRate, "1/16", "1/16", "1/16", "1/16" },
        { arpeggiatorSyncRate, "1/16", "1/16", "1/1", "1bar" },
        { arpeggiatorSyncRate, "1/16", "1/16", "4", "1/16" },
        { arpeggiatorSyncRate, "1/16", "1/16", "8", "1/16" },
        { arpeggiatorSyncRate, "1/16", "1/16", "1", "1/16" },
        { arpeggiatorSyncRate, "1/16", "1/16", "16", "1/16" },
        { modWheelDestination1, "VibratoAmount", "Vibrato Amount", "Fm Amount", "FmAmount" },
        { modWheelDestination1, "VibratoAmount", "Vibrato Amount", "fmamount", "FmAmount" },
        { modWheelDestination1, "VibratoAmount", "Vibrato Amount", "3", "VibratoAmount" },
        { modWheelDestination1, "VibratoAmount", "Vibrato Amount", "Fm", "VibratoAmount" },
        { unisonTarget, "Osc 1 & 2", "Osc 1 & 2", "Osc 1", "Osc 1" },
        { unisonTarget, "Osc 1 & 2", "Osc 1 & 2", "OSC 2", "Osc 2" },
        { unisonTarget, "Osc 2", "Osc 2", "0", "Osc 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " typed as \"" + c.typed + "\"");
        // parametersById is indexed by parameter id; the cast fails and the case stops if the
        // entry is not an engine Parameter.
        auto* parameter = dynamic_cast<Parameter*> (list.parametersById[static_cast<size_t> (c.id)].get());
        ASSERT_NE (parameter, nullptr);
        auto& host = *state.getParameter (juce::String (parameter->name));
        // Reads the host's current plain value and names it with the engine's own getText, so the
        // comparisons use engine texts.
        const auto text = [&] { return parameter->getText (host.convertFrom0to1 (host.getValue())); };

        // Scans every integer index in the range and writes the one whose engine text is the
        // wanted starting text.
        for (auto index = parameter->minValue; index <= parameter->maxValue; ++index)
            if (parameter->getText (index) == c.before)
                EditorHelpers::writeHostParameter (state, host, index);
        ASSERT_EQ (text(), c.before);

        FinishCounter done;
        ControlEditorParameter row (&done, state);
        row.setRecord (ControlEditRecord ("NAMED", parameter));
        EXPECT_EQ (row.valueEditor.getText(), juce::String (c.shown));
        // Named rows show no unit, since the name carries the meaning.
        EXPECT_EQ (row.unitLabel.getText(), juce::String());

        row.valueEditor.setText (c.typed, juce::dontSendNotification);
        row.applyText();
        EXPECT_EQ (text(), c.after);
        EXPECT_EQ (done.count, 1);
    }
}

TEST_F (ControlEditorTest, CustomMapping)
{
    // The depth parameter's own range is 0 ... 1 (default 0.5).
    const auto custom = [this] (float min, float max, ValueCurve toNorm, ValueCurve toValue)
    {
        ControlEditRecord record ("DEPTH", processor.getEngineParameter (Id::depth));
        record.customMapping = true;
        record.customMin = min;
        record.customMax = max;
        record.customValueToNorm = toNorm;
        record.customNormToValue = toValue;
        return record;
    };

    // Null curves mean a straight map: depth 0.5 on 0 to 100 shows 50, and 25 typed writes 0.25.
    auto linear = custom (0.0f, 100.0f, nullptr, nullptr);
    row.setRecord (linear);
    EXPECT_EQ (row.valueEditor.getText(), "50");
    EXPECT_EQ (row.unitLabel.getText(), juce::String()); // no custom unit: the parameter's own
    type (linear, "25");
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::depth), 0.25f);

    // A custom unit replaces the parameter's suffix once the record is set again.
    linear.customUnit = "steps";
    row.setRecord (linear);
    EXPECT_EQ (row.unitLabel.getText(), "steps");

    auto curved = custom (0.0f, 100.0f, squareCurveToNorm, squareCurveToValue);
    row.setRecord (curved); // 0.25 → 100 × 0.25²
    EXPECT_EQ (row.valueEditor.getText(), "6.25");
    // 64 goes through squareCurveToNorm to sqrt(64 / 100) = 0.8.
    type (curved, "64");
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::depth), 0.8f);

    // A range without width maps every host value to its one end and no typed value back.
    auto flat = custom (10.0f, 10.0f, nullptr, nullptr);
    row.setRecord (flat);
    EXPECT_EQ (row.valueEditor.getText(), "10");
    // Neither text writes, so depth keeps 0.8 and no undo step is added.
    const auto steps = processor.getUndoStepCount();
    type (flat, "10");
    type (flat, "12");
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::depth), 0.8f);
    EXPECT_EQ (processor.getUndoStepCount(), steps);
}

TEST_F (ControlEditorTest, SetToDefault)
{
    type (entry (Id::mix), "20");
    row.setToDefault();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::mix), 50.0f); // the engine parameter's default

    // With a custom mapping the record's customDefault wins, while the row's range is the record's
    // customMax of 100.
    ControlEditRecord record ("DEPTH", processor.getEngineParameter (Id::depth));
    record.customMapping = true;
    record.customMax = 100.0f;
    record.customDefault = 0.9f;
    row.setRecord (record);
    row.setToDefault();
    EXPECT_FLOAT_EQ (processor.getPlainValue (Id::depth), 0.9f); // the record's, not the engine's 0.5
    // One typed value and two default presses each report a finish.
    EXPECT_EQ (finished.count, 3);

    // Already at the default: nothing reaches the host.
    uitest::HostGestureCounter counter (*processor.getHostParameter (Id::depth));
    row.setToDefault();
    EXPECT_EQ (counter.valueChanges, 0);
}

TEST_F (ControlEditorTest, RowLayout)
{
    // Traced at c = 30: the name takes the top third. The field, unit and OK share the middle row,
    // inset by 4, at y = c + 4 with height c - 8. The default button spans the bottom row at y =
    // 2c + 4, and the fonts are 0.75c and 0.6c.
    row.setBounds (0, 0, 300, 90); // c = 30
    EXPECT_EQ (row.nameLabel.getBounds(), juce::Rectangle<int> (0, 0, 300, 30));
    EXPECT_EQ (row.valueEditor.getBounds(), juce::Rectangle<int> (4, 34, 146, 22));
    EXPECT_EQ (row.unitLabel.getBounds(), juce::Rectangle<int> (154, 34, 46, 22));
    EXPECT_EQ (row.okButton.getBounds(), juce::Rectangle<int> (204, 34, 92, 22));
    EXPECT_EQ (row.defaultButton.getBounds(), juce::Rectangle<int> (4, 64, 292, 22));
    EXPECT_NEAR (row.nameLabel.getFont().getHeight(), 22.5f, 1.0e-4);
    EXPECT_NEAR (row.unitLabel.getFont().getHeight(), 18.0f, 1.0e-4);
}

TEST_F (ControlEditorTest, PanelLayout)
{
    struct Case
    {
        size_t entries;
        juce::Rectangle<int> panel;
    };

    // 1000 × 600: 0.2 of the width per row, 0.3 of the height, centred; nothing without entries.
    for (const auto& c : { Case { 0, {} }, Case { 1, { 400, 210, 200, 180 } }, Case { 2, { 200, 210, 600, 180 } } })
        EXPECT_EQ (ControlEditorOverlay::getPanelBounds (1000, 600, c.entries), c.panel) << c.entries;

    ControlEditorOverlay overlay (processor.state);
    overlay.setBounds (0, 0, 1000, 600);
    // Before any entries the panel has no content and stays hidden; an empty list keeps it hidden.
    EXPECT_TRUE (overlay.contentBounds.isEmpty());
    EXPECT_FALSE (overlay.isVisible());
    overlay.showEntries ({});
    EXPECT_FALSE (overlay.isVisible());

    overlay.showEntries ({ entry (Id::cutoff, "CUTOFF") });
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.rows[0]->isVisible());
    EXPECT_FALSE (overlay.rows[1]->isVisible());
    EXPECT_EQ (overlay.rows[0]->getBounds(), juce::Rectangle<int> (400, 210, 200, 180));

    overlay.showEntries ({ entry (Id::cutoff, "CUTOFF"), entry (Id::resonance, "RESONANCE"), entry (Id::mix) });
    // Only two entries are kept; the third, mix, is dropped, and the two rows split the 600-wide
    // panel into 300 each.
    ASSERT_EQ (overlay.entries.size(), 2u);
    EXPECT_TRUE (overlay.rows[1]->isVisible());
    EXPECT_EQ (overlay.rows[0]->getBounds(), juce::Rectangle<int> (200, 210, 300, 180));
    EXPECT_EQ (overlay.rows[1]->getBounds(), juce::Rectangle<int> (500, 210, 300, 180));
    EXPECT_EQ (overlay.rows[1]->nameLabel.getText(), "RESONANCE");

    // A click inside the panel keeps it open; outside closes it; a confirmed row closes it.
    overlay.mouseDown (uitest::makePress (overlay, { 300, 300 }, false));
    EXPECT_TRUE (overlay.isVisible());
    overlay.mouseDown (uitest::makePress (overlay, { 100, 300 }, false));
    EXPECT_FALSE (overlay.isVisible());
    overlay.showEntries ({ entry (Id::cutoff) });
    overlay.rows[0]->applyText();
    EXPECT_FALSE (overlay.isVisible());
}

// Each row of an open panel follows its own parameter, in its own display units; a closed panel
// leaves its rows alone.
TEST_F (ControlEditorTest, EachRowOfAnOpenPanelFollowsItsParameter)
{
    ControlEditorOverlay overlay (processor.state);
    overlay.setBounds (0, 0, 1000, 600);
    overlay.showEntries ({ entry (Id::cutoff, "CUTOFF"), entry (Id::ratePeriod, "RATE") });
    const auto set = [this] (Id::Id id, float plain)
    {
        auto& host = *processor.getHostParameter (id);
        host.setValueNotifyingHost (host.convertTo0to1 (plain));
    };

    set (Id::cutoff, 2000.0f);
    set (Id::ratePeriod, 4.0f);
    // Each row takes its text from its own parameter, so cutoff shows formatValue of 2000 and the
    // period row shows 1000 / 4 = 250.
    overlay.refreshFromParameters();
    EXPECT_EQ (overlay.rows[0]->valueEditor.getText(),
               ControlEditorParameter::formatValue (processor.getPlainValue (Id::cutoff)));
    EXPECT_EQ (overlay.rows[1]->valueEditor.getText(), "250");

    // Hidden, the panel skips refreshing, so the period row keeps 250 rather than 1000 / 5 = 200.
    overlay.setVisible (false);
    set (Id::ratePeriod, 5.0f);
    overlay.refreshFromParameters();
    EXPECT_EQ (overlay.rows[1]->valueEditor.getText(), "250");
}

TEST_F (ControlEditorTest, PanelDrawing)
{
    uitest::ScopedMetrics metrics (540.0f, 540.0f);
    ControlEditorOverlay overlay (processor.state);
    overlay.setBounds (0, 0, 1000, 600);
    overlay.showEntries ({ entry (Id::ratePeriod, "LFO RATE"), entry (Id::resonance, "RESONANCE") });
    const auto image = uitest::render (overlay);
    uitest::writePngIfAsked (image, "control-editor");

    const auto panel = juce::Colour (0xff003d52);
    EXPECT_TRUE (uitest::pixelIs (image, 100, 300, juce::Colours::transparentBlack)); // the panel's own paint only
    // Both points lie just inside the panel spanning 200 to 800 by 210 to 390: near its left edge
    // and its top-right corner.
    EXPECT_TRUE (uitest::pixelIs (image, 202, 300, panel));
    EXPECT_TRUE (uitest::pixelIs (image, 797, 215, panel));
}

namespace
{
/** The instrument's editor on ELECTRICITY, as the user sees it, with VOLUME's control editor. */
struct InstrumentEditorWorld
{
    InstrumentEditorWorld() { editor.setSize (1200, 540); }

    juce::RangedAudioParameter& volume() { return *processor.valueTreeState.getParameter ("Volume"); }
    float volumeNow() { return volume().convertFrom0to1 (volume().getValue()); }
    void setVolume (float plain) { volume().setValueNotifyingHost (volume().convertTo0to1 (plain)); }
    // presetModified is atomic, so it is read with load.
    bool modified() { return processor.presetManager->presetModified.load(); }

    // The row opened by showControlEditor is the first of the overlay's rows.
    ControlEditorParameter& row() { return *editor.controlEditorOverlay->rows.front(); }
    bool isOpen() { return editor.controlEditorOverlay->isVisible(); }

    void openVolumeEditor()
    {
        auto* parameter = processor.getParameterList().parametersById[OrlanParameterIds::volume].get();
        editor.showControlEditor ({ ControlEditRecord ("VOLUME", dynamic_cast<Parameter*> (parameter)) });
    }

    /** Presses OK with nothing typed: the panel closes, VOLUME keeps `current`, the host hears of
        no change and the preset's mark stays as it was.
    */
    void pressOkExpectingNoWrite (float current)
    {
        const auto wasModified = modified();
        uitest::HostGestureCounter counter (volume());
        row().okButton.onClick();
        EXPECT_FALSE (isOpen());
        EXPECT_EQ (volumeNow(), current);
        EXPECT_EQ (counter.valueChanges, 0);
        EXPECT_EQ (modified(), wasModified);
    }

    /** Types into the open field as the user does (the field reports the change), then presses OK. */
    void typeAndConfirm (const juce::String& text)
    {
        // Setting the text with notification is what lets the row mark the text as typed by the
        // user, unlike the silent setText used elsewhere.
        row().valueEditor.setText (text, true);
        row().okButton.onClick();
    }

    // Declared in build order: the editor refers to the processor and is built after it.
    TemporaryHome home;
    OrlanProcessor processor;
    OrlanEditor editor { processor };
};

/** A change of VOLUME from elsewhere than its open control editor. */
struct ChangeFromElsewhere
{
    const char* what;
    std::function<void (InstrumentEditorWorld&)> before; // with the panel closed
    std::function<void (InstrumentEditorWorld&)> change; // with the panel open
};

std::vector<ChangeFromElsewhere> changesFromElsewhere()
{
    using World = InstrumentEditorWorld;

    // Each change moves Volume while the panel is open; the before steps set up undo or redo
    // history, or seed the dice with 1 before the panel opens so every run starts from the same
    // seed.
    return {
        { "the header's next arrow", {}, [] (World& w) { w.editor.header->nextButton->onClick(); } },
        { "the header's undo",
          [] (World& w)
          {
              w.openVolumeEditor();
              w.typeAndConfirm ("-30");
          },
          [] (World& w) { w.editor.header->undoButton->onClick(); } },
        { "the header's redo",
          [] (World& w)
          {
              w.openVolumeEditor();
              w.typeAndConfirm ("-30");
              w.editor.header->undoButton->onClick();
          },
          [] (World& w) { w.editor.header->redoButton->onClick(); } },
        { "the header's dice", [] (World& w) { w.processor.kernel->seedRandom (1); },
          [] (World& w) { w.editor.header->randomizeButton->onClick(); } },
        { "host automation on another thread",
          {},
          [] (World& w) { std::thread ([&w] { w.setVolume (-20.0f); }).join(); } },
        { "a state restore",
          {},
          [] (World& w)
          {
              // A second processor with Volume at normalised 0.9 gives a saved state that differs
              // from the loaded preset's, which is then restored into the world's processor.
              OrlanProcessor other;
              other.valueTreeState.getParameter ("Volume")->setValueNotifyingHost (0.9f);
              juce::MemoryBlock state;
              other.getStateInformation (state);
              w.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
          } },
    };
}
} // namespace

// VOLUME's control editor open while its value changes from elsewhere: the untouched field shows
// the new value at the editor's next tick, and OK with nothing typed writes nothing, so that it
// cannot put back the value the panel opened with.
TEST (ControlEditorFollowsItsParameter, TheUntouchedFieldShowsEachNewValueAndOkWritesNothing)
{
    for (const auto& c : changesFromElsewhere())
    {
        SCOPED_TRACE (c.what);
        InstrumentEditorWorld w;
        // The cases assume the world starts on ELECTRICITY; any other preset would change what the
        // changes do.
        ASSERT_EQ (w.processor.presetManager->getCurrentPresetName(), "ELECTRICITY");

        if (c.before)
            c.before (w);

        w.openVolumeEditor();
        const auto opened = w.volumeNow();
        ASSERT_EQ (w.row().valueEditor.getText(), ControlEditorParameter::formatValue (opened));

        c.change (w);
        // The editor's tick is what refreshes an untouched field; without it the field still shows
        // the opening value.
        w.editor.timerCallback();
        const auto changed = w.volumeNow();
        // The change must exceed 0.5 so that a stale field could not match the new text by chance.
        ASSERT_GT (std::abs (changed - opened), 0.5f);
        EXPECT_TRUE (w.isOpen());
        EXPECT_EQ (w.row().valueEditor.getText(), ControlEditorParameter::formatValue (changed));

        w.pressOkExpectingNoWrite (changed);
    }
}

// The same changes with OK pressed before the editor's next tick, while the field still shows the
// value the panel opened with: nothing typed, so nothing is written, and the new value stays.
TEST (ControlEditorFollowsItsParameter, OkBeforeTheNextTickWritesNothing)
{
    for (const auto& c : changesFromElsewhere())
    {
        SCOPED_TRACE (c.what);
        InstrumentEditorWorld w;

        if (c.before)
            c.before (w);

        w.openVolumeEditor();
        const auto opened = w.volumeNow();
        c.change (w);
        const auto changed = w.volumeNow();
        ASSERT_GT (std::abs (changed - opened), 0.5f);
        // Before a tick the field is stale, so OK here would put back the opening value if untyped
        // text were written.
        ASSERT_EQ (w.row().valueEditor.getText(), ControlEditorParameter::formatValue (opened));

        w.pressOkExpectingNoWrite (changed);
    }
}

// ELECTRICITY (-12.53 dB), the panel open, the next arrow to ELECTRO TOM (+1.47 dB), OK pressed:
// ELECTRO TOM keeps its own volume and is not marked modified.
TEST (ControlEditorFollowsItsParameter, OkAfterTheNextPresetLoadedKeepsThatPreset)
{
    InstrumentEditorWorld w;
    w.openVolumeEditor();
    // The field shows ELECTRICITY's volume as formatValue prints it, to four decimals.
    EXPECT_EQ (w.row().valueEditor.getText(), "-12.5272");
    w.editor.header->nextButton->onClick();
    ASSERT_EQ (w.processor.presetManager->getCurrentPresetName(), "ELECTRO TOM");
    ASSERT_FALSE (w.modified());
    w.editor.timerCallback();
    EXPECT_EQ (w.row().valueEditor.getText(), ControlEditorParameter::formatValue (w.volumeNow()));
    w.row().okButton.onClick();
    // ELECTRO TOM keeps about 1.47 dB, so OK did not write the -12.53 shown when the panel opened.
    EXPECT_NEAR (w.volumeNow(), 1.47f, 0.01f);
    EXPECT_FALSE (w.modified());
}

// Once the user has typed, the text is theirs: a change underneath leaves it, and Return writes it.
TEST (ControlEditorFollowsItsParameter, TypedTextStaysAndIsWritten)
{
    InstrumentEditorWorld w;
    w.openVolumeEditor();
    w.row().valueEditor.setText ("-30", true);
    // The change underneath comes after the typing, so the tick must leave the typed -30 alone.
    w.setVolume (-5.0f);
    w.editor.timerCallback();
    EXPECT_EQ (w.row().valueEditor.getText(), "-30");
    EXPECT_TRUE (w.row().valueEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Return is delivered through a message, so the loop runs until the panel has closed, and then
    // -30 is written.
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return ! w.isOpen(); }, 2000));
    EXPECT_NEAR (w.volumeNow(), -30.0f, 0.1f);

    // Text typed and typed back to what the field showed is the user's too.
    w.setVolume (-5.0f);
    w.openVolumeEditor();
    const auto shown = w.row().valueEditor.getText();
    // Typing 0 and then the shown text back still counts as typed; the mark arrives through the
    // message loop, hence the wait.
    w.row().valueEditor.setText ("0", true);
    w.row().valueEditor.setText (shown, true);
    EXPECT_TRUE (uitest::runMessageLoopUntil ([&] { return w.row().hasTypedText(); }, 2000));
    w.setVolume (-20.0f);
    w.editor.timerCallback();
    EXPECT_EQ (w.row().valueEditor.getText(), shown);
    // OK writes the typed text, which holds -5, over the -20 set underneath.
    w.row().okButton.onClick();
    EXPECT_NEAR (w.volumeNow(), -5.0f, 0.1f);
}
