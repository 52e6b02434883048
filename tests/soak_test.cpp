// A long day: a roll call of 5,000 students through the window's callbacks, each with a photo, then
// both reports. The heap in use after the roll call stays within 1 MB of what it was after the first
// 100 students, and in a sanitizer build nothing has leaked.
#include "app/alert.h"
#include "app/main_window.h"
#include "app/report_callbacks.h"
#include "app/roll_call_callbacks.h"
#include "app/selection.h"
#include "bitmap_file.h"
#include "gui_driver.h"
#include "test_clocks.h"
#include "rollcall/data_files.h"
#include "scratch_folder.h"
#include "test_os.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

#ifdef SOAK_UNDER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int students = 5000;
constexpr int firstStudents = 100;
constexpr std::int64_t allowedGrowth = 1 << 20;

std::vector<std::string> alerts;

void recordAlert(const std::string& message) { alerts.push_back(message); }

std::string idOf(int student) { return "S" + std::to_string(100000 + student); }

TEST(Soak, RollCallOf5000StudentsThenBothReports) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test shows a window: run it under an X display";
    ScratchFolder folder;
    // Every student of module EE401, lab group A, with a photo: small ones, and large ones to be scaled down.
    std::string roster;
    ScratchFolder::put("small.bmp", bitmap::rgb(40, 30));
    ScratchFolder::put("large.bmp", bitmap::rgb(900, 600));
    for (int student = 0; student < students; ++student) {
        roster += "Student " + std::to_string(student) + "," + idOf(student) + ",1,A,EE401,EE402\r\n";
        std::string photo = idOf(student) + ".bmp";
        std::filesystem::create_hard_link(student % 2 ? "large.bmp" : "small.bmp", photo);
    }
    ScratchFolder::put(rosterFile, roster);
    ScratchFolder::put(modulesTotalFile, "EE401,30\r\nEE402,30\r\n");

    Fl_Window* window = buildMainWindow(*new Fl_Clock(25, 85, 100, 100));
    window->show();
    gui::settle();
    Fl::focus(nullptr);  // the Module Number, which has the keyboard at start-up, hands its text over now
    rollCallRun = RollCallRun{};
    test_clocks::install(true);
    showAlert = recordAlert;
    selectionState.moduleNumber = "EE401";
    selectionState.groupKind = GroupKind::lab;
    selectionState.groupCode = "A";
    selectionState.statusCode = "1";

    startRollCall(nullptr, nullptr);
    Fl::check();
    std::int64_t afterFirstStudents = 0;
    int marked = 0;
    while (currentStudent.onShow) {
        ASSERT_EQ(currentStudent.id, idOf(marked));
        ASSERT_NE(photoBox->image(), nullptr) << "no photo for " << currentStudent.id;
        recordAttendance(nullptr, nullptr);
        Fl::check();
        if (++marked == firstStudents) afterFirstStudents = testos::heapInUse();
    }
    const std::int64_t afterRollCall = testos::heapInUse();
    std::cout << "heap in use after " << firstStudents << " students: " << afterFirstStudents << " bytes; after "
              << students << ": " << afterRollCall << " bytes\n";
    EXPECT_EQ(marked, students);
    EXPECT_EQ(currentStudent.name, " End of the Student list!!!");
    EXPECT_LE(afterRollCall - afterFirstStudents, allowedGrowth);

    selectionState.reportModuleNumber = "EE401";
    selectionState.reportStudentNumber = idOf(students - 1);
    getModuleReport(nullptr, nullptr);
    getStudentReport(nullptr, nullptr);
    EXPECT_EQ(alerts, std::vector<std::string>{});

    // Every mark is in the log and counted: each student's row shows one presence.
    const std::string report = ScratchFolder::read(moduleReportFile);
    for (int student : {0, firstStudents, students - 1})
        EXPECT_NE(report.find("\r\n" + idOf(student) + " \t 1 \t 0 \t 0 \t 0 \t \r\n"), std::string::npos) << idOf(student);
    EXPECT_NE(ScratchFolder::read(studentReportFile).find("EE401\t 1\t0"), std::string::npos);

#ifdef SOAK_UNDER_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory has leaked: LeakSanitizer's report is above";
#endif
    window->hide();
    Fl::check();
}

}  // namespace
