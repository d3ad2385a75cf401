/*
 * Checks how a Parameter turns values into display text and typed text back into values, for each
 * DisplayKind, with labels, a text callback or a value list, and under a comma-decimal global
 * locale. It also checks that SyncRateRange and SyncRateParameter map tempo ratios to ascending
 * indices, how each parameter's smoother follows its flags and kind, and how ParameterList files
 * parameters by id. Each test builds its own parameter through a ParameterRange and calls getText,
 * getValueForText or nearestValueIndex directly, so no test depends on another's state. The one
 * exception is the global locale, which its test puts back before checking anything.
 */
#include "engine/Parameter.h"
#include "engine/ParameterList.h"
#include "engine/ParameterText.h"
#include "engine/SyncRateParameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <locale>
#include <optional>
#include <stdexcept>

namespace
{

// One row of the shared text table: a range of the given kind and flags, a value in or outside it,
// and the exact text getText must give for that value.
struct TextCase
{
    DisplayKind kind;
    int32_t flags;
    float min;
    float max;
    float value;
    const char* expected;
};

// Builds a parameter whose default value is the range minimum. The flags list defaults to empty,
// so the range carries no flags.
Parameter makeParameter (DisplayKind kind, float min, float max, std::initializer_list<int32_t> flags = {})
{
    return Parameter (0, "Test", ParameterRange (min, max, kind, flags, 1.0f), min, 0);
}

// Rate rows show the period of a rate in hertz, so 8 Hz gives 1/8 = 0.125 s, shown as "125ms", and
// 40 Hz gives 25ms. Rows with rateInHertz show the rate itself. Some rows hold values outside
// their range, such as 9.54 Hz against a minimum of 20 Hz, or onOff at 2.0, to check text for
// unclamped values.
constexpr std::array<TextCase, 37> textCases { {
    { DisplayKind::decibels, 0, -60.0f, 12.0f, -6.0f, "-6dB" },
    { DisplayKind::frequency, 0, 20.0f, 20000.0f, 6000.0f, "6000Hz" },
    { DisplayKind::frequency, 0, 20.0f, 20000.0f, 9.54f, "9.5Hz" },
    { DisplayKind::frequency, 0, -20.0f, 20.0f, -10.0f, "-10Hz" },
    { DisplayKind::frequency, 0, -20.0f, 20.0f, -9.96f, "-10.0Hz" }, // decimals chosen before rounding
    { DisplayKind::rate, 0, 0.25f, 20.0f, 8.0f, "125ms" },           // shown as its period
    { DisplayKind::rate, 0, 0.25f, 20.0f, 1.0f, "1.0s" },
    { DisplayKind::rate, 0, 0.25f, 20.0f, 0.5f, "2.0s" },
    { DisplayKind::rate, ParameterFlags::rateInHertz, 0.25f, 20.0f, 8.0f, "8.00Hz" },
    { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, 1500.0f, "1.5s" },
    { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, 999.6f, "1000ms" }, // unit chosen before rounding
    { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, 4.0f, "4ms" },
    { DisplayKind::plain, 0, 0.01f, 0.99f, 0.5f, ".50" }, // both bounds inside −1..1
    { DisplayKind::plain, 0, 0.01f, 0.99f, 0.99f, ".99" },
    { DisplayKind::plain, 0, -0.99f, 0.99f, -0.25f, "-.25" },
    { DisplayKind::plain, 0, -0.99f, 0.99f, 0.999f, "1.00" }, // rounds up: the digit is not a leading zero
    { DisplayKind::plain, 0, -0.99f, 0.99f, -0.999f, "-1.00" },
    { DisplayKind::plain, 0, 0.0f, 1.0f, 0.84f, "0.8" },
    { DisplayKind::onOff, 0, 0.0f, 1.0f, 0.6f, "On" },
    { DisplayKind::onOff, 0, 0.0f, 1.0f, 1.0f, "On" },
    { DisplayKind::onOff, 0, 0.0f, 1.0f, 0.4f, "Off" },
    { DisplayKind::onOff, 0, 0.0f, 1.0f, 0.0f, "Off" },
    { DisplayKind::onOff, 0, 0.0f, 1.0f, 2.0f, "Off" },
    { DisplayKind::percent, 0, -100.0f, 100.0f, 50.0f, "50%" },
    { DisplayKind::percent, 0, -100.0f, 100.0f, -33.4f, "-33%" },
    { DisplayKind::seconds, 0, 0.0f, 10.0f, 1.04f, "1.0s" },
    { DisplayKind::degrees, 0, 0.0f, 360.0f, 90.0f, "90\xC2\xB0" },
    { DisplayKind::integer, 0, -2.0f, 2.0f, -2.0f, "-2" },
    { DisplayKind::integer, 0, 1.0f, 7.0f, 3.0f, "3" },
    { DisplayKind::semitones, 0, -24.0f, 24.0f, -2.04f, "-2.0st" },
    { DisplayKind::angle, 0, 0.0f, 360.0f, 90.4f, "90\xC2\xB0" },
    { static_cast<DisplayKind> (12), 0, 0.0f, 10.0f, 2.0f, "2.0" }, // not a kind: shown like plain
    { DisplayKind::decibels, 0, -90.0f, 0.0f, -90.0f, "-90dB" },
    { DisplayKind::percent, 0, 0.0f, 100.0f, 100.0f, "100%" },
    { DisplayKind::milliseconds, 0, 20.0f, 4000.0f, 250.0f, "250ms" },
    { DisplayKind::rate, 0, 0.015625f, 40.0f, 40.0f, "25ms" },
    // The period 1 / 0.0158353131 = 63.14999… s is rounded once; rounding it to a float first
    // would make it 63.15 and show 63.2s.
    { DisplayKind::rate, 0, 0.015625f, 40.0f, 0.0158353131f, "63.1s" },
} };

TEST (ParameterTest, TextOfEachDisplayKind)
{
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (c.expected);
        // The flags go in as a one-element list even when they are 0.
        const Parameter parameter (0, "Test", ParameterRange (c.min, c.max, c.kind, { c.flags }, 1.0f), c.min, 0);
        EXPECT_EQ (parameter.getText (c.value), c.expected);
    }
}

