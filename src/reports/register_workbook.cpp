/*
 * Turns the register of a day into a workbook with a sheet for each roll call, up to a fixed
 * number of sheets. The sheets share one set of used names, so that no two are called the same,
 * and one bold format. A notice sheet is added when there was no roll call or when some were left
 * out.
 */
#include "reports/register_workbook.h"

#include "reports/summary.h"
#include "reports/workbook_file.h"
#include "reports/workbook_text.h"
#include "rollcall/log_format.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <set>

namespace {

// The sheet name of a roll call, "HH.MM module group" (uniqueSheetName).
std::string sheetNameOf(const RegisterRollCall& rollCall, std::set<std::string>& used) {
    const std::string when = lessonTime(rollCall.started);
    // Excel allows no colon in a sheet name, hence the dot: characters 11 to 12 and 14 to 15 turn
    // the time 09:05:00 into 09.05. A text needs 16 characters to hold both.
    const std::string time = when.size() >= 16 ? when.substr(11, 2) + "." + when.substr(14, 2) : std::string("Roll call");
    return uniqueSheetName(time + " " + rollCall.module + " " + rollCall.group, used);
}

void writeRollCallSheet(lxw_workbook* workbook, const RegisterRollCall& rollCall, const std::string& sheetName,
                        lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    // One page wide and as many pages long as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    const std::string when = lessonTime(rollCall.started);
    lxw_row_t row = 0;
    auto line = [&](const char* label, const std::string& text) {
        worksheet_write_string(sheet, row, 0, label, bold);
        writeText(sheet, row, 1, text, nullptr);
        ++row;
    };
    line("Date", when.substr(0, 10));
    line("Time", when.size() > 11 ? when.substr(11) : std::string());
    line("Module", rollCall.module);
    line("Group", rollCall.group);
    ++row;
    // The four lines above take rows 0 to 3 and row 4 stays empty, so headings is 5 and the
    // students start at row 6. Freezing at headings + 1 keeps rows 0 to 5 in view, while only row
    // 5 is repeated on printed pages.
    const lxw_row_t headings = row;
    worksheet_write_string(sheet, row, 0, "Name", bold);
    worksheet_write_string(sheet, row, 1, "ID", bold);
    worksheet_write_string(sheet, row, 2, "Status", bold);
    ++row;
    for (const RegisterStudent& student : rollCall.students) {
        writeText(sheet, row, 0, student.name, nullptr);
        writeText(sheet, row, 1, student.id, nullptr);
        worksheet_write_string(sheet, row, 2, statusName(student.status), nullptr);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 28, nullptr);
    worksheet_set_column(sheet, 1, 2, 14, nullptr);
    worksheet_freeze_panes(sheet, headings + 1, 0);
    worksheet_repeat_rows(sheet, headings, headings);
}

// Adds a sheet for each roll call, or one that says there was none.
void fillRegisterWorkbook(lxw_workbook* workbook, const std::vector<RegisterRollCall>& rollCalls, const std::string& day) {
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    std::set<std::string> used;
    // Reserves the name for the notice sheet, which is added below without asking uniqueSheetName
    // again.
    uniqueSheetName("Register", used);
    const std::size_t sheets = std::min(rollCalls.size(), registerRollCallSheets);
    for (std::size_t k = 0; k < sheets; ++k)
        writeRollCallSheet(workbook, rollCalls[k], sheetNameOf(rollCalls[k], used), bold);
    // Stays empty when each roll call has its sheet, and then no notice is added. Otherwise the
    // notice comes last, or alone when there was no roll call.
    std::string text;
    if (rollCalls.empty()) text = "No roll call on " + day + ".";
    else if (sheets < rollCalls.size())
        text = "The first " + std::to_string(sheets) + " of the " + std::to_string(rollCalls.size()) + " roll calls of " +
               day + " have a sheet; the others are left out (attendance-cli register --module CODE gives fewer).";
    if (!text.empty()) writeText(workbook_add_worksheet(workbook, "Register"), 0, 0, text, nullptr);
}

}  // namespace

Status writeRegisterWorkbook(const std::string& file, const std::vector<RegisterRollCall>& rollCalls,
                             const std::string& day) {
    return writeWorkbookFile(file, [&](lxw_workbook* workbook) { fillRegisterWorkbook(workbook, rollCalls, day); });
}
