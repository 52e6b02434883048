#include "app/main_window.h"

#include "app/report_callbacks.h"
#include "app/roll_call_keys.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "rollcall/class_files.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

Fl_Window* mainWindow = nullptr;
Fl_Output* nameOutput = nullptr;
Fl_Output* idOutput = nullptr;
Fl_Box* photoBox = nullptr;
Fl_Button* startButton = nullptr;
Fl_Button* nextButton = nullptr;
Fl_Button* statusButtons[4] = {};

namespace {

constexpr Fl_Color windowColor = 12;
constexpr Fl_Color panelColor = 17;
constexpr Fl_When inputWhen = static_cast<Fl_When>(FL_WHEN_NOT_CHANGED | FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);

// A box that draws its text as it stands: an '@' in a name or a path is no FLTK symbol.
class StatusLine : public Fl_Box {
public:
    StatusLine(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}

    void text(const std::string& text) {
        text_ = text;
        redraw();
    }
    const std::string& text() const { return text_; }

    // The largest size up to the layout's at which the text fits the line whole, on one line or
    // wrapped onto two (a roll call's place, its last mark and a note on the log make a long line).
    int wholeTextSize() const {
        for (int size = labelsize(); size > smallestTextSize; --size) {
            fl_font(labelfont(), size);
            int width = w() - 4, height = 0;
            fl_measure(text_.c_str(), width, height, 0);
            if (width <= w() - 4 && height <= h()) return size;
        }
        return smallestTextSize;
    }

protected:
    void draw() override {
        draw_box();
        fl_font(labelfont(), wholeTextSize());
        fl_color(labelcolor());
        fl_draw(text_.c_str(), x() + 2, y(), w() - 4, h(), FL_ALIGN_LEFT | FL_ALIGN_WRAP | FL_ALIGN_CLIP, nullptr, 0);
    }

private:
    static constexpr int smallestTextSize = 9;
    std::string text_;
};

StatusLine* statusLine = nullptr;

void* userData(int code) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(code));
}

// Creates a widget outside any open group and adds it to parent.
template <typename Widget, typename... Args>
Widget* addTo(Fl_Group* parent, Args... args) {
    Fl_Group::current(nullptr);
    auto* widget = new Widget(args...);
    parent->add(widget);
    return widget;
}

// An outline-only frame of the layout.
void addFrame(Fl_Group* parent, int x, int y, int w, int h) {
    auto* frame = addTo<Fl_Box>(parent, x, y, w, h, nullptr);
    frame->box(FL_THIN_DOWN_FRAME);
    frame->labelsize(28);
    frame->color(FL_BLUE);
}

// A caption over a part of the right-hand column.
Fl_Box* addCaption(Fl_Group* parent, int x, int y, int w, int h, const char* label) {
    auto* caption = addTo<Fl_Box>(parent, x, y, w, h, label);
    caption->labelsize(15);
    caption->color(FL_BLUE);
    return caption;
}

// A text input whose label sits above it and whose text goes to SelectionState.
Fl_Input* addSelectionInput(Fl_Group* parent, int x, int y, const char* label, InputCode code) {
    auto* input = addTo<Fl_Input>(parent, x, y, 120, 20, label);
    input->textsize(12);
    input->labelfont(FL_HELVETICA_BOLD);
    input->labelsize(15);
    input->when(inputWhen);
    input->align(FL_ALIGN_TOP);
    input->callback(inputCallback, userData(code));
    return input;
}

// A round radio button that calls selectCallback with code when it turns on.
Fl_Round_Button* addRadioButton(Fl_Group* parent, int x, int y, const char* label, int code) {
    auto* button = addTo<Fl_Round_Button>(parent, x, y, 27, 27, label);
    button->callback(selectCallback, userData(code));
    button->when(FL_WHEN_CHANGED);
    button->labelsize(16);
    button->labelfont(FL_HELVETICA_BOLD);
    button->type(FL_RADIO_BUTTON);
    button->color(panelColor);
    return button;
}

// A group button, labelled below its mark.
void addGroupButton(Fl_Group* parent, int x, int y, const char* label, int code) {
    addRadioButton(parent, x, y, label, code)->align(FL_ALIGN_BOTTOM);
}

