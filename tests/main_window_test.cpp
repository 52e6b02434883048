/*
 * Builds the real main window and checks it in two ways: each widget against a table of expected
 * places and settings, and the whole window by sending clicks and keys and reading what arrives in
 * selectionState. A fixture holds one shown window and its clock for a whole suite, and the table
 * test derives from that fixture. Expected attributes start from a newly made widget of the same
 * class, so the table lists only differences from the class defaults. The last test builds its own
 * window and lets the event loop run until that window closes.
 */
#include "app/main_window.h"
#include "app/report_callbacks.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "gui_driver.h"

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

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// One row of the window's widget table: where the widget sits in the tree, what it is, and the
// settings made on it after its constructor ("name value; ..."); everything else keeps its class default.
struct WidgetRow {
    // Also names the test case ("Row13"), so two rows may not share a number.
    int row;
    // The first row uses "window" too, for the one group directly inside the window. The name is
    // looked up with at(), so a parent missing from the test's map throws.
    const char* parent;  // "main", "title" or "status"
    int index;           // position among the parent's children
    const char* kind;    // "group", "box", "input", "output", "round", "button", "clock"
    // Positions count from the window's corner and not the parent's: the first status button has x
    // 160 and y 600, the same as the group that holds it.
    int x, y, w, h;
    // A null label here matches a widget whose label is null or empty.
    const char* label;
    // Words are split at blanks, so a blank must follow each ";". "callback" takes a handler's
    // name and, for "input" and "select", a number after it.
    const char* settings;
};

// GoogleTest finds this function by the argument's type, so it must stay in the namespace of
// WidgetRow. Failures then print "row 13" instead of the struct's bytes.
void PrintTo(const WidgetRow& row, std::ostream* out) {
    *out << "row " << row.row;
}

// The blank at the end matters: the literal after the macro is joined to it, so GROUP_BUTTON "11"
// ends in "callback select 11".
#define GROUP_BUTTON "when 1; labelsize 16; labelfont 1; type 102; align 2; color 17; callback select "
// Sets no align, so a status button is expected to keep the round button's default label position.
#define STATUS_BUTTON "when 1; labelsize 16; labelfont 1; type 102; color 17; callback select "
// Ends where the handler's name goes. No number follows it, so the expected user data stays 0.
#define PUSH_BUTTON "labelfont 1; labelcolor 56; labelsize 12; callback "
#define INPUT "textsize 12; labelfont 1; labelsize 15; when 14; align 1; callback input "
#define FRAME "box 9; labelsize 28; color 216"

