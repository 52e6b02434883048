#include "tools/register_page.h"

#include "reports/register.h"
#include "reports/register_workbook.h"
#include "reports/summary.h"
#include "reports/workbook_file.h"
#include "rollcall/correction_record.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Table_Row.H>
#include <FL/fl_draw.H>

#include <ctime>
#include <memory>

namespace {

// One row of the table: a student of a roll call.
struct RegisterRow {
    const RegisterRollCall* rollCall;
    const RegisterStudent* student;
};

const char* const columnTitles[] = {"Date", "Time", "Module", "Group", "Name", "ID", "Status"};
constexpr int columnCount = 7;

std::string cellText(const RegisterRow& row, int column) {
    const std::string when = lessonTime(row.rollCall->started);  // "YYYY-MM-DD HH:MM:SS"
    switch (column) {
    case 0: return when.substr(0, 10);
    case 1: return when.size() > 11 ? when.substr(11) : std::string();
    case 2: return row.rollCall->module;
    case 3: return row.rollCall->group;
    case 4: return row.student->name;
    case 5: return row.student->id;
    default: return statusName(row.student->status);
    }
}

// The day delta days after day, by the local calendar; day itself when it is no day.
std::string dayAfter(const std::string& day, int delta) {
    if (!isCalendarDate(day)) return day;
    std::tm time{};
    time.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    time.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    time.tm_mday = std::stoi(day.substr(8, 2)) + delta;
    time.tm_hour = 12;  // noon: a change of the clocks never moves it to another day
    time.tm_isdst = -1;
    std::mktime(&time);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &time);
    return text;
}

// The register's rows, drawn as they come on screen: no widget per row.
class RegisterTable : public Fl_Table_Row {
public:
    RegisterTable(int x, int y, int w, int h) : Fl_Table_Row(x, y, w, h) {
        cols(columnCount);
        col_header(1);
        col_resize(1);
        row_height_all(22);
        type(SELECT_SINGLE);
        const int widths[] = {95, 70, 80, 60, 300, 110, 80};
        for (int column = 0; column < columnCount; ++column) col_width(column, widths[column]);
        end();
    }

    void show(std::vector<RegisterRow> rows) {
        rows_ = std::move(rows);
        this->rows(static_cast<int>(rows_.size()));
        redraw();
    }
    const std::vector<RegisterRow>& shown() const { return rows_; }

protected:
    void draw_cell(TableContext context, int row, int column, int x, int y, int w, int h) override {
        switch (context) {
        case CONTEXT_STARTPAGE: fl_font(FL_HELVETICA, 14); return;
        case CONTEXT_COL_HEADER:
            fl_push_clip(x, y, w, h);
            fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
            fl_color(FL_FOREGROUND_COLOR);
            fl_draw(columnTitles[column], x + 4, y, w - 8, h, FL_ALIGN_LEFT, nullptr, 0);
            fl_pop_clip();
            return;
        case CONTEXT_CELL: {
            if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
            const RegisterRow& shownRow = rows_[static_cast<std::size_t>(row)];
            const std::string& status = shownRow.student->status;
            // Absences and lateness stand out: the register is read for them.
            Fl_Color background = row_selected(row) ? FL_SELECTION_COLOR
                                  : status == "2"   ? fl_rgb_color(255, 220, 220)
                                  : status == "3"   ? fl_rgb_color(255, 243, 205)
                                                    : FL_BACKGROUND2_COLOR;
            fl_push_clip(x, y, w, h);
            fl_color(background);
            fl_rectf(x, y, w, h);
            fl_color(row_selected(row) ? FL_WHITE : FL_FOREGROUND_COLOR);
            fl_draw(cellText(shownRow, column).c_str(), x + 4, y, w - 8, h, FL_ALIGN_LEFT, nullptr, 0);
            fl_color(FL_LIGHT2);
            fl_line(x, y + h - 1, x + w, y + h - 1);
            fl_pop_clip();
            return;
        }
        default: return;
        }
    }

private:
    std::vector<RegisterRow> rows_;
};

class Page : public RegisterPage {
public:
    Page(int x, int y, int w, int h, ToolsContext& context) : RegisterPage(x, y, w, h, "Register", context) {
        const int row = y + 10;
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
        table_ = new RegisterTable(x + 10, row + 40, w - 20, h - 100);
        counts_ = new Fl_Box(x + 10, y + h - 45, w - 180, 35);
        counts_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
        saveButton_ = new Fl_Button(x + w - 160, y + h - 42, 150, 30, "Save workbook\xE2\x80\xA6");
        saveButton_->tooltip("The register of the day as an Excel workbook: a sheet for each roll call");
        resizable(table_);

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
        dayInput_->value(todayLocalDay().c_str());
        showRegister();
    }

