/*
 * Turns the roll calls of a day into one workbook, a sheet for each, with libxlsxwriter. The set
 * of used names is passed from sheet to sheet, so each new name is checked against those before
 * it. The library builds the sheets first and writes the file itself when the workbook is closed,
 * so the result of the close decides between success and failure.
 */
#include "reports/register_workbook.h"

#include "reports/summary.h"
#include "rollcall/log_format.h"

#include <xlsxwriter.h>

#include <cctype>
#include <set>

namespace {

// A sheet name Excel accepts for a roll call, "HH.MM module group": no []:*?/\, at most 31
// characters, unlike every name already used (letter case aside).
std::string sheetNameOf(const RegisterRollCall& rollCall, std::set<std::string>& used) {
    const std::string when = lessonTime(rollCall.started);
    // A colon is not allowed in a sheet name, so 08:30 becomes "08.30". A start that lessonTime
    // passed on unparsed may be too short for these positions and gets "Roll call" instead.
    std::string base = when.size() >= 16 ? when.substr(11, 2) + "." + when.substr(14, 2) : std::string("Roll call");
    for (char c : " " + rollCall.module + " " + rollCall.group)
        base += std::string("[]:*?/\\'").find(c) == std::string::npos ? c : '_';
    // Keeping 27 of the 31 characters leaves four for a suffix, "~2" up to "~999".
    if (base.size() > 27) base.resize(27);
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // The suffix is added to base, not to the last name tried: a third "08.30 MATH A" becomes
    // "08.30 MATH A~3", not "~2~3".
    std::string name = base;
    for (int suffix = 2; used.count(lower(name)) || lower(name) == "history"; ++suffix)
        name = base + "~" + std::to_string(suffix);
    used.insert(lower(name));
    return name;
}

void writeRollCallSheet(lxw_workbook* workbook, const RegisterRollCall& rollCall, const std::string& sheetName,
                        lxw_format* bold) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    worksheet_fit_to_pages(sheet, 1, 0);
    const std::string when = lessonTime(rollCall.started);
    lxw_row_t row = 0;
    auto line = [&](const char* label, const std::string& text) {
        worksheet_write_string(sheet, row, 0, label, bold);
        worksheet_write_string(sheet, row, 1, text.c_str(), nullptr);
        ++row;
    };
    line("Date", when.substr(0, 10));
    // substr throws when its start lies past the end, so a start text shorter than a date gives an
    // empty time.
    line("Time", when.size() > 11 ? when.substr(11) : std::string());
    line("Module", rollCall.module);
    line("Group", rollCall.group);
    ++row;
    // Four label rows and a blank one put the headings in row 5, counted from 0; the freeze below
    // then starts at row 6.
    const lxw_row_t headings = row;
    worksheet_write_string(sheet, row, 0, "Name", bold);
    worksheet_write_string(sheet, row, 1, "ID", bold);
    worksheet_write_string(sheet, row, 2, "Status", bold);
    ++row;
    for (const RegisterStudent& student : rollCall.students) {
        worksheet_write_string(sheet, row, 0, student.name.c_str(), nullptr);
        worksheet_write_string(sheet, row, 1, student.id.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, statusName(student.status), nullptr);
        ++row;
    }
    worksheet_set_column(sheet, 0, 0, 28, nullptr);
    worksheet_set_column(sheet, 1, 2, 14, nullptr);
    worksheet_freeze_panes(sheet, headings + 1, 0);
    worksheet_repeat_rows(sheet, headings, headings);
}

}  // namespace

Status writeRegisterWorkbook(const std::string& file, const std::vector<RegisterRollCall>& rollCalls,
                             const std::string& day) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (workbook == nullptr) return Status::described("the workbook could not be started", file);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    std::set<std::string> used;
    for (const RegisterRollCall& rollCall : rollCalls) writeRollCallSheet(workbook, rollCall, sheetNameOf(rollCall, used), bold);
    if (rollCalls.empty()) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Register");
        const std::string text = "No roll call on " + day + ".";
        worksheet_write_string(sheet, 0, 0, text.c_str(), nullptr);
    }
    // Closing also frees the workbook with its sheets and formats, even when it fails, so none of
    // them may be used afterwards.
    lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) return Status::described(lxw_strerror(error), file);
    return {};
}
