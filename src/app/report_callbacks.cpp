#include "app/report_callbacks.h"

void getModuleReport(Fl_Widget*, void*) {}

void getStudentReport(Fl_Widget*, void*) {}
