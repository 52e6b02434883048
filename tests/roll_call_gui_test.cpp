#include "app/alert.h"
#include "app/main_window.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "bitmap_file.h"
#include "file_size_limit.h"
#include "gui_driver.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> alerts;

void recordAlert(const std::string& message) {
    alerts.push_back(message);
}

const std::string ann = "Ann Lee,S1001,x,y,EE401,EE402,1,A,C";
const std::string bob = "Bob Ray,S1002,x,y,EE402,2,B,CP";  // not in the class
const std::string cy = "Cy Dunn,S1003,x,y,EE401,2,C,E";
const std::string dee = "Dee Fox,S1004,x,y,EE401,EE403,3,D,C";
const std::string roster = ann + "\r\n" + bob + "\r\n" + cy + "\r\n" + dee + "\r\n";

// The window as the program builds it, shown once for all tests; each test runs a roll call in its own folder.
class RollCall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests show a window: run them under an X display";
        clock_ = new Fl_Clock(25, 85, 100, 100);
        window_ = buildMainWindow(*clock_);
        window_->show();
        gui::settle();
    }

    void SetUp() override {
        // The reader was opened at start-up in the folder the test program started in.
        ClassListReader = openRecordStream(classListFile);
        selectionState = SelectionState{};
        currentStudent = CurrentStudent{};
        resetWidgets(window_);
        nameOutput->value("");
        idOutput->value("");
        photoBox->image(nullptr);
        photoBox->label("Student Photo:");
        startButton->activate();
        Fl::focus(nullptr);
        alerts.clear();
        showAlert = recordAlert;
    }

    // Empties every input and turns every radio button off, as at start-up.
    static void resetWidgets(Fl_Group* group) {
        for (int i = 0; i < group->children(); ++i) {
            Fl_Widget* widget = group->child(i);
            if (auto* input = dynamic_cast<Fl_Input*>(widget)) input->value("");
            if (auto* button = dynamic_cast<Fl_Button*>(widget); button && button->type() == FL_RADIO_BUTTON)
                button->value(0);
            if (Fl_Group* inner = widget->as_group()) resetWidgets(inner);
        }
    }

    static void click(int x, int y, int w, int h) { gui::clickBox(window_, x, y, w, h); }
    static void typeModuleNumber(const std::string& text) {
        click(888, 95, 120, 20);
        gui::typeText(window_, text);
    }
    static void chooseLabC() { click(951, 240, 27, 27); }
    static void pressStart() { click(888, 375, 120, 40); }
    static void choosePresent() { click(160, 600, 27, 27); }
    static void chooseAbsent() { click(260, 600, 27, 27); }
    static void pressNext() { click(555, 640, 120, 40); }

    // Starts the roll call of module EE401, group C, through the callback of "Start Roll Call".
    static void startClassOfModuleAndGroupC() {
        selectionState.moduleNumber = "EE401";
        selectionState.groupCode = "C";
        startButton->do_callback();
        gui::settle();
    }

    static std::string shownName() { return nameOutput->value(); }
    static std::string shownId() { return idOutput->value(); }
    static std::string photoLabel() { return photoBox->label() ? photoBox->label() : "(none)"; }
    static std::string photoSize() {
        Fl_Image* image = photoBox->image();
        return image ? std::to_string(image->w()) + "x" + std::to_string(image->h()) : "no photo";
    }

    ScratchFolder folder;
    static Fl_Clock* clock_;
    static Fl_Window* window_;
};

Fl_Clock* RollCall::clock_ = nullptr;
Fl_Window* RollCall::window_ = nullptr;

TEST_F(RollCall, WholeRollCallOfASmallClass) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("S1001.bmp", bitmap::rgb(20, 10));
    ScratchFolder::put("S1003.bmp", bitmap::rgb(900, 300));

    typeModuleNumber("EE401");
    chooseLabC();
    pressStart();
    EXPECT_EQ(ScratchFolder::read("generateList1.txt"), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List");
    EXPECT_FALSE(startButton->active());
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(shownId(), "S1001");
    EXPECT_EQ(photoSize(), "20x10");
    EXPECT_EQ(photoLabel(), "");

    pressNext();
    EXPECT_EQ(alerts, std::vector<std::string>{"Please Select A status !!!"});
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
    EXPECT_EQ(shownName(), "Ann Lee");

    choosePresent();
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
    EXPECT_EQ(shownId(), "S1003");
    EXPECT_EQ(photoSize(), "450x150");

    chooseAbsent();
    pressNext();
    EXPECT_EQ(shownName(), "Dee Fox");
    EXPECT_EQ(photoSize(), "no photo");
    EXPECT_EQ(photoLabel(), "");

    pressNext();  // the status stays Absent
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(shownId(), "0000");
    EXPECT_EQ(photoSize(), "no photo");

    pressNext();  // nobody on show: no mark
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\nS1003,EE401,2\r\nS1004,EE401,2\r\n");
    EXPECT_EQ(ScratchFolder::read("try.txt"), ann + "\r\n" + cy + "\r\n" + dee + "\r\nEnd of List\r\n\r\n");
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(RollCall, StudentWhoseIdIsThatOfTheEndMarkIsMarked) {
    ScratchFolder::put("studentList.txt", "Zed Null,0000,EE401,C\r\n");
    startClassOfModuleAndGroupC();
    choosePresent();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "0000,EE401,1\r\n");
}

