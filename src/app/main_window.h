// The program's one window and the widgets that the callbacks reach directly.
#pragma once

#include <string>

class Fl_Box;
class Fl_Button;
class Fl_Clock;
class Fl_Output;
class Fl_Widget;
class Fl_Window;

extern Fl_Window* mainWindow;
extern Fl_Output* nameOutput;
extern Fl_Output* idOutput;
extern Fl_Box* photoBox;
extern Fl_Button* startButton;
extern Fl_Button* nextButton;
extern Fl_Button* statusButtons[4];  // Present, Absent, Late, Excused

// The window's X11 class: the desktop entry's StartupWMClass is its capitalised form, "Attendance".
constexpr const char* windowClass = "attendance";

// The line of text under the status frame, left of "Exit", that says what is going on: the class
// folder, the roll call's place and last mark, or the outcome of a report. Before the window is built
// there is no line, and nothing is shown.
void showStatusLine(const std::string& text);
const std::string& statusLineText();
// The size the line is drawn at: the layout's, or smaller where the text would not fit whole.
int statusLineTextSize();

// Creates the full-screen window with every widget, wired to its callback; the clock is owned by the caller.
Fl_Window* buildMainWindow(Fl_Clock& clock);

// "Exit": ends the process at once with status 0.
void exitProgram(Fl_Widget* widget, void* data);
