#include "app/roll_call_keys.h"

#include "app/main_window.h"
#include "app/roll_call_callbacks.h"
#include "app/tools_launch.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Window.H>

namespace {

// True from a press of a key that presses "Next" until its release: the auto-repeat of a key held
// down comes as further presses without releases, and must not run through the class.
bool nextKeyHeld = false;

// When a key that presses "Next" last came down, repeats included. An X server whose auto-repeat
// sends a release before every repeated press gets past nextKeyHeld; its repeats come every few
// tens of milliseconds, far closer than a hand presses a key twice.
SteadyTime lastNextKeyPress{};
constexpr std::chrono::milliseconds autoRepeatGap{150};

// When F2 last started Attendance Tools: a key held down, or pressed twice by a lecturer waiting for
// the window, starts it once.
SteadyTime lastToolsStart{};
bool toolsStarted = false;
constexpr std::chrono::seconds toolsStartGap{2};

bool isNextKey(int key) {
    return key == FL_Enter || key == FL_KP_Enter || key == ' ';
}

// True when the keyboard goes to an input that takes text; outputs take none.
bool textInputHasFocus() {
    const auto* input = dynamic_cast<const Fl_Input_*>(Fl::focus());
    return input != nullptr && !input->readonly();
}

// The status button (0 Present ... 3 Excused) of the key, or -1; FLTK names letter keys in lower case,
// and Caps Lock must not matter either.
int statusOfKey(int key) {
    if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
    switch (key) {
    case '1': case FL_KP + '1': case 'p': return 0;
    case '2': case FL_KP + '2': case 'a': return 1;
    case '3': case FL_KP + '3': case 'l': return 2;
    case '4': case FL_KP + '4': case 'e': return 3;
    default: return -1;
    }
}

// Turns a status button on as a click on it does: the others of its group go off and its callback
// runs when it was off; a button already on stays as it is.
void turnOn(Fl_Button* button) {
    if (button->value() != 0) return;
    button->setonly();
    button->set_changed();
    if (button->when() & FL_WHEN_CHANGED) button->do_callback();
}

// The button of the main window that has the keyboard focus and can be pressed, or null.
Fl_Button* focusedButton() {
    auto* button = dynamic_cast<Fl_Button*>(Fl::focus());
    return button != nullptr && button->active_r() && button->window() == mainWindow ? button : nullptr;
}

// Enter or Space on a focused radio button turns it on. On a status button either key then presses
// "Next", as it does anywhere during a roll call; on a group button Enter hands the focus to "Start
// Roll Call" while it can be pressed.
void chooseWithKey(Fl_Button* button, int key, bool repeated) {
    turnOn(button);
    if (button->parent() == nextButton->parent()) {
        if (!repeated) nextButton->do_callback();
    } else if (key != ' ' && startButton->active_r()) {
        startButton->take_focus();
    }
}

// Backspace, or Ctrl+Z, takes back the last mark of the roll call.
bool isUndoKey(int key) {
    const int modifiers = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META | FL_SHIFT);
    return (key == FL_BackSpace && modifiers == 0) || ((key == 'z' || key == 'Z') && modifiers == FL_CTRL);
}

// Acts on a roll-call key; false when the key is none of them.
bool handleRollCallKey() {
    const int key = Fl::event_key();
    if (isUndoKey(key) && rollCallRun.started()) {
        undoLastMark();
        return true;
    }
    if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return false;
    if (isNextKey(key)) {
        const SteadyTime now = steadyNow();
        const bool repeated = nextKeyHeld || now - lastNextKeyPress < autoRepeatGap;
        lastNextKeyPress = now;
        nextKeyHeld = true;
        Fl_Button* focused = focusedButton();
        if (focused != nullptr && focused->type() == FL_RADIO_BUTTON)
            chooseWithKey(focused, key, repeated);
        else if (!repeated)
            (focused != nullptr ? focused : nextButton)->do_callback();
        return true;
    }
    const int status = statusOfKey(key);
    if (status < 0) return false;
    turnOn(statusButtons[status]);
    return true;
}

// F2, without modifiers, opens Attendance Tools on the class folder, whatever has the focus.
bool handleToolsKey() {
    if (Fl::event_key() != FL_F + 2 || (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META | FL_SHIFT))) return false;
    const SteadyTime now = steadyNow();
    if (!toolsStarted || now - lastToolsStart >= toolsStartGap) {
        toolsStarted = true;
        lastToolsStart = now;
        openAttendanceTools();
    }
    return true;
}

}  // namespace

int dispatchRollCallKeys(int event, Fl_Window* window) {
    if (event == FL_KEYUP && isNextKey(Fl::event_key())) nextKeyHeld = false;
    if (event == FL_KEYBOARD && window == mainWindow && Fl::modal() == nullptr &&
        (handleToolsKey() || (!textInputHasFocus() && handleRollCallKey())))
        return 1;
    return Fl::handle_(event, window);
}
