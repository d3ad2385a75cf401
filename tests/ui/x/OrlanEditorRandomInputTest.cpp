// Random input on the product's editor in a real window: presses, drags, releases, double clicks,
// wheel turns and keys anywhere on it, through the window's peer as real input arrives, with timer
// ticks, played blocks and window resizes in between. Whatever a musician's hands do, the editor
// must not crash, every parameter must stay finite and inside its range, and the editor must still
// close cleanly. The seed is fixed; VANTREL_RANDOM_INPUT_SEED and VANTREL_RANDOM_INPUT_EVENTS
// explore further by hand.

#include "ui/product/OrlanEditor.h"

#include "plugin/OrlanProcessor.h"
#include "support/MessageLoop.h"
#include "support/TemporaryHome.h"
#include "ui/framework/UIMetrics.h"
#include "ui/product/WebPages.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace
{
// A variable that is not set gives the fallback; atoi turns text that is not a number into 0, so
// such a seed runs seed 0 and such an event count runs no events.
int environmentNumber (const char* name, int fallback)
{
    const auto* text = std::getenv (name);
    return text == nullptr ? fallback : std::atoi (text);
}

/** Drives one window with random input from a seeded generator. */
class RandomHands
{
public:
    // The window is held by reference and must outlive the hands; the same seed replays the same
    // actions.
    RandomHands (juce::Component& w, unsigned seed)
        : window (w)
        , random (seed)
    {
    }

    void act()
    {
        // Out of 100: 45 presses or drags, 10 double clicks, 10 wheel turns, 10 keys and 25 plain
        // moves.
        const auto choice = pick (100);

        if (choice < 45)
            clickOrDrag();
        else if (choice < 55)
            doubleClick();
        else if (choice < 65)
            wheel();
        else if (choice < 75)
            key();
        else
            move();
    }

private:
    // Uniform over 0 to count − 1, both ends included.
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }

    juce::Point<float> anywhere()
    {
        // A whole-pixel point inside the window's current size, which changes as the test resizes
        // it.
        return { static_cast<float> (pick (window.getWidth())), static_cast<float> (pick (window.getHeight())) };
    }

    juce::ModifierKeys modifiers()
    {
        // Each modifier is drawn on its own: shift and ctrl 1 in 8, alt 1 in 10, so most events
        // carry none.
        int flags = 0;
        if (pick (8) == 0)
            flags |= juce::ModifierKeys::shiftModifier;
        if (pick (8) == 0)
            flags |= juce::ModifierKeys::ctrlModifier;
        if (pick (10) == 0)
            flags |= juce::ModifierKeys::altModifier;
        return juce::ModifierKeys (flags);
    }

    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // Without a peer the event is dropped; each one moves the clock on by 1 to 40 ms.
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, 0.0f, 0.0f,
                                    time += 1 + pick (40));
    }

    void clickOrDrag()
    {
        // One press in four uses the right button.
        const auto button =
            pick (4) == 0 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const auto held = modifiers().withFlags (button);
        auto position = anywhere();
        // A 500 ms gap before each press keeps it apart from the previous click.
        time += 500;
        send (position, held);

        // Zero to eleven moves of up to 40 pixels each way; nothing clamps them, so a drag may
        // leave the window.
        for (int step = pick (12); step > 0; --step)
        {
            position += { static_cast<float> (pick (81) - 40), static_cast<float> (pick (81) - 40) };
            send (position, held);
        }

        // The release keeps the keyboard modifiers and drops only the button.
        send (position, held.withoutMouseButtons());
    }

    void doubleClick()
    {
        const auto position = anywhere();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        time += 500;
        // Two press-and-release pairs at one spot, only 1 to 40 ms apart.
        for (int i = 0; i < 2; ++i)
        {
            send (position, left);
            send (position, {});
        }
    }

    void wheel()
    {
        if (auto* peer = window.getPeer())
        {
            juce::MouseWheelDetails details;
            details.deltaX = 0.0f;
            // From −2.0 to 2.0 in steps of 0.1, zero included.
            details.deltaY = static_cast<float> (pick (41) - 20) / 10.0f;
            details.isReversed = false;
            details.isSmooth = pick (2) == 0;
            details.isInertial = false;
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, anywhere(), time += 20, details);
        }
    }

    void key()
    {
        static const int codes[] { juce::KeyPress::returnKey, juce::KeyPress::escapeKey,  juce::KeyPress::tabKey,
                                   juce::KeyPress::upKey,     juce::KeyPress::downKey,    juce::KeyPress::leftKey,
                                   juce::KeyPress::rightKey,  juce::KeyPress::deleteKey,  juce::KeyPress::backspaceKey,
                                   juce::KeyPress::spaceKey,  juce::KeyPress::homeKey,    juce::KeyPress::endKey,
                                   juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey };
        static const juce::String characters ("abz019.-e/ ");

        // Keys go to the focused component, or to the window when nothing has focus, and are
        // handed to keyPressed directly rather than through the peer.
        auto* target = juce::Component::getCurrentlyFocusedComponent();
        if (target == nullptr)
            target = &window;

        if (pick (2) == 0)
        {
            // The character serves as both the key code and the text character.
            const auto c = characters[pick (characters.length())];
            target->keyPressed (juce::KeyPress (c, modifiers(), c));
        }
        else
        {
            // Keys without text carry 0 as their character.
            target->keyPressed (juce::KeyPress (codes[pick (static_cast<int> (std::size (codes)))], modifiers(), 0));
        }
    }

    void move() { send (anywhere(), {}); }

    juce::Component& window;
    std::mt19937 random;
    // Rises from here with each event and never goes back.
    juce::int64 time = 100000;
};