// The index column follows the order in which children were added to their parent. Adding a widget
// in the middle shifts the indexes after it, here and in the tests that call child() with a
// number.
const WidgetRow widgetTable[] = {
    {2, "window", 0, "group", 0, 0, 1024, 1000, nullptr, "box 2; labelcolor 216; color 17"},
    {3, "main", 0, "group", 0, 0, 1024, 30, nullptr, "box 2; labelcolor 216"},
    {4, "main", 1, "group", 870, 120, 150, 240, nullptr, "color 12"},
    {5, "main", 2, "group", 160, 600, 640, 100, nullptr, ""},
    {6, "title", 0, "box", 0, 0, 1024, 30, "Student Attendance", "box 8; labelsize 28; color 216"},
    {7, "main", 3, "box", 870, 30, 150, 720, nullptr, FRAME},
    {8, "main", 4, "input", 888, 95, 120, 20, "Module Number", INPUT "1"},
    {9, "main", 5, "box", 870, 30, 150, 30, "Class Identification", "labelsize 15; color 216; labelfont 1"},
    {10, "main", 6, "box", 870, 450, 150, 30, "Report Generation", "labelfont 1; labelsize 15; color 216"},
    {11, "main", 7, "box", 870, 100, 150, 71, "Lecture:", "labelsize 15; color 216"},
    {12, "main", 8, "box", 870, 120, 150, 300, nullptr, FRAME},
    {13, "main", 9, "round", 875, 155, 27, 27, "1", GROUP_BUTTON "1"},
    {14, "main", 10, "round", 915, 155, 27, 27, "2", GROUP_BUTTON "2"},
    {15, "main", 11, "round", 955, 155, 27, 27, "3", GROUP_BUTTON "11"},
    {16, "main", 12, "round", 995, 155, 27, 27, "4", GROUP_BUTTON "12"},
    {17, "main", 13, "box", 870, 220, 150, 25, "Lab:", "labelsize 15; color 216"},
    {18, "main", 14, "round", 875, 240, 27, 27, "A", GROUP_BUTTON "3"},
    {19, "main", 15, "round", 913, 240, 27, 27, "B", GROUP_BUTTON "4"},
    {20, "main", 16, "round", 951, 240, 27, 27, "C", GROUP_BUTTON "5"},
    {21, "main", 17, "round", 984, 240, 27, 27, "D", GROUP_BUTTON "6"},
    {22, "main", 18, "box", 870, 290, 150, 25, "Strand:", "labelsize 15; color 17"},
    {23, "main", 19, "round", 875, 310, 27, 27, "Elec.", GROUP_BUTTON "15"},
    {24, "main", 20, "round", 930, 310, 27, 27, "Comp.", GROUP_BUTTON "14"},
    {25, "main", 21, "round", 984, 310, 27, 27, "Comm.", GROUP_BUTTON "13"},
    {26, "main", 22, "input", 888, 525, 120, 20, "Module Number", INPUT "3"},
    {27, "main", 23, "button", 888, 550, 120, 20, "Get Module Report", PUSH_BUTTON "module"},
    {28, "main", 24, "input", 888, 610, 120, 20, "Student Number", INPUT "2"},
    {29, "main", 25, "button", 888, 635, 120, 20, "Get Student Report", PUSH_BUTTON "student"},
    {30, "main", 26, "clock", 25, 85, 100, 100, nullptr, ""},
    {31, "main", 27, "box", 160, 85, 450, 450, "Student Photo:", "box 2; labelsize 28; color 56; labelcolor 255"},
    {32, "status", 0, "round", 160, 600, 27, 27, "  Present", STATUS_BUTTON "7"},
    {33, "status", 1, "round", 260, 600, 27, 27, "  Absent", STATUS_BUTTON "8"},
    {34, "status", 2, "round", 360, 600, 27, 27, "  Late", STATUS_BUTTON "9"},
    {35, "status", 3, "round", 460, 600, 27, 27, "  Excused", STATUS_BUTTON "10"},
    {36, "status", 4, "button", 555, 640, 120, 40, "Next", PUSH_BUTTON "next"},
    {37, "main", 28, "box", 130, 590, 640, 100, nullptr, FRAME},
    {38, "main", 29, "output", 160, 545, 250, 20, "NAME:", "textsize 15; labelsize 15; align 4"},
    {39, "main", 30, "output", 510, 545, 100, 20, "ID:", "textsize 15; labelsize 15; align 4"},
    {40, "main", 31, "button", 888, 692, 120, 40, "Exit", PUSH_BUTTON "exit"},
    {41, "main", 32, "button", 888, 375, 120, 40, "Start Roll Call", PUSH_BUTTON "start"},
};

// A fresh widget of the named class, whose attributes are that class's defaults.
std::unique_ptr<Fl_Widget> freshWidget(const std::string& kind) {
    // FLTK adds a new widget to the current group, and a new Fl_Group makes itself current.
    // Without this reset the reference widget could become a child of a group left open earlier.
    Fl_Group::current(nullptr);
    if (kind == "group") return std::make_unique<Fl_Group>(0, 0, 10, 10);
    if (kind == "box") return std::make_unique<Fl_Box>(0, 0, 10, 10);
    if (kind == "input") return std::make_unique<Fl_Input>(0, 0, 10, 10);
    if (kind == "output") return std::make_unique<Fl_Output>(0, 0, 10, 10);
    if (kind == "round") return std::make_unique<Fl_Round_Button>(0, 0, 10, 10);
    if (kind == "button") return std::make_unique<Fl_Button>(0, 0, 10, 10);
    // A kind not named above also ends here, so a misspelt kind shows up as a type mismatch in the
    // test.
    return std::make_unique<Fl_Clock>(0, 0, 10, 10);
}

