// Drives a shown FLTK window in-process with synthetic mouse and keyboard events,
// dispatched through Fl::handle exactly as events from the X server are.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <string>

namespace gui {

// Lets FLTK process what is pending (mapping, exposure, redraws).
inline void settle() {
    for (int i = 0; i < 20; ++i) Fl::check();
}

// Presses and releases the left mouse button at window coordinates x, y.
inline void click(Fl_Window* window, int x, int y, bool dragOffBeforeRelease = false) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
    Fl::e_keysym = FL_Button + 1;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    Fl::e_is_click = 1;
    Fl::handle(FL_PUSH, window);
    if (dragOffBeforeRelease) {
        Fl::e_x = Fl::e_x_root = 5;
        Fl::e_y = Fl::e_y_root = 990;
        Fl::handle(FL_DRAG, window);
    }
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, window);
    settle();
}

// Clicks the centre of the box x, y, w, h.
inline void clickBox(Fl_Window* window, int x, int y, int w, int h) {
    click(window, x + w / 2, y + h / 2);
}

// Sends one key press, with the modifier keys of state held, to the widget with the keyboard focus.
inline void pressKey(Fl_Window* window, int keysym, const std::string& text = "", int state = 0) {
    static std::string held;
    held = text;
    Fl::e_keysym = keysym;
    Fl::e_text = held.data();
    Fl::e_length = static_cast<int>(held.size());
    Fl::e_state = state;
    Fl::handle(FL_KEYBOARD, window);
    Fl::e_state = 0;
    settle();
}

// Types text, one key a character, into the widget with the keyboard focus.
inline void typeText(Fl_Window* window, const std::string& text) {
    for (char c : text) pressKey(window, static_cast<unsigned char>(c), std::string(1, c));
}

}  // namespace gui
