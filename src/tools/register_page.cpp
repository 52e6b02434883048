/*
 * Shows the roll calls of one day, of one module if asked, and saves them as a workbook. The day,
 * module and arrow controls go through showDay to read, which settles corrections and reads the
 * register in the background, then replaces shown_, shownDay_ and shownModule_ together.
 * showRegister builds the rows, the counts and the state of the save buttons from these, so the
 * filter for students not present needs no new reading. Saving uses them too: the file holds the
 * register last read, whatever has been typed in the day and module fields since.
 */
#include "tools/register_page.h"

#include "reports/register.h"
#include "reports/register_workbook.h"
#include "reports/summary.h"
#include "reports/workbook_file.h"
#include "rollcall/correction_record.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "tools/label_text.h"
#include "tools/workbook_name.h"
#include "tools/text_table.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>

#include <ctime>
#include <memory>

namespace {

// A row of the table: date, time, module, group, name, ID and status of a student of a roll call.
std::vector<std::string> rowTexts(const RegisterRollCall& rollCall, const RegisterStudent& student) {
    const std::string when = lessonTime(rollCall.started);  // "YYYY-MM-DD HH:MM:SS"
    // "2026-11-03 09:15:00" splits into "2026-11-03" and "09:15:00"; a text with no time after the
    // date gives an empty time cell.
    return {when.substr(0, 10), when.size() > 11 ? when.substr(11) : std::string(), rollCall.module, rollCall.group,
            student.name,       student.id,                                          statusName(student.status)};
}

// The day delta days after day, by the local calendar; day itself when it is no day.
std::string dayAfter(const std::string& day, int delta) {
    // Also keeps std::stoi below from throwing on text that is not a number.
    if (!isCalendarDate(day)) return day;
    std::tm time{};
    time.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    time.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    // The day may leave its month here, and mktime puts it right: 2026-11-30 plus 1 is 31
    // November, which becomes 2026-12-01, and 2026-03-01 less 1 is day 0, which becomes
    // 2026-02-28.
    time.tm_mday = std::stoi(day.substr(8, 2)) + delta;
    time.tm_hour = 12;  // noon: a change of the clocks never moves it to another day
    // Lets mktime find out for itself whether summer time holds on that day.
    time.tm_isdst = -1;
    std::mktime(&time);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &time);
    return text;
}

// Absences and lateness stand out: the register is read for them.
Fl_Color statusTint(const std::string& status) {
    return status == "2" ? fl_rgb_color(255, 220, 220) : status == "3" ? fl_rgb_color(255, 243, 205) : FL_BACKGROUND2_COLOR;
}

// Callers get this class as a RegisterPage from makeRegisterPage, so its widgets and state can
// change without touching them.
class Page : public RegisterPage {
public:
    Page(int x, int y, int w, int h, ToolsContext& context) : RegisterPage(x, y, w, h, "Register", context) {
        const int row = y + 10;
        // FLTK draws an input's label to the left of its box, so the 45 pixels before it are room
        // for "Day"; the other inputs leave such room too.
        dayInput_ = new Fl_Input(x + 45, row, 110, 28, "Day");
        dayInput_->tooltip("The day of the roll calls, YYYY-MM-DD");
        previous_ = new Fl_Button(x + 158, row, 28, 28, "@<");
        previous_->tooltip("The day before");
        next_ = new Fl_Button(x + 188, row, 28, 28, "@>");
        next_->tooltip("The day after");
        moduleInput_ = new Fl_Input(x + 295, row, 110, 28, "Module");
        moduleInput_->tooltip("Only the roll calls of this module; every module when empty");
        showButton_ = new Fl_Button(x + 415, row, 80, 28, "Show");
        onlyNotPresent_ = new Fl_Check_Button(x + 510, row, 230, 28, "Only students not present");
        // The table runs from y + 50 to y + h - 90, just above the counts at y + h - 84 and the
        // workbook row at y + h - 42. Change these offsets together.
        table_ = new TextTable(x + 10, row + 40, w - 20, h - 140, {"Date", "Time", "Module", "Group", "Name", "ID", "Status"},
                               25, 25);
        table_->type(Fl_Table_Row::SELECT_SINGLE);
        table_->headingFont(FL_HELVETICA);
        table_->setColumnWidths({{0, 95}, {0, 80}, {0, 80}, {0, 60}, {0, 300}, {0, 110}, {0, 80}});
        counts_ = new Fl_Box(x + 10, y + h - 84, w - 20, 35);
        counts_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
        workbookInput_ = new Fl_Input(x + 80, y + h - 42, w - 420, 30, "Workbook");
        workbookInput_->tooltip("The file the register is saved to (.xlsx); Enter or Save saves it");
        workbookInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        saveButton_ = new Fl_Button(x + w - 330, y + h - 42, 150, 30, "Save workbook\xE2\x80\xA6");
        saveButton_->tooltip("The register of the day as an Excel workbook: a sheet for each roll call");
        saveTypedButton_ = new Fl_Button(x + w - 170, y + h - 42, 80, 30, "Save");
        // The table takes up the change when the page is resized; the rows above and below keep
        // their heights.
        resizable(table_);

        // Enter reads again even when the text is unchanged, which brings in roll calls taken
        // since.
        dayInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        moduleInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        auto showFields = [](Fl_Widget*, void* self) { static_cast<Page*>(self)->showFields(0); };
        dayInput_->callback(showFields, this);
        moduleInput_->callback(showFields, this);
        showButton_->callback(showFields, this);
        previous_->callback([](Fl_Widget*, void* self) { static_cast<Page*>(self)->showFields(-1); }, this);
        next_->callback([](Fl_Widget*, void* self) { static_cast<Page*>(self)->showFields(1); }, this);
        onlyNotPresent_->callback(
            [](Fl_Widget* button, void* self) {
                static_cast<Page*>(self)->onlyNotPresent(static_cast<Fl_Check_Button*>(button)->value() != 0);
            },
            this);
        saveButton_->callback([](Fl_Widget*, void* self) { static_cast<Page*>(self)->chooseWorkbook(); }, this);
        auto saveTyped = [](Fl_Widget*, void* self) { static_cast<Page*>(self)->saveTypedWorkbook(); };
        workbookInput_->callback(saveTyped, this);
        saveTypedButton_->callback(saveTyped, this);
        dayInput_->value(todayLocalDay().c_str());
        // Nothing has been read yet, so this clears the counts and greys the save buttons. It uses
        // the table, the counts box and both buttons, which must exist by now.
        showRegister();
    }