// The widget's attributes that the table may set, by the names the table uses.
std::map<std::string, long> attributesOf(Fl_Widget* widget) {
    // All values become long so that two widgets can be compared as whole maps.
    std::map<std::string, long> values{
        {"box", widget->box()},           {"color", static_cast<long>(widget->color())},
        {"labelcolor", static_cast<long>(widget->labelcolor())},
        {"labelfont", widget->labelfont()}, {"labelsize", widget->labelsize()},
        {"when", widget->when()},         {"align", static_cast<long>(widget->align())},
        {"type", widget->type()},
    };
    // Only text fields get this key. A row that sets textsize on another kind of widget therefore
    // fails as an unknown setting.
    if (auto* input = dynamic_cast<Fl_Input_*>(widget)) values["textsize"] = input->textsize();
    return values;
}

// The functions are compared by address and not called through this map.
const std::map<std::string, Fl_Callback*> handlers{
    {"input", inputCallback},     {"select", selectCallback},  {"module", getModuleReport},
    {"student", getStudentReport}, {"next", recordAttendance}, {"exit", exitProgram},
    {"start", startRollCall},
};

// GoogleTest makes a new fixture object for each test, so the window and clock are static to
// outlive it.
class MainWindow : public ::testing::Test {
protected:
    // Runs once per suite. The window must be shown and its events handled before a test sends
    // clicks to it.
    static void SetUpTestSuite() {
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
    }
    // Button values and typed text belong to the shared window and are not reset here.
    void SetUp() override {
        selectionState = SelectionState{};
        Fl::focus(nullptr);
    }