// Each text a value in the range shows reads back as a value that shows it. Left out: values shown
// in the next unit or with the next count of decimals because they round into it (999.6 ms shows
// "1000ms", which reads as 1000 ms and shows "1.0s"; -9.96 Hz shows "-10.0Hz"), which no host
// parameter of the instrument reaches.
TEST (ParameterTest, TextOfEachDisplayKindReadsBack)
{
    int readBack = 0;

    for (const auto& c : textCases)
    {
        const std::string text = c.expected;

        // Out-of-range values are skipped because reading their text back is clamped to the range.
        // For example, "9.5Hz" reads as 20 Hz, which shows "20Hz".
        if (c.value < c.min || c.value > c.max || text == "1000ms" || text == "-10.0Hz")
            continue;

        SCOPED_TRACE (text);
        const Parameter parameter (0, "Test", ParameterRange (c.min, c.max, c.kind, { c.flags }, 1.0f), c.min, 0);
        const auto value = parameter.getValueForText (text);
        ASSERT_TRUE (value.has_value());
        EXPECT_EQ (parameter.getText (*value), text);
        ++readBack;
    }

    // Thirty-seven rows minus six skipped: 9.54 Hz, -9.96 Hz, 999.6 ms, 0.999, -0.999 and onOff at
    // 2.0.
    EXPECT_EQ (readBack, 31);
}