void playBlock (juce::AudioProcessor& processor, std::mt19937& random)
{
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    // Notes 36 to 83; one note per block, so a note-off in the same block ends the note that was
    // started.
    const auto note = 36 + static_cast<int> (random() % 48);
    // Velocity 1 to 127, never 0, which MIDI reads as a note-off.
    if (random() % 3 == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (1 + random() % 127)), 0);
    // At sample 64, after a note-on at sample 0 in the same block.
    if (random() % 3 == 0)
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 64);
    if (random() % 5 == 0)
        midi.addEvent (juce::MidiMessage::pitchWheel (1, static_cast<int> (random() % 16384)), 10);
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (OrlanEditorRandomInput, AnythingTheHandsDoLeavesTheEditorAndItsParametersSound)
{
    UIMetrics::reset();
    TemporaryHome home;
    std::vector<juce::String> opened;
    // Pages the editor asks to open are recorded instead of opened; the previous opener is put
    // back at the end.
    const auto previousOpener =
        WebPages::setOpener ([&opened] (const juce::URL& url) { opened.push_back (url.toString (true)); });

    OrlanProcessor processor;
    // Prepared before the editor and the blocks, at the 128-sample size playBlock uses.
    processor.prepareToPlay (48000.0, 128);
    auto editor = std::make_unique<OrlanEditor> (processor);
    ASSERT_TRUE (uitest::showAsWindow (*editor));

    const auto seed = static_cast<unsigned> (environmentNumber ("VANTREL_RANDOM_INPUT_SEED", 20261214));
    const auto events = environmentNumber ("VANTREL_RANDOM_INPUT_EVENTS", 3000);
    RandomHands hands (*editor, seed);
    // A second generator for blocks and sizes, so the hands' sequence does not depend on how many
    // numbers playBlock draws.
    std::mt19937 random (seed + 1);

    for (int event = 0; event < events; ++event)
    {
        hands.act();
        // Callbacks the event posted run before the next event arrives.
        testsupport::runPendingMessages();

        // The editor's timer is driven directly, once every four events, rather than left to the
        // real clock.
        if (event % 4 == 0)
            editor->timerCallback();
        if (event % 3 == 0)
            playBlock (processor, random);
        if (event % 400 == 399)
        {
            // Widths 600 to 1440 at the 1200:540 ratio, in integers: 1000 gives 450.
            const auto width = 600 + static_cast<int> (random() % 841);
            editor->setSize (width, width * 540 / 1200);
        }
    }

    // Popups and dialogs the hands opened go away with a few Escapes and the message loop.
    for (int i = 0; i < 4; ++i)
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            focused->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Dismissals the Escapes posted run, then one tick brings the display up to date.
    testsupport::runPendingMessages();
    editor->timerCallback();

    for (auto* parameter : processor.getParameters())
    {
        // Normalised values; 0 to 1 is each parameter's whole range.
        const auto value = parameter->getValue();
        EXPECT_TRUE (std::isfinite (value)) << parameter->getName (64);
        EXPECT_GE (value, 0.0f) << parameter->getName (64);
        EXPECT_LE (value, 1.0f) << parameter->getName (64);
    }

    for (const auto& url : opened)
        EXPECT_TRUE (WebPages::isOpenable (juce::URL (url))) << url;

    // The editor goes first, then any menu still open, then the messages that left behind, before
    // the opener is restored.
    editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    testsupport::runPendingMessages();
    WebPages::setOpener (previousOpener);
}