    // The window holds a single group, and that group is the parent the table calls "main".
    static Fl_Group* mainGroup() { return window_->child(0)->as_group(); }
    static Fl_Widget* child(int index) { return mainGroup()->child(index); }
    // The cast is unchecked: index must be that of a push button or a round button, both of which
    // derive from Fl_Button.
    static Fl_Button* button(int index) { return static_cast<Fl_Button*>(child(index)); }
    // Counts within the status group, so 0 to 3 are the round buttons and 4 is "Next".
    static Fl_Button* statusButton(int index) {
        return static_cast<Fl_Button*>(mainGroup()->child(2)->as_group()->child(index));
    }

    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* MainWindow::clock_ = nullptr;
Fl_Window* MainWindow::window_ = nullptr;

// Inherits SetUpTestSuite, so this suite builds a window of its own and points the shared statics
// at it.
class WidgetTable : public MainWindow, public ::testing::WithParamInterface<WidgetRow> {};

// Overlays the row's settings on a fresh widget's attributes and expects the real widget to equal
// the result. For row 13, when, labelsize, labelfont, type, align and color are replaced, box and
// labelcolor keep the round button's defaults, the callback becomes selectCallback and the user
// data 1.
TEST_P(WidgetTable, WidgetIsAsTheLayoutSays) {
    const WidgetRow& row = GetParam();
    std::map<std::string, Fl_Group*> parents{
        {"window", window_}, {"main", mainGroup()}, {"title", child(0)->as_group()}, {"status", child(2)->as_group()}};
    Fl_Group* parent = parents.at(row.parent);
    // Ends the test here, as child() with an index past the end would give no usable widget.
    ASSERT_LT(row.index, parent->children());
    Fl_Widget* widget = parent->child(row.index);
    std::unique_ptr<Fl_Widget> reference = freshWidget(row.kind);

    // Compares the exact classes: an Fl_Output derives from Fl_Input, yet must not pass for one.
    EXPECT_EQ(typeid(*widget), typeid(*reference));
    EXPECT_EQ(widget->x(), row.x);
    EXPECT_EQ(widget->y(), row.y);
    EXPECT_EQ(widget->w(), row.w);
    EXPECT_EQ(widget->h(), row.h);
    EXPECT_STREQ(widget->label() ? widget->label() : "", row.label ? row.label : "");

    std::map<std::string, long> expected = attributesOf(reference.get());
    // Starting from the default callback means that a row without "callback" also checks that no
    // handler was attached.
    Fl_Callback* callback = reference->callback();
    long userData = 0;
    std::istringstream settings(row.settings);
    std::string name;
    while (settings >> name) {
        std::string value;
        settings >> value;
        // Reading "when 1;" gives the value "1;", so the semicolon is cut off. The last setting of
        // a row has none.
        if (!value.empty() && value.back() == ';') value.pop_back();
        if (name == "callback") {
            callback = handlers.at(value);
            std::string code;
            // Only these two handlers are followed by a number. Reading one after "exit" or "next"
            // would take the next setting's name, if there were one.
            if ((name == "callback") && (value == "input" || value == "select")) {
                settings >> code;
                if (!code.empty() && code.back() == ';') code.pop_back();
                userData = std::stol(code);
            }
        } else {
            // Stops at a name that the widget's class lacks and prints it, which is clearer than a
            // mismatch of whole maps.
            ASSERT_TRUE(expected.count(name)) << name;
            expected[name] = std::stol(value);
        }
    }
    // Because the whole maps must match, a setting made in the window but left out of the table
    // fails too.
    EXPECT_EQ(attributesOf(widget), expected);
    EXPECT_EQ(widget->callback(), callback);
    // The number travels inside the user data pointer itself, so it is converted back and nothing
    // is dereferenced.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(widget->user_data()), userData);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, WidgetTable, ::testing::ValuesIn(widgetTable),
                         [](const ::testing::TestParamInfo<WidgetRow>& info) {
                             return "Row" + std::to_string(info.param.row);
                         });

// The table test cannot see a widget that has no row, so the counts are checked here. Main has 33
// rows, indexes 0 to 32, and the status line follows at 33. The global handles must point to the
// same widgets as the tree.
TEST_F(MainWindow, TreeHoldsExactlyTheTableWidgetsAndHandles) {
    EXPECT_EQ(window_->children(), 1);
    EXPECT_EQ(mainGroup()->children(), 34) << "the table's widgets and the status line";
    EXPECT_EQ(child(0)->as_group()->children(), 1);
    EXPECT_EQ(child(1)->as_group()->children(), 0);
    EXPECT_EQ(child(2)->as_group()->children(), 5);
    EXPECT_EQ(child(26), clock_);
    EXPECT_EQ(photoBox, child(27));
    EXPECT_EQ(nameOutput, child(29));
    EXPECT_EQ(idOutput, child(30));
    EXPECT_EQ(startButton, child(32));
    EXPECT_EQ(mainWindow, window_);
}

TEST_F(MainWindow, WindowIsFullScreenWithItsTitleAndColour) {
    EXPECT_STREQ(window_->label(), "Students Attendance");
    EXPECT_TRUE(window_->fullscreen_active());
    EXPECT_EQ(window_->color(), 12u);
    // The layout keeps its own positions in the full-screen window: nothing is scaled.
    EXPECT_EQ(startButton->x(), 888);
    EXPECT_EQ(startButton->w(), 120);
}

// FLTK switches off the other radio buttons of the same parent. Lecture, lab and strand buttons
// are all children of main and so exclude each other, while the status buttons have a group of
// their own.
TEST_F(MainWindow, GroupButtonsFormOneRadioGroupAndStatusButtonsAnother) {
    // Child indexes in main, from rows 13, 18 and 24 of the table.
    const int lecture1 = 9, labA = 14, comp = 20;
    gui::clickBox(window_, 875, 155, 27, 27);
    EXPECT_EQ(selectionState.groupCode, "1");
    gui::clickBox(window_, 875, 240, 27, 27);
    EXPECT_EQ(selectionState.groupCode, "A");
    EXPECT_FALSE(button(lecture1)->value());
    EXPECT_TRUE(button(labA)->value());
    gui::clickBox(window_, 930, 310, 27, 27);
    EXPECT_EQ(selectionState.groupCode, "CP");
    EXPECT_FALSE(button(labA)->value());
    EXPECT_TRUE(button(comp)->value());

    gui::clickBox(window_, 260, 600, 27, 27);
    EXPECT_EQ(selectionState.statusCode, "2");
    gui::clickBox(window_, 460, 600, 27, 27);
    EXPECT_EQ(selectionState.statusCode, "4");
    EXPECT_FALSE(statusButton(1)->value());
    EXPECT_TRUE(statusButton(3)->value());
    EXPECT_TRUE(button(comp)->value()) << "a status button leaves the group buttons alone";
    EXPECT_EQ(selectionState.groupCode, "CP");
}

// A radio button that is on stays on when pressed, so nothing changes and its callback is not due.
// The marker text would be overwritten if the callback ran.
TEST_F(MainWindow, PressingAButtonThatIsOnCallsNothing) {
    gui::clickBox(window_, 951, 240, 27, 27);
    ASSERT_EQ(selectionState.groupCode, "C");
    selectionState.groupCode = "untouched";
    gui::clickBox(window_, 951, 240, 27, 27);
    EXPECT_EQ(selectionState.groupCode, "untouched");
}

TEST_F(MainWindow, PressDraggedOffAButtonLeavesTheCodeOfTheButtonShownOn) {
    gui::clickBox(window_, 915, 155, 27, 27);
    ASSERT_EQ(selectionState.groupCode, "2");
    // Aims at the middle of "D", as 27 / 2 gives 13 in both directions.
    gui::click(window_, 984 + 13, 240 + 13, true);
    EXPECT_EQ(selectionState.groupCode, "2");
    EXPECT_TRUE(button(10)->value());
    EXPECT_FALSE(button(17)->value());
}

TEST_F(MainWindow, TypedTextReachesTheSelectionWhenTheFieldLosesFocus) {
    gui::clickBox(window_, 888, 95, 120, 20);
    gui::typeText(window_, "EE201");
    EXPECT_EQ(selectionState.moduleNumber, "") << "typing alone writes nothing";
    // The click is there to take the focus from the field, so it must land on a widget that
    // accepts focus. A caption would not do.
    gui::clickBox(window_, 875, 155, 27, 27);
    EXPECT_EQ(selectionState.moduleNumber, "EE201");
    EXPECT_EQ(selectionState.reportModuleNumber, "") << "the two module inputs are independent";
}

TEST_F(MainWindow, EnterCopiesTheTextAgainAndAnEmptiedFieldEmptiesItsValue) {
    gui::clickBox(window_, 888, 610, 120, 20);
    gui::typeText(window_, "S1001");
    gui::pressKey(window_, FL_Enter, "\r");
    EXPECT_EQ(selectionState.reportStudentNumber, "S1001");
    // Replaces the value behind the field's back, so the next Enter shows that the text is copied
    // even when it has not been edited.
    selectionState.reportStudentNumber = "changed";
    gui::pressKey(window_, FL_Enter, "\r");
    EXPECT_EQ(selectionState.reportStudentNumber, "S1001");
    // Setting the text from code runs no callback, so the value changes only with the Enter that
    // follows.
    static_cast<Fl_Input*>(child(24))->value("");
    gui::pressKey(window_, FL_Enter, "\r");
    EXPECT_EQ(selectionState.reportStudentNumber, "");
}

TEST_F(MainWindow, ThousandCharacterTextsAreHeldWhole) {
    const std::string longText(1000, '7');
    struct Field {
        int x, y;
        // A pointer to member lets one loop check three different fields of selectionState.
        std::string SelectionState::*field;
    };
    for (const Field& input : {Field{888, 95, &SelectionState::moduleNumber},
                               Field{888, 525, &SelectionState::reportModuleNumber},
                               Field{888, 610, &SelectionState::reportStudentNumber}}) {
        // The middle of a field 120 wide and 20 high.
        gui::click(window_, input.x + 60, input.y + 10);
        gui::typeText(window_, longText);
        gui::pressKey(window_, FL_Enter, "\r");
        EXPECT_EQ(selectionState.*input.field, longText);
    }
}

// If one of these clicks took the focus, the input would lose it and write "M1" to moduleNumber.
// The empty value is thus a second sign that the focus stayed.
TEST_F(MainWindow, CaptionsAndFramesTakeNoInput) {
    gui::clickBox(window_, 888, 95, 120, 20);
    gui::typeText(window_, "M1");
    Fl_Widget* focused = Fl::focus();
    gui::clickBox(window_, 870, 30, 150, 30);    // "Class Identification"
    // The caption is 25 high and reaches y 245, but the lab buttons start at 240, so only its
    // upper 20 pixels are used.
    gui::clickBox(window_, 870, 220, 150, 20);   // "Lab:" above its buttons
    // This spot lies left of the status group, which starts at x 160, so only the frame is under
    // it.
    gui::clickBox(window_, 130, 680, 20, 10);    // the status frame
    gui::clickBox(window_, 160, 85, 450, 450);   // the photo box
    EXPECT_EQ(Fl::focus(), focused) << "the input keeps the keyboard focus";
    EXPECT_EQ(selectionState.moduleNumber, "");
    EXPECT_EQ(selectionState.groupCode, "");
    EXPECT_EQ(selectionState.statusCode, "0000");
}

TEST_F(MainWindow, StatusLineLiesInTheFreeBandAndFirstShowsTheClassFolder) {
    Fl_Widget* line = child(33);
    EXPECT_NE(dynamic_cast<Fl_Box*>(line), nullptr) << "a box, which takes neither focus nor clicks";
    EXPECT_GE(line->y(), 695) << "below the status frame and the status group";
    EXPECT_LE(line->y() + line->h(), window_->h());
    EXPECT_GE(line->x(), 0);
    EXPECT_LE(line->x() + line->w(), 870) << "left of the right-hand column and its \"Exit\"";
    EXPECT_EQ(statusLineText(),
              "Class folder: " + std::filesystem::current_path().u8string() + " \u00b7 F2: Attendance Tools");
    // FLTK reads "@" in a label as the start of a symbol, so text with "@" in several places must
    // still come back unchanged.
    showStatusLine("@-> a@b @");
    gui::settle();
    EXPECT_EQ(statusLineText(), "@-> a@b @");
}

// Every push button's label fits inside its frame, every caption inside its box, and the labels under
// neighbouring round buttons never run into each other.
TEST_F(MainWindow, LabelsFitTheirWidgets) {
    // The font must be set first, since fl_measure uses the current one. A width of 0 asks for no
    // wrapping, and the last 0 measures "@" as plain text.
    auto labelWidth = [](Fl_Widget* widget) {
        fl_font(widget->labelfont(), widget->labelsize());
        int w = 0, h = 0;
        fl_measure(widget->label(), w, h, 0);
        return w;
    };
    for (int index : {5, 6, 23, 25, 31, 32}) {  // the two captions and the four push buttons of the column
        Fl_Widget* widget = child(index);
        // box_dw is the width that the box's borders take on both sides together.
        EXPECT_LE(labelWidth(widget), widget->w() - Fl::box_dw(widget->box())) << widget->label();
    }
    // "Next" is a child of the status group, so child() cannot reach it.
    EXPECT_LE(labelWidth(nextButton), nextButton->w() - Fl::box_dw(nextButton->box()));
    for (int row : {9, 14, 19}) {  // the lecture, lab and strand rows of group buttons
        const int buttons = row == 19 ? 3 : 4;
        for (int i = row; i + 1 < row + buttons; ++i) {
            Fl_Widget* left = child(i);
            Fl_Widget* right = child(i + 1);
            // These labels are centred under their buttons, so half the text, rounded up, lies on
            // each side of the middle. "Elec." is centred at 875 + 13 = 888 and "Comp." at 930 +
            // 13 = 943, so their two halves may take 55 pixels together.
            const int leftEnd = left->x() + left->w() / 2 + (labelWidth(left) + 1) / 2;
            const int rightStart = right->x() + right->w() / 2 - (labelWidth(right) + 1) / 2;
            EXPECT_LE(leftEnd, rightStart) << left->label() << " runs into " << right->label();
        }
    }
    // Status labels start at the right edge of their button. "  Present" begins at 160 + 27 = 187
    // and must end by 260, which leaves 73 pixels, leading blanks included.
    for (int i = 0; i + 1 < 4; ++i)
        EXPECT_LE(statusButton(i)->x() + statusButton(i)->w() + labelWidth(statusButton(i)), statusButton(i + 1)->x())
            << statusButton(i)->label();
}

// Closing the window (title bar or Escape) hides it, and the event loop then returns 0.
TEST(MainWindowClose, ClosingTheWindowEndsTheEventLoopWithZero) {
    Fl_Clock* clock = new Fl_Clock(25, 85, 100, 100);
    Fl_Window* window = buildMainWindow(*clock);
    window->show();
    // The timer fires inside Fl::run below and calls the window's own callback, as FLTK does when
    // the user closes the window.
    Fl::add_timeout(0.2, [](void* data) { static_cast<Fl_Window*>(data)->do_callback(); }, window);
    // Fl::run returns once no window is shown, so this window has to be the last one open in the
    // process.
    EXPECT_EQ(Fl::run(), 0);
    EXPECT_FALSE(window->shown());
}

}  // namespace