TEST (ParameterTest, TypedTextOfEachDisplayKind)
{
    struct Case
    {
        DisplayKind kind;
        int32_t flags;
        float min;
        float max;
        const char* typed;
        std::optional<float> value;
    };

    const auto none = std::optional<float>();
    const auto period = DisplayKind::rate;
    const auto hertz = ParameterFlags::rateInHertz;
    // Units typed by the user are converted to the parameter's own unit before clamping. "+.5e1s"
    // is 5 s, or 5000 ms. On a period parameter, "125" is read as 125 ms, so 1/0.125 = 8 Hz. "1
    // kHz" is 1000 Hz, clamped to the 20 Hz maximum, and "0Hz" is clamped up to 0.25. A unit of
    // another kind, or text that is not a number, gives no value.
    const Case cases[] = {
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "2.0s", 2000.0f },
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, " 2 S ", 2000.0f },
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "1500", 1500.0f }, // in the unit the editor shows
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "250 ms", 250.0f },
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "+.5e1s", 5000.0f },
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "-5", 0.0f },      // clamped
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "99s", 16000.0f }, // clamped
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "2 Hz", none },    // a time is no frequency
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "2 min", none },
        { DisplayKind::milliseconds, 0, 0.0f, 16000.0f, "2,5s", none }, // '.' is the decimal point
        { DisplayKind::seconds, 0, 0.0f, 10.0f, "2500ms", 2.5f },
        { DisplayKind::seconds, 0, 0.0f, 10.0f, "3", 3.0f },
        { period, 0, 0.25f, 20.0f, "125", 8.0f },
        { period, 0, 0.25f, 20.0f, "125ms", 8.0f },
        { period, 0, 0.25f, 20.0f, "2.0s", 0.5f },
        { period, 0, 0.25f, 20.0f, "4 hz", 4.0f },
        { period, 0, 0.25f, 20.0f, "1 kHz", 20.0f },
        { period, 0, 0.25f, 20.0f, "0", 20.0f }, // a period of nothing: the fastest rate
        { period, 0, 0.25f, 20.0f, "-3ms", 20.0f },
        { period, 0, 0.25f, 20.0f, "0Hz", 0.25f },
        { period, 0, 0.25f, 20.0f, "4 dB", none },
        { period, hertz, 0.25f, 20.0f, "8.00Hz", 8.0f },
        { period, hertz, 0.25f, 20.0f, "8", 8.0f },
        { period, hertz, 0.25f, 20.0f, "125ms", 8.0f },
        { DisplayKind::frequency, 0, 20.0f, 20000.0f, "1.5kHz", 1500.0f },
        { DisplayKind::frequency, 0, 20.0f, 20000.0f, "440 HZ", 440.0f },
        { DisplayKind::frequency, 0, 20.0f, 20000.0f, "1s", none },
        { DisplayKind::decibels, 0, -60.0f, 12.0f, "-6 DB", -6.0f },
        { DisplayKind::decibels, 0, -60.0f, 12.0f, "-6", -6.0f },
        { DisplayKind::decibels, 0, -60.0f, 12.0f, "-6%", none },
        { DisplayKind::decibels, 0, -60.0f, 12.0f, "-inf", none },
        { DisplayKind::percent, 0, 0.0f, 100.0f, "50 %", 50.0f },
        { DisplayKind::degrees, 0, 0.0f, 360.0f, "90\xC2\xB0", 90.0f },
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "On", 1.0f },
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "off", 0.0f },
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "YES", 1.0f },
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "false", 0.0f },
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "1", 1.0f }, // the number the control editor shows
        { DisplayKind::onOff, 0, 0.0f, 1.0f, "maybe", none },
        { DisplayKind::integer, 0, -2.0f, 2.0f, "-1", -1.0f },
        { DisplayKind::integer, 0, -2.0f, 2.0f, "1.6", 1.6f }, // the host snaps it
        { DisplayKind::integer, 0, -2.0f, 2.0f, "1 st", none },
        { DisplayKind::plain, 0, 0.01f, 0.99f, ".50", 0.5f },
        { DisplayKind::plain, 0, 0.01f, 0.99f, "", none },
        { DisplayKind::plain, 0, 0.01f, 0.99f, "nan", none },
        { DisplayKind::plain, 0, 0.01f, 0.99f, "1e999", none },
        { DisplayKind::plain, 0, 0.01f, 0.99f, "-", none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const Parameter parameter (0, "Test", ParameterRange (c.min, c.max, c.kind, { c.flags }, 1.0f), c.min, 0);
        const auto value = parameter.getValueForText (c.typed);
        // A mismatch in whether a value exists stops this case, so the dereference below only runs
        // when both sides hold a value.
        ASSERT_EQ (value.has_value(), c.value.has_value());

        if (value.has_value())
        {
            // The tolerance is relative, with a floor of 1e-4. An expected 16000 allows 1.6 either
            // way, while an expected 0.5 allows 1e-4.
            EXPECT_NEAR (*value, *c.value, 1.0e-4f * std::max (1.0f, std::abs (*c.value)));
        }
    }
}