TEST_F(RollCall, EmptyClassEndsAtOnce) {
    ScratchFolder::put("studentList.txt", bob + "\r\n");
    startClassOfModuleAndGroupC();
    EXPECT_EQ(ScratchFolder::read("generateList1.txt"), "End of List");
    EXPECT_EQ(shownName(), " End of the Student list!!!");
    choosePresent();
    pressNext();
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
}

TEST_F(RollCall, NextBeforeStartShowsTheOldListButTheRollCallBeginsAtItsFirstStudent) {
    ScratchFolder::put("generateList1.txt", "Old Timer,S0999,EE401,C\r\nEnd of List");
    ClassListReader = openRecordStream(classListFile);  // as at start-up, over the previous run's list
    ScratchFolder::put("studentList.txt", roster);

    choosePresent();
    pressNext();
    EXPECT_EQ(shownName(), "Old Timer");
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt")) << "nobody was on show at that press";

    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownName(), "Ann Lee");
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

TEST_F(RollCall, NextBeforeStartOnAnEmptyListDoesNotEndTheRollCallToCome) {
    ScratchFolder::put("studentList.txt", roster);
    choosePresent();
    pressNext();
    pressNext();
    EXPECT_EQ(shownName(), "");
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));

    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(shownId(), "S1001");
}

struct ModuleCase {
    const char* name;
    std::string moduleNumber;
    std::string problem;  // what the alert must say
};

void PrintTo(const ModuleCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedModuleNumber : public RollCall, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(RefusedModuleNumber, IsAlertedAndNothingIsWrittenOrMoved) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    const std::string echo = ScratchFolder::read("try.txt");

    selectionState.moduleNumber = GetParam().moduleNumber;
    pressNext();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Module Number"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(GetParam().problem), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("not saved"), std::string::npos) << alerts[0];
    EXPECT_FALSE(ScratchFolder::exists("AttendanceRecord.txt"));
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("try.txt"), echo);

    selectionState.moduleNumber = "EE401";
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedModuleNumber,
                         ::testing::Values(ModuleCase{"Empty", "", "empty"}, ModuleCase{"Comma", "EE,401", "comma"},
                                           ModuleCase{"CarriageReturn", "EE401\r", "line break"},
                                           ModuleCase{"LineFeed", "EE\n401", "line break"},
                                           ModuleCase{"TooLong", std::string(200, '4'), "too long"}),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

TEST_F(RollCall, MarkThatCannotBeSavedIsAlertedAndTheStudentStays) {
    ScratchFolder::put("studentList.txt", roster);
    startClassOfModuleAndGroupC();
    choosePresent();
    const std::string echo = ScratchFolder::read("try.txt");

    {
        FileSizeLimit fullDisk(0);
        pressNext();
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("not saved"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("AttendanceRecord.txt"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(std::strerror(EFBIG)), std::string::npos) << alerts[0];
    EXPECT_EQ(shownName(), "Ann Lee");
    EXPECT_EQ(ScratchFolder::read("try.txt"), echo);

    pressNext();  // room again: the lecturer retries
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), "S1001,EE401,1\r\n");
    EXPECT_EQ(shownName(), "Cy Dunn");
}

TEST_F(RollCall, ClassListThatCannotBeWrittenIsAlertedAndTheRollCallWaits) {
    ScratchFolder::put("studentList.txt", roster);
    ScratchFolder::put("generateList1.txt", "Old Timer,S0999,EE401,C\r\nEnd of List");
    // The disk fills up after 20 bytes of the class list.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    small.rlim_cur = 20;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    startClassOfModuleAndGroupC();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("generateList1.txt"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("not started"), std::string::npos) << alerts[0];
    EXPECT_TRUE(startButton->active());
    EXPECT_EQ(shownName(), "");
    EXPECT_FALSE(ScratchFolder::exists("try.txt"));

    pressStart();
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(startButton->active());
    EXPECT_EQ(shownName(), "Ann Lee");
}

struct PhotoSizeCase {
    const char* name;
    int width, height;
    std::string shown;
};