    void load() override { read(dayInput_->value(), moduleInput_->value()); }

    bool showDay(const std::string& day, const std::string& module) override {
        // The fields are filled before the check, so that a wrong day stays there to be corrected
        // while the table keeps the last register. True means that a reading was asked for, not
        // that it has ended.
        dayInput_->value(day.c_str());
        moduleInput_->value(module.c_str());
        if (!isCalendarDate(day)) {
            toolsAlert("Type the day as YYYY-MM-DD, such as 2026-11-03, not \"" + day + "\".");
            return false;
        }
        read(day, module);
        return true;
    }

    void onlyNotPresent(bool only) override {
        // Callers other than the check button come here too, so the button is set to match.
        onlyNotPresent_->value(only ? 1 : 0);
        showRegister();
    }

    std::vector<std::vector<std::string>> shownRows() const override { return table_->tableRows(); }

    std::string countsText() const override { return countsText_; }

    void saveWorkbook(const std::string& file) override {
        if (Status place = placeForWorkbook(file); !place.ok()) {
            toolsAlert("The register cannot be saved there: " + place.message() + ".");
            return;
        }
        // A copy, because another reading may replace shown_ while the file is being written; the
        // day is copied for the same reason.
        auto rollCalls = std::make_shared<std::vector<RegisterRollCall>>(shown_.rollCalls);
        const std::string day = shownDay_;
        context().work().start(
            "Saving the register",
            [file, rollCalls, day](WorkProgress&) { return writeRegisterWorkbook(file, *rollCalls, day); },
            [this, file, rollCalls, day](const Status& written) {
                if (!written.ok()) {
                    toolsAlert("The register could not be saved: " + written.message() + ".");
                    return;
                }
                context().say("The register of " + day + " (" + std::to_string(rollCalls->size()) +
                              (rollCalls->size() == 1 ? " roll call" : " roll calls") + ") is saved as " + file + ".");
            });
    }

private:
    void showFields(int delta) {
        std::string day = dayInput_->value();
        // Text that is no day is passed on unchanged, and showDay then complains about it.
        if (delta != 0 && isCalendarDate(day)) day = dayAfter(day, delta);
        showDay(day, moduleInput_->value());
    }