// With labels present, only a label is accepted, matched without regard to case or spaces, so
// "vibrato amount" finds "VibratoAmount" at index 2. A bare number, a partial label or empty text
// gives no value.
TEST (ParameterTest, NamesAreTypedInAnyCaseAndSpacingAndNoNumber)
{
    auto withLabels = makeParameter (DisplayKind::integer, 0.0f, 2.0f);
    withLabels.labels = { "None", "Volume", "VibratoAmount" };
    EXPECT_EQ (withLabels.getValueForText ("vibrato amount"), 2.0f);
    EXPECT_EQ (withLabels.getValueForText (" VOLUME"), 1.0f);
    EXPECT_EQ (withLabels.getValueForText ("1"), std::nullopt);
    EXPECT_EQ (withLabels.getValueForText ("Vibrato"), std::nullopt);
    EXPECT_EQ (withLabels.getValueForText (""), std::nullopt);

    auto withCallback = makeParameter (DisplayKind::integer, 0.0f, 2.0f);
    // Typed text is compared against the callback's texts for indices inside the range. "ITEM2"
    // matches "Item 2", but "Item 3" lies beyond the maximum index of 2.
    withCallback.textFromIndex = [] (int index) { return "Item " + intToString (index); };
    EXPECT_EQ (withCallback.getValueForText ("ITEM2"), 2.0f);
    EXPECT_EQ (withCallback.getValueForText ("Item 3"), std::nullopt);

    // A value list's entries are the numbers shown: a number reads as the nearest entry's index.
    auto withList = makeParameter (DisplayKind::integer, 0.0f, 2.0f);
    withList.valueList = { 0.25f, 0.5f, 2.0f };
    // "0.5" is the entry at index 1. "1.9" is nearest to 2.0 at index 2, and "1e30" is nearest to
    // the last entry.
    EXPECT_EQ (withList.getValueForText ("0.5"), 1.0f);
    EXPECT_EQ (withList.getValueForText ("1.9"), 2.0f);
    EXPECT_EQ (withList.getValueForText ("1e30"), 2.0f);
    EXPECT_EQ (withList.getValueForText ("half"), std::nullopt);
}

/** A locale whose decimal separator is a comma, as many hosts' users have. */
struct CommaDecimalPoint : std::numpunct<char>
{
    // Makes formatted numbers use ',' wherever the global locale is consulted.
    char do_decimal_point() const override { return ','; }
};

TEST (ParameterTest, TextIgnoresTheGlobalLocale)
{
    // The previous global locale is kept so it can be put back.
    const std::locale previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimalPoint));
    const auto parameter = makeParameter (DisplayKind::seconds, 0.0f, 10.0f);
    const auto text = parameter.getText (2.5f);
    const auto fixed = formatFixed (0.0625, 4);
    // Put back before any check, so the tests that follow run under the previous locale.
    std::locale::global (previous);

    EXPECT_EQ (text, "2.5s");
    EXPECT_EQ (fixed, "0.0625");
}