void PrintTo(const PhotoSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class PhotoSize : public RollCall, public ::testing::WithParamInterface<PhotoSizeCase> {};

TEST_P(PhotoSize, FitsThePhotoBoxKeepingItsShape) {
    ScratchFolder::put("studentList.txt", ann + "\r\n" + cy + "\r\n");
    ScratchFolder::put("S1001.bmp", bitmap::rgb(GetParam().width, GetParam().height));
    ScratchFolder::put("S1003.bmp", bitmap::rgb(3, 3));
    startClassOfModuleAndGroupC();
    EXPECT_EQ(photoSize(), GetParam().shown);
    choosePresent();
    pressNext();
    EXPECT_EQ(photoSize(), "3x3") << "the next photo replaces it";
}

INSTANTIATE_TEST_SUITE_P(Cases, PhotoSize,
                         ::testing::Values(PhotoSizeCase{"Small", 20, 10, "20x10"},
                                           PhotoSizeCase{"SameAsTheBox", 450, 450, "450x450"},
                                           PhotoSizeCase{"Wide", 900, 300, "450x150"},
                                           PhotoSizeCase{"Tall", 300, 900, "150x450"},
                                           PhotoSizeCase{"Large", 1800, 1350, "450x338"},
                                           PhotoSizeCase{"OnePixelTooWide", 451, 2, "450x2"},
                                           PhotoSizeCase{"Thread", 1, 2000, "1x450"}),
                         [](const ::testing::TestParamInfo<PhotoSizeCase>& info) { return std::string(info.param.name); });

struct BadPhotoCase {
    const char* name;
    std::string id;
    void (*make)(const std::string& fileName);
};

void PrintTo(const BadPhotoCase& c, std::ostream* out) {
    *out << c.name;
}

void putBytes(const std::string& fileName, const std::string& bytes) {
    ScratchFolder::put(fileName, bytes);
}

bitmap::Layout claimed(std::int32_t width, std::int32_t height) {
    bitmap::Layout layout;
    layout.width = width;
    layout.height = height;
    layout.pixelBytes = 100;
    return layout;
}

class BadPhoto : public RollCall, public ::testing::WithParamInterface<BadPhotoCase> {};

TEST_P(BadPhoto, ShowsNoPhotoAndTheRollCallGoesOn) {
    const std::string id = GetParam().id;
    ScratchFolder::put("studentList.txt", "Pat Ward," + id + ",EE401,C\r\n" + cy + "\r\n");
    ScratchFolder::put("S1003.bmp", bitmap::rgb(20, 10));
    GetParam().make(id + ".bmp");
    startClassOfModuleAndGroupC();
    EXPECT_EQ(shownId(), id);
    EXPECT_EQ(photoSize(), "no photo");
    EXPECT_EQ(photoLabel(), "");

    choosePresent();
    pressNext();
    EXPECT_EQ(photoSize(), "20x10");
    pressNext();
    EXPECT_EQ(ScratchFolder::read("AttendanceRecord.txt"), id + ",EE401,1\r\nS1003,EE401,1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPhoto,
    ::testing::Values(
        BadPhotoCase{"HugeDimensions", "S2001", [](const std::string& f) { putBytes(f, bitmap::file(claimed(60000, 60000))); }},
        BadPhotoCase{"NegativeHeight", "S2002", [](const std::string& f) { putBytes(f, bitmap::rgb(30, -30)); }},
        BadPhotoCase{"HugeNegativeHeight", "S2003", [](const std::string& f) { putBytes(f, bitmap::file(claimed(10, -2147483647))); }},
        BadPhotoCase{"NegativeWidth", "S2004", [](const std::string& f) { putBytes(f, bitmap::file(claimed(-10, 10))); }},
        BadPhotoCase{"Truncated", "S2005", [](const std::string& f) { putBytes(f, bitmap::rgb(50, 50).substr(0, 300)); }},
        BadPhotoCase{"NotABitmap", "S2006", [](const std::string& f) { putBytes(f, "GIF89a, or anything but a bitmap"); }},
        BadPhotoCase{"Empty", "S2007", [](const std::string& f) { putBytes(f, ""); }},
        BadPhotoCase{"Directory", "S2008", [](const std::string& f) { ASSERT_EQ(::mkdir(f.c_str(), 0755), 0); }},
        BadPhotoCase{"IdWithSlash", "x/S2009",
                     [](const std::string& f) { ASSERT_EQ(::mkdir("x", 0755), 0); putBytes(f, bitmap::rgb(20, 10)); }},
        BadPhotoCase{"IdWithBackslash", "..\\S2010", [](const std::string& f) { putBytes(f, bitmap::rgb(20, 10)); }}),
    [](const ::testing::TestParamInfo<BadPhotoCase>& info) { return std::string(info.param.name); });

}  // namespace