// A push button with a bold black label.
Fl_Button* addPushButton(Fl_Group* parent, int x, int y, int w, int h, const char* label, Fl_Callback* handler) {
    auto* button = addTo<Fl_Button>(parent, x, y, w, h, label);
    button->labelfont(FL_HELVETICA_BOLD);
    button->labelcolor(FL_BLACK);
    button->labelsize(12);
    button->callback(handler);
    return button;
}

// One of the two outputs under the photo, labelled on its left.
Fl_Output* addStudentOutput(Fl_Group* parent, int x, int w, const char* label) {
    auto* output = addTo<Fl_Output>(parent, x, 545, w, 20, label);
    output->textsize(15);
    output->labelsize(15);
    output->align(FL_ALIGN_LEFT);
    return output;
}

// Where FLTK's sans-serif is fontconfig's generic "Sans" (DejaVu Sans on Debian, wider than the
// Helvetica the layout was drawn for), the Arial-metric Liberation Sans takes its place, so that
// "Class Identification" and "Get Student Report" fit their widgets as with Arial on Windows. Without
// that font, fontconfig gives the generic face as before.
void useHelveticaMetrics() {
    static const struct {
        Fl_Font font;
        const char* generic;
        const char* narrow;
    } faces[] = {{FL_HELVETICA, "Sans", "Liberation Sans"},
                 {FL_HELVETICA_BOLD, "Sans Bold", "Liberation Sans Bold"},
                 {FL_HELVETICA_ITALIC, "Sans Italic", "Liberation Sans Italic"},
                 {FL_HELVETICA_BOLD_ITALIC, "Sans Bold Italic", "Liberation Sans Bold Italic"}};
    for (const auto& face : faces) {
        const char* name = Fl::get_font(face.font);
        if (name != nullptr && std::strcmp(name, face.generic) == 0) Fl::set_font(face.font, face.narrow);
    }
}

}  // namespace