// A label is picked by rounding the value to the nearest index. A rounded index outside the label
// list, such as 3 or -1 from -0.6, throws std::out_of_range.
TEST (ParameterTest, LabelsAndTextCallbackChooseByRoundedIndex)
{
    auto withLabels = makeParameter (DisplayKind::integer, 0.0f, 2.0f);
    withLabels.labels = { "A", "B", "C" };
    EXPECT_EQ (withLabels.getText (1.4f), "B");
    EXPECT_EQ (withLabels.getText (1.5f), "C"); // halves round away from zero
    EXPECT_THROW (withLabels.getText (3.0f), std::out_of_range);
    EXPECT_THROW (withLabels.getText (-0.6f), std::out_of_range);

    auto withCallback = makeParameter (DisplayKind::integer, 0.0f, 2.0f);
    withCallback.textFromIndex = [] (int index) { return "item" + intToString (index); };
    // 1.6 rounds to index 2.
    EXPECT_EQ (withCallback.getText (1.6f), "item2");

    // Labels come before the callback.
    withCallback.labels = { "x", "y", "z" };
    EXPECT_EQ (withCallback.getText (1.0f), "y");
}

// A value-list parameter shows the entry at the value's index with as many decimals as the entry
// needs. 1/64 takes six decimals, while 2 takes none. An index past the list throws.
TEST (ParameterTest, ValueListEntriesShowTheDecimalsTheyNeed)
{
    auto parameter = makeParameter (DisplayKind::integer, 0.0f, 3.0f);
    parameter.valueList = { 1.0f / 64.0f, 0.5f, 2.0f, 0.0625f };
    EXPECT_EQ (parameter.getText (0.0f), "0.015625");
    EXPECT_EQ (parameter.getText (1.0f), "0.5");
    EXPECT_EQ (parameter.getText (2.0f), "2");
    EXPECT_EQ (parameter.getText (3.0f), "0.0625");
    EXPECT_THROW (parameter.getText (4.0f), std::out_of_range);
}

// A ratio with denominator 1 is shown as bars, and takes the plural above 1. Any other ratio is
// shown as numerator/denominator, a negative one included. A zero numerator shows "Off".
TEST (ParameterTest, SyncRatioText)
{
    struct Case
    {
        SyncRatio ratio;
        const char* expected;
    };
    constexpr std::array<Case, 6> cases { {
        { { 1, 1 }, "1bar" },
        { { 4, 1 }, "4bars" },
        { { 128, 1 }, "128bars" },
        { { 3, 16 }, "3/16" },
        { { 0, 4 }, "Off" },
        { { -1, 8 }, "-1/8" },
    } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (syncRatioToText (c.ratio), c.expected);
    }
}

// Sixteen tempo ratios ordered from 4 bars down to 1/64.
const std::vector<SyncRatio> slowestFirst { { 4, 1 },  { 2, 1 },  { 1, 1 },  { 1, 2 }, { 3, 8 }, { 1, 3 },
                                            { 5, 16 }, { 1, 4 },  { 3, 16 }, { 1, 6 }, { 1, 8 }, { 1, 12 },
                                            { 1, 16 }, { 1, 24 }, { 1, 32 }, { 1, 64 } };

// The range stores the ratios reversed into ascending order, so index 0 is 1/64 and index 15 is
// 4/1. Its value list holds each ratio as numerator divided by denominator.
TEST (ParameterTest, SyncRateRangeReversesAndListsRatioValues)
{
    const SyncRateRange range (slowestFirst, true, { ParameterFlags::storedAsText });
    ASSERT_EQ (range.ratios.size(), 16u);
    EXPECT_EQ (range.minValue, 0.0f);
    EXPECT_EQ (range.maxValue, 15.0f);
    EXPECT_EQ (range.displayKind, DisplayKind::integer);
    EXPECT_EQ (range.flags, ParameterFlags::storedAsText);
    EXPECT_EQ (range.ratios.front().denominator, 64);
    EXPECT_EQ (range.ratios.back().numerator, 4);

    ASSERT_EQ (range.valueList.size(), range.ratios.size());
    for (size_t i = 0; i < range.ratios.size(); ++i)
        EXPECT_EQ (range.valueList[i],
                   static_cast<float> (range.ratios[i].numerator) / static_cast<float> (range.ratios[i].denominator));
}

