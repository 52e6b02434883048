/*
 * Each button makes its report from the number held in selectionState, puts the outcome on the
 * status line and then alerts about what went wrong.
 */
#include "app/report_callbacks.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/selection.h"
#include "reports/module_report.h"
#include "reports/student_report.h"

void getModuleReport(Fl_Widget*, void*) {
    ModuleReportOutcome outcome = makeModuleReport(selectionState.reportModuleNumber);
    // Set before the alerts, which hold up this callback until they are closed.
    showStatusLine(moduleReportLine(selectionState.reportModuleNumber, outcome));
    if (!outcome.unreadable.ok()) {
        showAlert(reportNotReadMessage("module report", outcome.unreadable));
        return;
    }
    // Not exclusive: a module missing from the roster and a failed write give two alerts in turn.
    if (!outcome.moduleInRoster) showAlert(moduleNotInRosterMessage);
    if (!outcome.failure.ok()) showAlert(reportNotWrittenMessage("module report", outcome.failure));
}

void getStudentReport(Fl_Widget*, void*) {
    StudentReportOutcome outcome = makeStudentReport(selectionState.reportStudentNumber);
    showStatusLine(studentReportLine(selectionState.reportStudentNumber, outcome));
    // No return here, unlike the module report: a failed write is still told after this.
    if (!outcome.unreadable.ok()) showAlert(reportNotReadMessage("student report", outcome.unreadable));
    if (!outcome.failure.ok()) showAlert(reportNotWrittenMessage("student report", outcome.failure));
}