Fl_Window* buildMainWindow(Fl_Clock& clock) {
    useHelveticaMetrics();
    Fl_Group::current(nullptr);
    mainWindow = new Fl_Window(1024, 733, "Students Attendance");
    // The task bar's name and icon for the window come from its X11 class, which the desktop entry names.
    mainWindow->xclass(windowClass);
    // FLTK makes full screen only a window that may be resized; the layout keeps its place (no
    // resizable widget), the screen's size beyond it is the window's colour.
    mainWindow->size_range(1024, 733);
    mainWindow->fullscreen();
    mainWindow->color(windowColor);

    auto* mainGroup = addTo<Fl_Group>(mainWindow, 0, 0, 1024, 1000, nullptr);
    mainGroup->box(FL_UP_BOX);
    mainGroup->labelcolor(FL_BLUE);
    mainGroup->color(panelColor);

    auto* titleGroup = addTo<Fl_Group>(mainGroup, 0, 0, 1024, 30, nullptr);
    auto* classPanel = addTo<Fl_Group>(mainGroup, 870, 120, 150, 240, nullptr);
    classPanel->color(windowColor);
    auto* statusGroup = addTo<Fl_Group>(mainGroup, 160, 600, 640, 100, nullptr);

    auto* title = addTo<Fl_Box>(titleGroup, 0, 0, 1024, 30, "Student Attendance");
    title->box(FL_THIN_UP_FRAME);
    title->labelsize(28);
    title->color(FL_BLUE);
    titleGroup->box(FL_UP_BOX);
    titleGroup->labelcolor(FL_BLUE);

    addFrame(mainGroup, 870, 30, 150, 720);
    Fl_Input* rollCallInput = addSelectionInput(mainGroup, 888, 95, "Module Number", rollCallModuleInput);
    addCaption(mainGroup, 870, 30, 150, 30, "Class Identification")->labelfont(FL_HELVETICA_BOLD);
    addCaption(mainGroup, 870, 450, 150, 30, "Report Generation")->labelfont(FL_HELVETICA_BOLD);
    addCaption(mainGroup, 870, 100, 150, 71, "Lecture:");
    addFrame(mainGroup, 870, 120, 150, 300);
    addGroupButton(mainGroup, 875, 155, "1", 1);
    addGroupButton(mainGroup, 915, 155, "2", 2);
    addGroupButton(mainGroup, 955, 155, "3", 11);
    addGroupButton(mainGroup, 995, 155, "4", 12);
    addCaption(mainGroup, 870, 220, 150, 25, "Lab:");
    addGroupButton(mainGroup, 875, 240, "A", 3);
    addGroupButton(mainGroup, 913, 240, "B", 4);
    addGroupButton(mainGroup, 951, 240, "C", 5);
    addGroupButton(mainGroup, 984, 240, "D", 6);
    addCaption(mainGroup, 870, 290, 150, 25, "Strand:")->color(panelColor);
    addGroupButton(mainGroup, 875, 310, "Elec.", 15);
    addGroupButton(mainGroup, 930, 310, "Comp.", 14);
    addGroupButton(mainGroup, 984, 310, "Comm.", 13);

    Fl_Input* reportInput = addSelectionInput(mainGroup, 888, 525, "Module Number", reportModuleInput);
    selectionState.reportModuleNumber = reportInput->value();
    addPushButton(mainGroup, 888, 550, 120, 20, "Get Module Report", getModuleReport);
    addSelectionInput(mainGroup, 888, 610, "Student Number", studentNumberInput);
    addPushButton(mainGroup, 888, 635, 120, 20, "Get Student Report", getStudentReport);

    mainGroup->add(clock);
    photoBox = addTo<Fl_Box>(mainGroup, 160, 85, 450, 450, "Student Photo:");
    photoBox->box(FL_UP_BOX);
    photoBox->labelsize(28);
    photoBox->color(FL_BLACK);
    photoBox->labelcolor(FL_WHITE);

    statusButtons[0] = addRadioButton(statusGroup, 160, 600, "  Present", 7);
    statusButtons[1] = addRadioButton(statusGroup, 260, 600, "  Absent", 8);
    statusButtons[2] = addRadioButton(statusGroup, 360, 600, "  Late", 9);
    statusButtons[3] = addRadioButton(statusGroup, 460, 600, "  Excused", 10);
    statusButtons[0]->tooltip("Present: key 1 or P");
    statusButtons[1]->tooltip("Absent: key 2 or A");
    statusButtons[2]->tooltip("Late: key 3 or L");
    statusButtons[3]->tooltip("Excused: key 4 or E");
    nextButton = addPushButton(statusGroup, 555, 640, 120, 40, "Next", recordAttendance);
    nextButton->tooltip("Records the status and shows the next student: key Enter or Space");

    addFrame(mainGroup, 130, 590, 640, 100);
    nameOutput = addStudentOutput(mainGroup, 160, 250, "NAME:");
    idOutput = addStudentOutput(mainGroup, 510, 100, "ID:");
    addPushButton(mainGroup, 888, 692, 120, 40, "Exit", exitProgram);
    startButton = addPushButton(mainGroup, 888, 375, 120, 40, "Start Roll Call", startRollCall);
    // In the free band between the status frame and the bottom of the window, left of "Exit".
    statusLine = addTo<StatusLine>(mainGroup, 130, 702, 735, 28);
    statusLine->box(FL_FLAT_BOX);  // its background clears the text before
    statusLine->color(panelColor);
    statusLine->labelsize(14);
    // Until the first roll call or report, the line also says where the rest of the program is.
    statusLine->text(classFolderLine() + " \u00b7 F2: Attendance Tools");
    statusLine->tooltip("F2 opens Attendance Tools on this class folder: the roster, photos, lessons held, marks "
                        "and summary; the roll call goes on here");

    Fl_Group::current(nullptr);
    // The keyboard starts in the roll-call "Module Number", the first step of a roll call.
    rollCallInput->take_focus();
    Fl::event_dispatch(dispatchRollCallKeys);
    return mainWindow;
}

void showStatusLine(const std::string& text) {
    if (statusLine != nullptr) statusLine->text(text);
}

const std::string& statusLineText() {
    static const std::string noWindow;
    return statusLine != nullptr ? statusLine->text() : noWindow;
}

int statusLineTextSize() { return statusLine != nullptr ? statusLine->wholeTextSize() : 0; }

void exitProgram(Fl_Widget*, void*) {
    std::exit(0);
}