// In ascending order the ratios run 1/64, 1/32, 1/24, 1/16 and so on, so the {1, 16} default is
// stored as index 3. Index 13 is 1/1 and index 15 is 4/1, while index 16 lies past the list and
// throws.
TEST (ParameterTest, SyncRateParameterStoresItsDefaultAsAnIndexAndShowsRatios)
{
    const SyncRateRange range (slowestFirst, true, { ParameterFlags::storedAsText });
    const SyncRateParameter parameter (5, "Rate", range, { 1, 16 }, 0);

    EXPECT_EQ (parameter.defaultValue, 3.0f);
    EXPECT_EQ (parameter.getText (parameter.defaultValue), "1/16");
    EXPECT_EQ (parameter.getText (13.0f), "1bar");
    EXPECT_EQ (parameter.getText (15.0f), "4bars");
    EXPECT_THROW (parameter.getText (16.0f), std::out_of_range);

    // Ramps between ratio values, so it is neither immediate nor discrete.
    EXPECT_NE (parameter.smoother.ramp, nullptr);
    EXPECT_FALSE (parameter.smoother.discrete);
    EXPECT_EQ (parameter.valueList, range.valueList);
    EXPECT_TRUE (parameter.labels.empty());
}

// Typed text is read as a ratio and matched by its value, so "2/32" finds 1/16 at index 3. Text
// that forms no ratio, or a ratio not in the list, gives no value.
TEST (ParameterTest, SyncRateTakesItsTextsAndAnyRatioOfTheSameLength)
{
    const SyncRateRange range (slowestFirst, true, { ParameterFlags::storedAsText });
    const SyncRateParameter parameter (5, "Rate", range, { 1, 16 }, 0);

    struct Case
    {
        const char* typed;
        std::optional<float> index;
    };

    const Case cases[] = {
        { "1/16", 3.0f },
        { " 1 / 16 ", 3.0f },
        { "2/32", 3.0f },
        { "1bar", 13.0f },
        { "1 BAR", 13.0f },
        { "1/1", 13.0f },
        { "4bars", 15.0f },
        { "4 bar", 15.0f },
        { "1/7", std::nullopt },
        { "3", std::nullopt },
        { "1/0", std::nullopt },
        { "bars", std::nullopt },
        { "1234567/1", std::nullopt },
        { "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (parameter.getValueForText (c.typed), c.index);
    }

    // Every index's own text reads back as that index.
    for (size_t i = 0; i < parameter.ratios.size(); ++i)
        EXPECT_EQ (parameter.getValueForText (parameter.getText (static_cast<float> (i))), static_cast<float> (i));
}

TEST (ParameterTest, SmootherFollowsImmediateFlagAndIntegerKind)
{
    const auto ramped = makeParameter (DisplayKind::percent, 0.0f, 100.0f);
    EXPECT_NE (ramped.smoother.ramp, nullptr);
    EXPECT_FALSE (ramped.smoother.discrete);

    const auto rampedInteger = makeParameter (DisplayKind::integer, -2.0f, 2.0f);
    EXPECT_NE (rampedInteger.smoother.ramp, nullptr);
    EXPECT_TRUE (rampedInteger.smoother.discrete);

    const auto immediate = makeParameter (DisplayKind::onOff, 0.0f, 1.0f, { ParameterFlags::immediate });
    EXPECT_EQ (immediate.smoother.ramp, nullptr);
    EXPECT_TRUE (immediate.isImmediate());

    // The constructor that takes min, max and default directly. With 1..7 and the immediate flag
    // it gets the integer kind, no ramp, discrete smoothing and a feedbackCount of 0.
    const Parameter inlineForm (2, "Count", 1.0f, 7.0f, 1.0f, { ParameterFlags::immediate }, 1.0f);
    EXPECT_EQ (inlineForm.displayKind, DisplayKind::integer);
    EXPECT_EQ (inlineForm.feedbackCount, 0);
    EXPECT_EQ (inlineForm.smoother.ramp, nullptr);
    EXPECT_TRUE (inlineForm.smoother.discrete);
}

TEST (ParameterTest, NearestValueIndex)
{
    const SyncRateRange range (slowestFirst, true, {});
    auto parameter = makeParameter (DisplayKind::integer, 0.0f, 15.0f);
    // The ascending list runs 1/64, 1/32, 1/24, 1/16, 1/12, 1/8, 1/6, 3/16, 1/4, 5/16, 1/3, 3/8,
    // 1/2, 1/1, 2/1, 4/1.
    parameter.valueList = range.valueList; // 1/64 ... 4/1, ascending

    struct Case
    {
        float value;
        float hint;
        float expected;
    };
    // 0.3 lies nearer 5/16 (0.3125, index 9) than 1/4 (index 8) or 1/3 (index 10). 0.75 lies
    // exactly between 1/2 at index 12 and 1/1 at index 13.
    constexpr std::array<Case, 7> cases { {
        { 0.3f, 0.0f, 9.0f },    // nearest is 5/16
        { 0.75f, 0.0f, 12.0f },  // halfway between 1/2 and 1/1: the lower index
        { 0.3125f, 9.0f, 9.0f }, // the hint matches
        { 0.3125f, 2.0f, 9.0f }, // a wrong hint falls back to the scan
        { 10.0f, 0.0f, 15.0f },  // above the list
        { -1.0f, 0.0f, 0.0f },   // below the list
        { 0.5f, 40.0f, 12.0f },  // a hint outside the list is ignored
    } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (parameter.nearestValueIndex (c.value, c.hint), c.expected);
    }
}

TEST (ParameterListTest, AddsByIdAndKeepsDeclarationOrder)
{
    ParameterList list;
    // Slots must be sized before adding. Each parameter goes into the slot matching its id, while
    // parametersInOrder keeps the order of addition.
    list.parametersById.resize (3);
    list.addParameter (
        std::make_unique<Parameter> (2, "Second", 0.0f, 1.0f, 0.0f, std::initializer_list<int32_t> {}, 1.0f));
    list.addParameter (
        std::make_unique<Parameter> (0, "First", 0.0f, 1.0f, 0.0f, std::initializer_list<int32_t> {}, 1.0f));

    ASSERT_EQ (list.parametersInOrder.size(), 2u);
    EXPECT_EQ (list.parametersInOrder[0]->name, "Second");
    EXPECT_EQ (list.parametersInOrder[1]->name, "First");
    EXPECT_EQ (list.parametersById[2].get(), list.parametersInOrder[0]);
    // Id 1 was never added, so its slot stays empty.
    EXPECT_EQ (list.parametersById[1], nullptr);
    EXPECT_TRUE (list.getRandomizeExcludedIds().empty());
}

TEST (ParameterListTest, IdWithoutSlotThrowsAndAddsNothing)
{
    ParameterList list;
    // With two slots, id 2 has no slot. addParameter throws std::out_of_range and leaves the order
    // list empty.
    list.parametersById.resize (2);
    EXPECT_THROW (list.addParameter (std::make_unique<Parameter> (2, "Beyond", 0.0f, 1.0f, 0.0f,
                                                                  std::initializer_list<int32_t> {}, 1.0f)),
                  std::out_of_range);
    EXPECT_TRUE (list.parametersInOrder.empty());
}

TEST (ParameterListDeathTest, NameWithColonStopsTheProgram)
{
    ParameterList list;
    list.parametersById.resize (1);
    // A ':' in a parameter name ends the process instead of throwing.
    EXPECT_DEATH (list.addParameter (std::make_unique<Parameter> (0, "Bad:Name", 0.0f, 1.0f, 0.0f,
                                                                  std::initializer_list<int32_t> {}, 1.0f)),
                  "");
}

} // namespace
