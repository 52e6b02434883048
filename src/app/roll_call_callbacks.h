// The roll call's callbacks: "Start Roll Call" and "Next", and the class list reader they share.
#pragma once

#include "rollcall/record_format.h"

class Fl_Widget;

// The stream over generateList1.txt, opened before main runs and kept open for the whole run.
extern RecordStream ClassListReader;

// "Start Roll Call": writes the class list of the chosen module and group and shows its first student.
void startRollCall(Fl_Widget* widget, void* data);

// "Next": records the chosen status for the student on show and shows the next one.
void recordAttendance(Fl_Widget* widget, void* data);
