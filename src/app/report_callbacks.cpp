#include "app/report_callbacks.h"

#include "app/alert.h"
#include "app/selection.h"
#include "reports/module_report.h"
#include "reports/student_report.h"

void getModuleReport(Fl_Widget*, void*) {
    ModuleReportOutcome outcome = makeModuleReport(selectionState.reportModuleNumber);
    if (outcome.unreadable.failed()) {
        showAlert(reportNotReadMessage("module report", outcome.unreadable));
        return;
    }
    if (!outcome.moduleInRoster) showAlert(moduleNotInRosterMessage);
    if (outcome.failure.failed()) showAlert(reportNotWrittenMessage("module report", outcome.failure));
}

void getStudentReport(Fl_Widget*, void*) {
    StudentReportOutcome outcome = makeStudentReport(selectionState.reportStudentNumber);
    if (outcome.unreadable.failed()) showAlert(reportNotReadMessage("student report", outcome.unreadable));
    if (outcome.failure.failed()) showAlert(reportNotWrittenMessage("student report", outcome.failure));
}
