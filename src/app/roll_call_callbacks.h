// The roll call's callbacks: "Start Roll Call" and "Next", and the state they share.
#pragma once

#include "rollcall/record_format.h"
#include "rollcall/student_cursor.h"

#include <chrono>
#include <ctime>
#include <string>

class Fl_Widget;

using SteadyTime = std::chrono::steady_clock::time_point;

// The roll call of this run: the class list that its "Start Roll Call" wrote, held in memory so that
// nothing done to generateList1.txt afterwards (another window's roll call, a rename, a deletion)
// changes whom it calls, and what its journal lines say.
struct RollCallRun {
    bool started = false;
    RecordStream classList;
    std::string startedAt;  // when "Start Roll Call" was pressed, or when the continued roll call was
    std::string module;
    std::string group;
    int place = 0;          // the place in the class list of the student on show
    SteadyTime shownAt{};   // when the student on show appeared
    bool journalAlerted = false;
};

extern RollCallRun rollCallRun;

// The student on show in the NAME: and ID: outputs.
extern CurrentStudent currentStudent;

// The clocks of the roll call: a monotonic one for the time a student has been on show, and the
// calendar for the journal; tests put clocks of their own in their place.
extern SteadyTime (*steadyNow)();
extern std::time_t (*calendarNow)();

// A press of "Next" that comes sooner than this after a student appeared is taken for the second click
// of a double click, a key's auto-repeat or a bouncing button, and does nothing.
constexpr std::chrono::milliseconds nextPressGuard{300};

// "Start Roll Call": writes the class list of the chosen module and group and shows its first student,
// or, when the journal tells of a roll call of that class started today and left unfinished, asks
// whether to continue it at its next unmarked student.
void startRollCall(Fl_Widget* widget, void* data);

// "Next": records the chosen status for the student on show and shows the next one.
void recordAttendance(Fl_Widget* widget, void* data);

// Moves to the next student of this run's class list and shows their name, ID and photo.
void showNextStudent();

// Shows the photo of the student on show in the photo box, scaled down to fit it, or no photo at all.
void loadStudentPhoto();