    // Reads the register in the background; the table shows it when it is read.
    void read(const std::string& day, const std::string& module) {
        // Filled by the work and moved into shown_ only on success, so a failed or cancelled
        // reading leaves the register on screen as it was.
        auto read = std::make_shared<FolderRegister>();
        auto settled = std::make_shared<SettleOutcome>();
        context().work().start(
            "Reading the roll calls of " + day,
            [read, settled, day, module](WorkProgress&) {
                *settled = settleCorrections("");
                // Comes after the corrections are settled, so that the register is read as that
                // step leaves it.
                return readFolderRegister("", day, module, *read);
            },
            [this, read, settled, day, module](const Status& outcome) {
                if (outcome.code() == os::cancelled) return;
                if (!outcome.ok()) {
                    toolsAlert("The register of " + day + " could not be read: " + outcome.message() + ".");
                    return;
                }
                // The three change together, so that the day and module in the counts and in a
                // saved file belong to these roll calls.
                shown_ = std::move(*read);
                shownDay_ = day;
                shownModule_ = module;
                showRegister();
                const std::string settledSaid = settledText(*settled, "the marks are read as they are");
                // The last character is left off for say. The test for empty text also keeps
                // size() - 1 from wrapping round.
                if (!settledSaid.empty()) context().say(settledSaid.substr(0, settledSaid.size() - 1));
            });
    }

    void showRegister() {
        const bool onlyAbsent = onlyNotPresent_->value() != 0;
        std::vector<std::vector<std::string>> rows;
        std::vector<Fl_Color> tints;
        std::size_t marked = 0, present = 0;
        for (const RegisterRollCall& rollCall : shown_.rollCalls)
            for (const RegisterStudent& student : rollCall.students) {
                ++marked;
                // Adds 1 or 0. The counting comes before the filter, so the totals cover everyone
                // marked even when the present are hidden; each status but "1", so "3" as well as
                // "2", counts as not present.
                present += student.status == "1";
                if (onlyAbsent && student.status == "1") continue;
                // Rows and tints grow together, so that each tint falls on its own row.
                rows.push_back(rowTexts(rollCall, student));
                tints.push_back(statusTint(student.status));
            }
        table_->setRows(std::move(rows));
        table_->setTints(std::move(tints));
        const std::string of = shownModule_.empty() ? "" : " of " + shownModule_;
        // The order matters: no reading yet, then no journal, then no roll calls, and only then
        // counts, such as "2 roll calls on 2026-11-03: 41 students marked, 5 not present."
        if (shownDay_.empty())
            countsText_ = "";
        else if (!shown_.journalFound)
            countsText_ = "This folder has no RollCallJournal.txt yet: the roll calls taken from now on will show here.";
        else if (shown_.rollCalls.empty())
            countsText_ = "No roll call" + of + " on " + shownDay_ + ".";
        else
            countsText_ = std::to_string(shown_.rollCalls.size()) + (shown_.rollCalls.size() == 1 ? " roll call" : " roll calls") +
                          of + " on " + shownDay_ + ": " + plural(marked, "student", "students") + " marked, " +
                          std::to_string(marked - present) + " not present.";
        counts_->copy_label(literalLabel(countsText_).c_str());
        for (Fl_Widget* save : {static_cast<Fl_Widget*>(saveButton_), static_cast<Fl_Widget*>(saveTypedButton_)}) {
            // A day that has been read can be saved even if it had no roll call.
            if (shownDay_.empty())
                save->deactivate();
            else
                save->activate();
        }
        redraw();
    }

    void chooseWorkbook() {
        const std::string typed = workbookInput_->value();
        // With nothing typed, the dialog starts from a name in the class folder such as "Register
        // 2026-11-03.xlsx".
        const std::string file =
            toolsChooseFile("Save the register", "Excel workbook\t*.xlsx",
                            typed.empty() ? context().folderPath() + "/Register " + shownDay_ + ".xlsx" : typed, true);
        if (file.empty()) return;
        // The field gets the name as workbookName returns it, so it shows the file that is really
        // written.
        workbookInput_->value(workbookName(file).c_str());
        saveWorkbook(workbookName(file));
    }

    void saveTypedWorkbook() {
        const std::string typed = workbookInput_->value();
        if (typed.empty()) {
            chooseWorkbook();
            return;
        }
        // Enter in the workbook field comes here even while the save buttons are greyed, so the
        // day must be tested again.
        if (!shownDay_.empty()) saveWorkbook(workbookName(typed));
    }

    // The widgets are children of the page, which deletes them with itself; these pointers own
    // nothing.
    Fl_Button *previous_, *next_, *showButton_, *saveButton_, *saveTypedButton_;
    Fl_Input *dayInput_, *moduleInput_, *workbookInput_;
    Fl_Check_Button* onlyNotPresent_;
    TextTable* table_;
    Fl_Box* counts_;
    FolderRegister shown_;
    std::string shownDay_, shownModule_, countsText_;
};

}  // namespace

RegisterPage* makeRegisterPage(int x, int y, int w, int h, ToolsContext& context) {
    return new Page(x, y, w, h, context);
}
