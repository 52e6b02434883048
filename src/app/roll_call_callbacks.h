// The roll call's callbacks: "Start Roll Call" and "Next", which take the selection to the roll call
// of this run and show what it says.
#pragma once

#include "rollcall/roll_call_session.h"
#include "rollcall/student_cursor.h"

#include <ctime>

class Fl_Widget;

// The roll call of this run: a session that reads the clocks below.
class RollCallRun : public RollCallSession {
public:
    RollCallRun();
};

extern RollCallRun rollCallRun;

// The student on show in the NAME: and ID: outputs, as the roll call of this run last moved to.
extern CurrentStudent currentStudent;

// The clocks of the roll call: a monotonic one for the time a student has been on show (which the
// roll call's keys read too), and the calendar for the journal; tests put clocks of their own in their place.
extern SteadyTime (*steadyNow)();
extern std::time_t (*calendarNow)();

// "Start Roll Call": writes the class list of the chosen module and group and shows its first student,
// or, when the journal tells of a roll call of that class started today and left unfinished, asks
// whether to continue it at its next unmarked student.
void startRollCall(Fl_Widget* widget, void* data);

// "Next": records the chosen status for the student on show and shows the next one.
void recordAttendance(Fl_Widget* widget, void* data);

// Backspace or Ctrl+Z during a roll call: asks whether to undo the roll call's last mark, removes it
// from the log and the journal, and shows that student again to be marked.
void undoLastMark();

// Shrinks the photo on show again for the screen's present scale (after a zoom); no photo, no change.
void refreshStudentPhoto();
