// The report buttons' callbacks.
#pragma once

class Fl_Widget;

// "Get Module Report": writes ModuleReport.xls for the report module number.
void getModuleReport(Fl_Widget* widget, void* data);

// "Get Student Report": writes StudentReport.xls for the report student number.
void getStudentReport(Fl_Widget* widget, void* data);
