#include "app/roll_call_callbacks.h"

#include "rollcall/data_files.h"

RecordStream ClassListReader = openRecordStream(classListFile);

void startRollCall(Fl_Widget*, void*) {}

void recordAttendance(Fl_Widget*, void*) {}