    void load() override { read(dayInput_->value(), moduleInput_->value()); }

    bool showDay(const std::string& day, const std::string& module) override {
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
        onlyNotPresent_->value(only ? 1 : 0);
        showRegister();
    }

    std::vector<std::vector<std::string>> shownRows() const override {
        std::vector<std::vector<std::string>> rows;
        for (const RegisterRow& row : table_->shown()) {
            rows.emplace_back();
            for (int column = 0; column < columnCount; ++column) rows.back().push_back(cellText(row, column));
        }
        return rows;
    }

    std::string countsText() const override { return countsText_; }

    void saveWorkbook(const std::string& file) override {
        if (Status place = placeForWorkbook(file); !place.ok()) {
            toolsAlert("The register cannot be saved there: " + place.message() + ".");
            return;
        }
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
        if (delta != 0 && isCalendarDate(day)) day = dayAfter(day, delta);
        showDay(day, moduleInput_->value());
    }

    // Reads the register in the background; the table shows it when it is read.
    void read(const std::string& day, const std::string& module) {
        auto read = std::make_shared<FolderRegister>();
        auto settled = std::make_shared<SettleOutcome>();
        context().work().start(
            "Reading the roll calls of " + day,
            [read, settled, day, module](WorkProgress&) {
                *settled = settleCorrections("");
                return readFolderRegister("", day, module, *read);
            },
            [this, read, settled, day, module](const Status& outcome) {
                if (outcome.code() == os::cancelled) return;
                if (!outcome.ok()) {
                    toolsAlert("The register of " + day + " could not be read: " + outcome.message() + ".");
                    return;
                }
                shown_ = std::move(*read);
                shownDay_ = day;
                shownModule_ = module;
                showRegister();
                if (settled->completed) context().say("An interrupted correction of the marks was completed first.");
            });
    }

    void showRegister() {
        const bool onlyAbsent = onlyNotPresent_->value() != 0;
        std::vector<RegisterRow> rows;
        std::size_t marked = 0, present = 0;
        for (const RegisterRollCall& rollCall : shown_.rollCalls)
            for (const RegisterStudent& student : rollCall.students) {
                ++marked;
                present += student.status == "1";
                if (!onlyAbsent || student.status != "1") rows.push_back({&rollCall, &student});
            }
        table_->show(std::move(rows));
        const std::string of = shownModule_.empty() ? "" : " of " + shownModule_;
        if (shownDay_.empty())
            countsText_ = "";
        else if (!shown_.journalFound)
            countsText_ = "This folder has no RollCallJournal.txt yet: the roll calls taken from now on will show here.";
        else if (shown_.rollCalls.empty())
            countsText_ = "No roll call" + of + " on " + shownDay_ + ".";
        else
            countsText_ = std::to_string(shown_.rollCalls.size()) + (shown_.rollCalls.size() == 1 ? " roll call" : " roll calls") +
                          of + " on " + shownDay_ + ": " + std::to_string(marked) + (marked == 1 ? " student" : " students") + " marked, " +
                          std::to_string(marked - present) + " not present.";
        counts_->copy_label(literalLabel(countsText_).c_str());
        saveButton_->activate();
        if (shownDay_.empty()) saveButton_->deactivate();
        redraw();
    }

    void chooseWorkbook() {
        std::string file = toolsChooseFile("Save the register", "Excel workbook\t*.xlsx",
                                           context().folderPath() + "/Register " + shownDay_ + ".xlsx", true);
        if (file.empty()) return;
        if (file.size() < 5 || (file.compare(file.size() - 5, 5, ".xlsx") != 0 && file.compare(file.size() - 5, 5, ".XLSX") != 0))
            file += ".xlsx";
        saveWorkbook(file);
    }

    Fl_Button *previous_, *next_, *showButton_, *saveButton_;
    Fl_Input *dayInput_, *moduleInput_;
    Fl_Check_Button* onlyNotPresent_;
    RegisterTable* table_;
    Fl_Box* counts_;
    FolderRegister shown_;
    std::string shownDay_, shownModule_, countsText_;
};

}  // namespace

RegisterPage* makeRegisterPage(int x, int y, int w, int h, ToolsContext& context) {
    return new Page(x, y, w, h, context);
}
