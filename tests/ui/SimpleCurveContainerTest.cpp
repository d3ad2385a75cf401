/*
 * Tests SimpleCurveContainer and its SimpleCurveView: the static shape function and its inverse,
 * the layout of the view and its optional choice selector, bipolar mode following the plain value
 * of the choice parameter, drawing, the modulated curve and markers read from engine-side atomics,
 * hover, drag editing with undo steps, a parameter missing from the state, and how
 * ContainerBuilder links parameters for type 28. The fixture attaches the container and sizes it
 * to 240 × 200 before each test. Its set helper writes through the host parameter, so changes
 * arrive by the same notification path as automation.
 */
#include "ui/widgets/SimpleCurveContainer.h"
#include "support/TestProcessor.h"
#include "support/UiTestSupport.h"
#include "support/WidgetTestSupport.h"
#include "ui/framework/ContainerBuilder.h"
#include "ui/framework/UIMetrics.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"

#include <array>
#include <limits>

namespace
{
using uitest::TestParameterList;

// The table shows the family is odd, since shape(−0.5, 0.5) = −0.25. It also shows that a negative
// amount inverts the positive one: shape(0.5, 0.5) = 0.25 while shape(0.5, −0.5) = 0.75. A zero
// amount is the identity.
TEST (SimpleCurveShape, FamilyIsOddAndEachAmountInvertsItsNegative)
{
    struct Case
    {
        float input, amount, output;
    };

    for (auto c : { Case { 0.3f, 0.0f, 0.3f }, Case { 0.5f, 0.5f, 0.25f }, Case { -0.5f, 0.5f, -0.25f },
                    Case { 1.0f, 0.8f, 1.0f }, Case { 0.0f, -0.8f, 0.0f }, Case { 0.5f, -0.5f, 0.75f } })
    {
        SCOPED_TRACE (testing::Message() << c.input << " at " << c.amount);
        EXPECT_NEAR (SimpleCurveView::shape (c.input, c.amount), c.output, 1.0e-6f);
        // inputForOutput must undo shape for each case, with a looser tolerance than the forward
        // check.
        EXPECT_NEAR (SimpleCurveView::inputForOutput (c.output, c.amount), c.input, 1.0e-5f);
    }

    // Amounts of ±1 (and anything else the range may hold) stay finite and keep the end points.
    for (auto amount : { 1.0f, -1.0f, 5.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (amount);

        for (auto input : { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f })
            EXPECT_TRUE (std::isfinite (SimpleCurveView::shape (input, amount))) << input;

        EXPECT_NEAR (SimpleCurveView::shape (1.0f, amount), 1.0f, 1.0e-4f);
        EXPECT_NEAR (SimpleCurveView::shape (-1.0f, amount), -1.0f, 1.0e-4f);
    }
}

struct SimpleCurveFixture : testing::Test
{
    SimpleCurveFixture()
    {
        curve.attach (processor.state);
        curve.setBounds (0, 0, 240, 200);
    }

    // Converts the plain value to 0 … 1 with the host parameter's own range before notifying, so
    // the container sees the change as a host update.
    void set (TestParameterList::Id id, float plain)
    {
        auto* host = processor.getHostParameter (id);
        host->setValueNotifyingHost (host->convertTo0to1 (plain));
    }

    SimpleCurveView& view() { return *curve.curveView; }

    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Depth is the curve's parameter, peak the display parameter, and shape the choice that
    // switches polarity. The processor is declared first, so it exists when these lookups run.
    SimpleCurveContainer curve { processor.getEngineParameter (TestParameterList::depth), "Curve",
                                 dynamic_cast<ParameterUI*> (processor.get (TestParameterList::peak)),
                                 processor.getEngineParameter (TestParameterList::shape) };
};

TEST_F (SimpleCurveFixture, LaysOutTheViewAndTheChoiceInItsCorner)
{
    // This container has no display parameter and uses enable as the choice, so only the layout of
    // view and selector is exercised.
    SimpleCurveContainer switched (processor.getEngineParameter (TestParameterList::depth), "Curve", nullptr,
                                   processor.getEngineParameter (TestParameterList::enable));
    switched.setBounds (0, 0, 240, 200);
    const auto ml = getScaledMargin();
    const auto th = switched.getTitleHeight();
    const auto top = switched.getTopMargin();
    const auto w = 240.0f - 2.0f * ml;
    // The view's height is what is left after the title, top and bottom margins; its width is the
    // full width less one margin on each side.
    const auto v = 200.0f - th - top - switched.getBottomMargin();
    EXPECT_EQ (switched.curveView->getBounds(), juce::Rectangle<int> ((int) ml, (int) (top + th), (int) w, (int) v));
    ASSERT_NE (switched.choiceSelector, nullptr);
    // One button per option the parameter names (the test parameters name none).
    const auto buttons = static_cast<float> (switched.choiceSelector->buttons.size());
    EXPECT_FALSE (switched.choiceSelector->showTitle);
    EXPECT_EQ (switched.choiceSelector->buttonLookAndFeel.maxCharacters, 3);
    // Each selector button gets a quarter of the view's height. The selector takes 0.2 of the
    // view's width in the view's bottom-right corner.
    const auto height = buttons * v * 0.25f;
    EXPECT_EQ (switched.choiceSelector->getBounds(),
               juce::Rectangle<int> ((int) (w + ml - 0.2f * w), (int) (top + th + v - height), (int) (0.2f * w),
                                     (int) height));
}

TEST_F (SimpleCurveFixture, BipolarFollowsThePlainChoiceValueAtAttachAndAfter)
{
    EXPECT_FALSE (view().bipolar.load()); // LfoShape starts at 0

    // 2 of 0 ... 5 is 0.4 normalised: rounding that would wrongly read unipolar.
    set (TestParameterList::shape, 2.0f);
    // This container is built after shape is already 2, so attach itself must read the current
    // value rather than wait for a change.
    SimpleCurveContainer attachedLater (processor.getEngineParameter (TestParameterList::depth), "Curve", nullptr,
                                        processor.getEngineParameter (TestParameterList::shape));
    attachedLater.attach (processor.state);
    EXPECT_TRUE (attachedLater.curveView->bipolar.load());
    // The fixture's container, attached earlier, picked up the same change through the
    // notification.
    EXPECT_TRUE (view().bipolar.load());

    set (TestParameterList::shape, 0.0f);
    EXPECT_FALSE (view().bipolar.load());

    // With polarityFixed set, later changes to the choice no longer switch polarity.
    curve.polarityFixed = true;
    set (TestParameterList::shape, 1.0f);
    EXPECT_FALSE (view().bipolar.load());
}

TEST_F (SimpleCurveFixture, DrawsTheCurveThroughItsPoints)
{
    const auto bounds = view().getLocalBounds().toFloat();
    // Depth 0.5 is the amount, and the fixture's shape is still 0, so the curve is unipolar.
    set (TestParameterList::depth, 0.5f);
    auto image = uitest::render (view());
    const auto accent = juce::Colour (0xff00b8f8);
    // Unipolar 0.5: s(0.5) = 0.25, a quarter up from the bottom at the middle.
    const auto onCurve = juce::Point<float> (bounds.getWidth() * 0.5f, bounds.getHeight() * 0.75f).toInt();
    EXPECT_GT (image.getPixelAt (onCurve.x, onCurve.y).getAlpha(), 100);
    // At the same x, mid-height is empty, so the curve really lies at 0.25 and not on the diagonal
    // through the centre.
    EXPECT_EQ (image.getPixelAt (onCurve.x, (int) (bounds.getHeight() * 0.5f)).getAlpha(), 0);
    // The main curve is drawn in the accent colour at half alpha.
    EXPECT_TRUE (uitest::pixelNear (image, onCurve.x, onCurve.y, accent.withAlpha (0.5f)));

    // Bipolar: every amount passes through the middle.
    set (TestParameterList::shape, 1.0f);
    image = uitest::render (view());
    EXPECT_GT (image.getPixelAt ((int) bounds.getCentreX(), (int) bounds.getCentreY()).getAlpha(), 100);
}

TEST_F (SimpleCurveFixture, ModulatedCurveAndMarkers)
{
    // The view reads these cells through raw pointers, so both arrays must outlive its use of
    // them, here the test's scope.
    std::array<std::atomic<float>, 2> feedback { 0.5f, 0.0f };
    std::array<std::atomic<float>, 3> display { 0.5f, 0.5f, 1.5f };
    view().curveValue = feedback.data();
    view().markerValues = display.data();
    view().markerCount = 3;
    set (TestParameterList::depth, 0.5f);
    // The refresh copies the first feedback cell into modulatedValue; the view compares it with
    // the parameter only after a refresh.
    curve.refreshFromParameter();

    EXPECT_FLOAT_EQ (view().modulatedValue, 0.5f);
    EXPECT_FALSE (view().showsModulatedCurve()); // equal to the parameter's value

    feedback[0] = 0.8f;
    curve.refreshFromParameter();
    // 0.8 differs from the depth of 0.5, so the modulated curve is shown.
    EXPECT_TRUE (view().showsModulatedCurve());

    // Two markers of one value draw one dot; 1.5 draws none. Output 0.5 at amount 0.5 is input 0.75.
    const auto centres = view().getMarkerCentres();
    ASSERT_EQ (centres.size(), 1u);
    // Traced: inputForOutput(0.5, 0.5) = 0.75, so the dot sits at 0.75 of the width and half the
    // height.
    EXPECT_NEAR (centres[0].x, (float) view().getWidth() * 0.75f, 1.0e-3f);
    EXPECT_NEAR (centres[0].y, (float) view().getHeight() * 0.5f, 1.0e-3f);

    // A NaN from the engine (nothing published yet) shows no modulated curve, not one at 0; nothing
    // throws.
    feedback[0] = std::numeric_limits<float>::quiet_NaN();
    curve.refreshFromParameter();
    EXPECT_FALSE (view().showsModulatedCurve());
    // Rendering after the NaN must complete without throwing.
    uitest::render (curve);
}

TEST_F (SimpleCurveFixture, HoverThickensOnlyTheMainCurve)
{
    const auto line = getScaledLineThickness();
    // Unhovered, the main curve is 1.8 line thicknesses. Hover raises it to 2.2 and flags a
    // repaint, while the thickness asked with false stays at 1.8.
    EXPECT_FLOAT_EQ (view().getCurveThickness (true), 1.8f * line);
    view().mouseEnter (
        uitest::makeMouseEvent (view(), { 5.0f, 5.0f }, { 5.0f, 5.0f }, juce::ModifierKeys::noModifiers));
    EXPECT_TRUE (view().needsRepaint.load());
    EXPECT_FLOAT_EQ (view().getCurveThickness (true), 2.2f * line);
    EXPECT_FLOAT_EQ (view().getCurveThickness (false), 1.8f * line);
}

TEST_F (SimpleCurveFixture, DiagonalDragBendsAndDoubleClickRestoresTheDefault)
{
    view().setBounds (0, 0, 200, 200);
    const auto steps = processor.getUndoStepCount();

    // (30, 30) along the diagonal of a 200 × 200 view: 42.43 / 141.42 = 0.3.
    uitest::leftDrag (view(), { 50.0f, 50.0f }, { { 80.0f, 80.0f } });
    // Depth starts at 0.5, and the down-right drag adds 0.3.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::depth), 0.8f, 1.0e-4f);
    // Dragging up-left by the same distance takes 0.3 off again.
    uitest::leftDrag (view(), { 100.0f, 100.0f }, { { 70.0f, 70.0f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::depth), 0.5f, 1.0e-4f);
    // The move to (10, 190) runs across the diagonal and adds nothing. The move to (0, 0) is a
    // whole diagonal back, −1, and the range clamps 0.5 − 1 to 0.
    uitest::leftDrag (view(), { 100.0f, 100.0f }, { { 10.0f, 190.0f }, { 0.0f, 0.0f } });
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::depth), 0.0f, 1.0e-6f); // the range clamps
    // Each drag adds exactly one undo step, however many moves it has.
    EXPECT_EQ (processor.getUndoStepCount(), steps + 3);

    view().mouseDoubleClick (
        uitest::makeMouseEvent (view(), { 10.0f, 10.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    // Double-click restores 0.5 and adds one more undo step.
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::depth), 0.5f, 1.0e-6f);
    EXPECT_EQ (processor.getUndoStepCount(), steps + 4);

    // A right-button drag writes nothing.
    view().mouseDown (
        uitest::makeMouseEvent (view(), { 10.0f, 10.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    view().mouseDrag (
        uitest::makeMouseEvent (view(), { 90.0f, 90.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_NEAR (processor.getPlainValue (TestParameterList::depth), 0.5f, 1.0e-6f);
}

TEST (SimpleCurveMissingParameter, PaintsTheDefaultAndIgnoresTheMouse)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    // Id 900 is not in the processor's state, so attaching binds nothing, and the view shows this
    // parameter's 0.3.
    Parameter unknown (900, "NotInTheState", ParameterRange (-1.0f, 1.0f, DisplayKind::plain, {}, 1.0f), 0.3f, 0);
    SimpleCurveContainer curve (&unknown, "Curve", nullptr, nullptr);
    curve.attach (processor.state);
    curve.setBounds (0, 0, 200, 160);
    EXPECT_FALSE (curve.curveBinding.isBound());
    EXPECT_FLOAT_EQ (curve.curveView->getCurrentValue(), 0.3f);
    // Dragging, double-clicking and refreshing an unbound curve must run without throwing.
    uitest::leftDrag (*curve.curveView, { 10.0f, 10.0f }, { { 90.0f, 90.0f } });
    curve.curveView->mouseDoubleClick (uitest::makeMouseEvent (*curve.curveView, { 10.0f, 10.0f }, { 10.0f, 10.0f },
                                                               juce::ModifierKeys::leftButtonModifier));

    for (int i = 0; i < 3; ++i)
        curve.refreshFromParameter();

    EXPECT_EQ (uitest::render (curve).getWidth(), 200);
}

TEST (SimpleCurveBuilder, TypeTwentyEightTakesDisplayAndChoiceFromTheLinkedParameters)
{
    uitest::ScopedMetrics metrics { 360.0f, 360.0f };
    uitest::TestProcessor processor;
    ContainerBuilder builder;
    const std::vector<ParameterBase*> linked { processor.get (TestParameterList::peak),
                                               processor.get (TestParameterList::enable) };

    // The test builds with zero, one and two linked parameters. The first linked parameter becomes
    // the display parameter and the second the choice selector.
    for (size_t count = 0; count <= 2; ++count)
    {
        SCOPED_TRACE (count);
        // Passes only the first count entries of linked.
        std::unique_ptr<UIContainer> container (
            builder.build (processor.get (TestParameterList::depth), "Curve", 28,
                           std::vector<ParameterBase*> (linked.begin(), linked.begin() + (long) count), {}, {}));
        auto* curve = dynamic_cast<SimpleCurveContainer*> (container.get());
        ASSERT_NE (curve, nullptr);
        EXPECT_EQ (curve->displayParameter != nullptr, count >= 1);
        EXPECT_EQ (curve->choiceSelector != nullptr, count >= 2);
        // Attaching, refreshing and rendering must succeed at 240 × 160 for every count.
        EXPECT_EQ (uitest::attachRefreshAndRender (*container, processor.state, 240, 160).getWidth(), 240);
    }
}
} // namespace
