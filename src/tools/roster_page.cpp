/*
 * Turns a CSV export into roster lines in stages: readCsvFile parses the file into table_,
 * showHeader fills the dropdowns from its first row, and showPreview converts the rows with the
 * columns then chosen. A changed dropdown, module tick or group code runs showPreview again on the
 * table in memory, while a changed separator needs the file read again. import_ carries the result
 * from showPreview to writeRoster, which writes those lines without converting anything itself.
 * csvRead_ keeps the callbacks of the choices quiet until a file has been opened and parsed.
 */
#include "tools/roster_page.h"

#include "check/escaped_text.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/roster_values.h"
#include "tools/label_text.h"
#include "tools/tools_dialogs.h"
#include "tools/tools_text.h"

#include <FL/Fl_Flex.H>

#include <algorithm>
#include <memory>

namespace {

constexpr int rowHeight = 26;

// The order is that of RosterPage::Field, since the constructor uses one index for both the label
// and its dropdown.
const char* const fieldLabels[RosterPage::fieldCount] = {"Name",          "First name", "Last name", "ID",
                                                         "Lecture group", "Lab group",  "Strand"};

// The separators of the dropdown, in its order: found from the header, then as the CLI's --separator.
const char separators[] = {0, ',', ';', '\t'};

// The box starts without a size because the Fl_Flex around it places it. FLTK keeps the pointer
// and not a copy of the text, so text must outlive the box; string literals do.
Fl_Box* fieldLabel(const char* text) {
    auto* box = new Fl_Box(0, 0, 0, 0, text);
    box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    return box;
}

// The cells of a roster line as the preview shows them: name, ID, groups, module codes, strand.
std::vector<std::string> previewCells(const std::string& line) {
    // The views point into line, so they are good only as long as line is unchanged.
    std::vector<std::string_view> fields;
    splitFields(line, fields);
    // One cell for each heading of the preview table, made up front so that a short line shows
    // blanks instead of too few cells.
    std::vector<std::string> cells(6);
    // Fields before the modules keep their position. The check against fields.size() covers a line
    // that ends early.
    for (std::size_t i = 0; i < fields.size() && i < firstModuleField; ++i) cells[i] = escapedText(fields[i]);
    const std::size_t modulesEnd = moduleFieldsEnd(fields);
    // The modules share one cell, parted by spaces: the fields "CS101" and "CS102" become "CS101
    // CS102".
    for (std::size_t i = firstModuleField; i < modulesEnd; ++i)
        cells[4] += (cells[4].empty() ? "" : " ") + escapedText(fields[i]);
    // A field left over after the modules is the strand; when the modules run to the end of the
    // line, the cell stays blank.
    if (modulesEnd < fields.size()) cells[5] = escapedText(fields.back());
    return cells;
}

}  // namespace

RosterPage::RosterPage(int x, int y, int w, int h, ToolsContext& context)
    : ToolsPage(x, y, w, h, "Import roster", context) {
    // A new Fl_Flex becomes the current group, so widgets made from here on are its children until
    // its end(). The calls of end() must therefore mirror the nesting. Children given to fixed()
    // keep that size and the others share what is left.
    auto* column = new Fl_Flex(x, y, w, h, Fl_Flex::COLUMN);
    column->margin(8);
    column->gap(6);

    auto* fileRow = new Fl_Flex(Fl_Flex::ROW);
    fileRow->gap(6);
    fileRow->fixed(fieldLabel("CSV file"), 64);
    csvInput_ = new Fl_Input(0, 0, 0, 0);
    csvInput_->tooltip("The CSV file exported from the student records; press Enter to read it");
    // Enter counts even when the name is unchanged, so a CSV that was edited on disk can be read
    // again in place.
    csvInput_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    csvInput_->callback(csvEntered, this);
    chooseButton_ = new Fl_Button(0, 0, 0, 0, "Choose\xE2\x80\xA6");
    chooseButton_->callback(chooseCsv, this);
    fileRow->fixed(chooseButton_, 90);
    readButton_ = new Fl_Button(0, 0, 0, 0, "Read");
    readButton_->callback(csvEntered, this);
    fileRow->fixed(readButton_, 70);
    fileRow->fixed(fieldLabel("Separator"), 72);
    separatorChoice_ = new Fl_Choice(0, 0, 0, 0);
    // The entries must stay in the order of separators, because readCsvFile uses the entry's
    // number as the index there.
    separatorChoice_->add("From the header|Comma ,|Semicolon ;|Tab");
    separatorChoice_->value(0);
    separatorChoice_->callback(separatorChanged, this);
    fileRow->fixed(separatorChoice_, 150);
    fileRow->end();
    column->fixed(fileRow, 28);

    auto* middle = new Fl_Flex(Fl_Flex::ROW);
    middle->gap(8);
    auto* fields = new Fl_Flex(Fl_Flex::COLUMN);
    fields->gap(3);
    for (int f = 0; f < fieldCount; ++f) {
        auto* row = new Fl_Flex(Fl_Flex::ROW);
        row->gap(4);
        row->fixed(fieldLabel(fieldLabels[f]), 100);
        fieldChoices_[f] = new Fl_Choice(0, 0, 0, 0);
        fieldChoices_[f]->callback(fieldChanged, this);
        row->end();
        fields->fixed(row, rowHeight);
    }
    fields->fixed(fieldLabel("Module columns"), 20);
    modulesBrowser_ = new Fl_Check_Browser(0, 0, 0, 0);
    modulesBrowser_->tooltip("Every column holding module codes: one column a module, or one holding a module a row");
    // Each tick runs the preview at once, so the lines shown follow the modules chosen.
    modulesBrowser_->when(FL_WHEN_CHANGED);
    modulesBrowser_->callback(previewAgain, this);
    fields->end();
    middle->fixed(fields, 250);

    auto* results = new Fl_Flex(Fl_Flex::COLUMN);
    results->gap(3);
    previewLabel_ = fieldLabel("Roster lines");
    previewLabel_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    results->fixed(previewLabel_, 20);
    previewTable_ = new TextTable(0, 0, 0, 0, {"Name", "ID", "Lecture", "Lab", "Modules", "Strand"}, 22, 24);
    previewTable_->type(Fl_Table_Row::SELECT_SINGLE);
    previewTable_->headingFont(FL_HELVETICA);
    constexpr int fit = ColumnWidth::fitHeading;
    previewTable_->setColumnWidths({{27, fit}, {15, fit}, {12, fit}, {8, fit}, {26, fit}, {0, fit}});
    problemsLabel_ = fieldLabel("Problems");
    problemsLabel_->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    results->fixed(problemsLabel_, 20);
    problemsTable_ = new TextTable(0, 0, 0, 0, {"CSV line", "Problem"}, 22, 24);
    problemsTable_->type(Fl_Table_Row::SELECT_SINGLE);
    problemsTable_->headingFont(FL_HELVETICA);
    problemsTable_->setColumnWidths({{10, fit}, {0, fit}});
    problemsTable_->wrapColumn(1);
    results->end();
    middle->end();

    auto* bottom = new Fl_Flex(Fl_Flex::ROW);
    bottom->gap(6);
    bottom->fixed(fieldLabel("Group codes"), 92);
    groupInput_ = new Fl_Input(0, 0, 0, 0);
    groupInput_->tooltip("The button code of a group value not read by itself, as VALUE=CODE, several parted by ';'\n"
                         "e.g. Tutorial 7=3; Workshop Z=D");
    // The preview waits for Enter or for the focus to leave the changed field; run at each key, it
    // would report a half-typed "Tutorial 7=" as a problem.
    groupInput_->when(FL_WHEN_ENTER_KEY_ALWAYS | FL_WHEN_RELEASE);
    groupInput_->callback(previewAgain, this);
    writeButton_ = new Fl_Button(0, 0, 0, 0, "Write studentList.txt");
    writeButton_->callback(writeClicked, this);
    bottom->fixed(writeButton_, 190);
    bottom->end();
    column->fixed(bottom, 28);
    column->end();
    // Placed now rather than at the first draw, so that the widgets stand where they are shown.
    column->layout();
    resizable(column);

    // Comes last because it sets the tables, labels, dropdowns and button made above.
    clearCsv();
}

void RosterPage::load() {
    // Another page or another folder may have changed the roster whose names the import must keep.
    if (csvRead_) showPreview();
}

// Puts the page in the state of having no CSV. The file field and csvPath_ are left alone. table_
// has to be emptied before showHeader, which takes the header from it.
void RosterPage::clearCsv() {
    csvRead_ = false;
    table_ = CsvTable();
    import_ = RosterImport();
    showHeader(RosterColumns());
    previewTable_->setRows({});
    problemsTable_->setRows({});
    previewLabel_->copy_label("Roster lines: choose the CSV file exported from the student records");
    problemsLabel_->copy_label("Problems");
    writeButton_->deactivate();
}

// Builds one menu from the header for the dropdowns to share and selects the guessed columns in
// it. Entry 0 is "(none)" and entry i + 1 is column i; chosenColumns reads the choices back by the
// same rule.
void RosterPage::showHeader(const RosterColumns& guessed) {
    const std::vector<std::string> header = table_.rows.empty() ? std::vector<std::string>() : table_.rows[0].fields;
    // The menu items hold bare pointers into these strings, so the list is completed before any
    // c_str() is taken: a later push_back could move the strings and leave the items dangling.
    // Both vectors are members because the dropdowns go on using them.
    headerLabels_.clear();
    headerLabels_.push_back("(none)");
    for (const std::string& title : header) headerLabels_.push_back(menuLabel(escapedText(title)));
    // FLTK finds the end of a menu by an item without a label, hence one zeroed item more: a
    // header of three columns gives four labels and five items.
    headerMenu_.assign(headerLabels_.size() + 1, Fl_Menu_Item{});
    for (std::size_t i = 0; i < headerLabels_.size(); ++i) headerMenu_[i].label(headerLabels_[i].c_str());

    // Finds the entry of a title: the third column gives 3, and a title that is not in the header
    // gives 0, "(none)". Of two columns with the same title the first is taken.
    auto indexOf = [&](const std::string& title) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == title) return static_cast<int>(i) + 1;
        return 0;
    };
    // In the order of Field again, so that wanted[f] belongs to fieldChoices_[f].
    const std::string* wanted[fieldCount] = {&guessed.name,    &guessed.first, &guessed.last,  &guessed.id,
                                             &guessed.lecture, &guessed.lab,   &guessed.strand};
    for (int f = 0; f < fieldCount; ++f) {
        fieldChoices_[f]->menu(headerMenu_.data());
        fieldChoices_[f]->value(indexOf(*wanted[f]));
        // Without a header the menu holds nothing but "(none)", so there is nothing to choose.
        if (header.empty()) fieldChoices_[f]->deactivate();
        else fieldChoices_[f]->activate();
    }
    // The browser counts its lines from 1, so line i stands for column i - 1. Every title is
    // added, chosen or not, to keep that true.
    modulesBrowser_->clear();
    for (const std::string& title : header) {
        const bool chosen = std::find(guessed.modules.begin(), guessed.modules.end(), title) != guessed.modules.end();
        modulesBrowser_->add(escapedText(title).c_str(), chosen ? 1 : 0);
    }
}

// Reads the dropdowns and ticks back into column titles, as they stand in the header and not as
// escaped for display. table_ must have a header row; showPreview makes sure of that before the
// call.
RosterColumns RosterPage::chosenColumns() const {
    const std::vector<std::string>& header = table_.rows[0].fields;
    auto chosen = [&](Field field) {
        const int index = fieldChoices_[field]->value();
        // Entry 3 gives header[2]. "(none)", or an entry past the header, gives an empty title,
        // which stands for a column not chosen.
        return index > 0 && static_cast<std::size_t>(index) <= header.size() ? header[index - 1] : std::string();
    };
    RosterColumns columns;
    columns.name = chosen(name);
    columns.first = chosen(first);
    columns.last = chosen(last);
    columns.id = chosen(id);
    columns.lecture = chosen(lecture);
    columns.lab = chosen(lab);
    columns.strand = chosen(strand);
    for (int i = 1; i <= modulesBrowser_->nitems() && static_cast<std::size_t>(i) <= header.size(); ++i)
        if (modulesBrowser_->checked(i)) columns.modules.push_back(header[i - 1]);
    return columns;
}

// Starts the reading and returns before the result is shown. The first function given to start
// touches only its own captures; the second brings the result to the page and its widgets.
void RosterPage::readCsvFile() {
    const std::string path = csvInput_->value();
    if (path.empty()) {
        context().say("Type the CSV file's name, or press Choose\xE2\x80\xA6 to find it.");
        return;
    }
    // A choice with nothing picked has the value -1, which max turns into entry 0, found from the
    // header. Entry 2 gives ';'.
    const char separator = separators[std::max(0, separatorChoice_->value())];
    // Shared by both functions below, so that the result outlives this call and reaches the second
    // one.
    auto read = std::make_shared<RosterCsv>();
    context().work().start(
        "Reading " + path, [read, path, separator](WorkProgress&) {
            *read = readRosterCsv(path, separator);
            // A file that cannot be opened is still reported as finished work; its failure travels
            // in read->unreadable and gets its own message below.
            return Status();
        },
        [this, read, path](const Status& outcome) {
            if (!outcome.ok()) return;
            // Cleared before the result is looked at, so that a file that cannot be read does not
            // leave the lines of the one before it ready to be written.
            clearCsv();
            csvPath_ = path;
            if (!read->unreadable.ok()) {
                context().say("Nothing read: " + path + " cannot be opened.");
                toolsAlert("The CSV file cannot be read: " + read->unreadable.message() +
                           ".\nCheck its name and folder, or press Choose\xE2\x80\xA6 to find it.");
                return;
            }
            table_ = std::move(read->table);
            csvRead_ = true;
            // A table that failed to parse gets no guesses, so its dropdowns stand at "(none)".
            // The header must be shown before the preview, which reads the columns back from the
            // dropdowns.
            showHeader(table_.failure.ok() ? guessRosterColumns(table_.rows.empty() ? std::vector<std::string>()
                                                                                   : table_.rows[0].fields)
                                           : RosterColumns());
            showPreview();
        });
}

// Works out import_, both tables, the labels and the state of the write button afresh. The cases
// run from the broken file to the empty one, the incomplete columns and the real import; the first
// three leave import_ empty, so nothing from an earlier choice can be written.
void RosterPage::showPreview() {
    import_ = RosterImport();
    std::vector<std::vector<std::string>> problems;
    auto problemRow = [&](std::size_t line, const std::string& text) {
        problems.push_back({line == 0 ? std::string() : std::to_string(line), text});
    };
    std::string heading;
    if (!table_.failure.ok()) {
        problemRow(table_.failureLine, escapedText(table_.failure.text()));
        heading = "Roster lines: none, " + csvPath_ + " stops being CSV on line " + std::to_string(table_.failureLine);
    } else if (table_.rows.empty()) {
        problemRow(0, "the file has no header row");
        heading = "Roster lines: none, " + csvPath_ + " is empty";
    } else if (RosterColumns columns = chosenColumns(); !rosterColumnsComplete(columns)) {
        problemRow(0, "choose the columns of the ID, the name (whole, or first and last name, not both), the "
                      "lecture group, the lab group and at least one module");
        heading = "Roster lines: none until the columns are chosen";
    } else {
        GroupMapping mapping;
        std::string codes = groupInput_->value();
        // Walks the codes from ';' to ';'. In "Tutorial 7=3; Workshop Z=D" the first pair ends at
        // 12, the next starts at 13 and ends at the length, 26, and start becomes 27, which ends
        // the loop. An empty field makes one round with an empty pair, which is skipped.
        for (std::size_t start = 0; start <= codes.size();) {
            std::size_t end = std::min(codes.find(';', start), codes.size());
            std::string pair = codes.substr(start, end - start);
            // For a pair of nothing but white space the search gives npos, which min cuts to the
            // length, so the whole pair goes.
            pair.erase(0, std::min(pair.size(), pair.find_first_not_of(whiteSpace)));
            // On an empty pair npos + 1 wraps round to 0, so the erase starts within the string.
            pair.erase(std::min(pair.size(), pair.find_last_not_of(whiteSpace) + 1));
            if (!pair.empty() && !addGroupMapping(pair, mapping))
                problemRow(0, "group code \"" + escapedText(pair) +
                                  "\" is not VALUE=CODE with CODE one of 1 2 3 4 A B C D E CP");
            start = end + 1;
        }
        // The names of the present roster are fetched at each preview and not kept, so a roster
        // changed in the meantime counts.
        import_ = importRoster(table_, columns, mapping, rosterNames(""));
        if (!import_.columnFailure.ok()) problemRow(0, escapedText(import_.columnFailure.text()));
        for (const ImportProblem& problem : import_.problems) problemRow(problem.line, escapedText(problem.message));
        heading = "Roster lines: " + rosterImportSummary(import_);
    }

    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : import_.lines) lines.push_back(previewCells(line));
    previewTable_->setRows(std::move(lines));
    problemsTable_->setRows(std::move(problems));
    previewLabel_->copy_label(literalLabel(heading).c_str());
    // Counted in the table because problems has been moved from.
    const std::size_t problemCount = problemsTable_->tableRows().size();
    problemsLabel_->copy_label(problemCount == 0 ? "Problems: none"
                                                 : ("Problems: " + plural(problemCount, "problem", "problems") +
                                                    ", nothing can be written until they are put right")
                                                       .c_str());
    // One problem is enough to block the write, even when other rows gave good lines. writeRoster
    // tests the same two conditions again.
    if (import_.lines.empty() || problemCount != 0) writeButton_->deactivate();
    else writeButton_->activate();

    if (!table_.failure.ok() || table_.rows.empty())
        context().say("Nothing to import: " + csvPath_ + " gives no roster. See the problem below.");
    else if (table_.rows.size() == 1)
        context().say(csvPath_ + " has a header but no rows below it: nothing to import.");
    else if (problemCount != 0)
        context().say(plural(problemCount, "problem", "problems") + " in " + csvPath_ +
                      ": put right in the CSV or the columns. Nothing written.");
    else
        context().say(plural(import_.lines.size(), "student", "students") + " in " + csvPath_ +
                      ": check them, then press Write studentList.txt.");
    redraw();
}

// Writes in up to two tries. The first does not ask for a replacement; if it reports a roster
// already there, the lecturer is asked, and only a yes leads to the second try, with leave to
// replace.
void RosterPage::writeRoster() {
    if (import_.lines.empty() || problemsTable_->rows() != 0) return;
    RosterWrite write = writeImportedRoster("", import_.lines, false);
    if (write.outcome == RosterWrite::Outcome::holdsRoster) {
        const std::vector<std::string> items = {
            std::string(rosterFile) + " now: " + plural(write.oldLines, "line", "lines") + ", kept as " + rosterFile +
                ".bak (replacing the .bak there)",
            std::string(rosterFile) + " after: " + plural(import_.lines.size(), "student", "students") + " from " +
                csvPath_};
        if (!toolsConfirm(std::string(rosterFile) + " already holds a roster. Replace it?", items, "Replace")) {
            context().say(std::string("Nothing written: ") + rosterFile + " is as it was.");
            return;
        }
        write = writeImportedRoster("", import_.lines, true);
    }
    // Stands after both tries, so a failure of the first or of the confirmed replacement is told
    // in the same way.
    if (write.outcome != RosterWrite::Outcome::written) {
        toolsAlert(std::string(rosterFile) + " was not written: " + write.failure.message() + ".");
        context().say(std::string("Nothing written: ") + rosterFile + " could not be written.");
        return;
    }
    const std::string bak = std::string(rosterFile) + ".bak";
    context().say(std::string("Wrote ") + rosterFile + ": " + plural(import_.lines.size(), "student", "students") +
                  (write.keptOld ? " (old one: " + bak + ")" : std::string()) + ". Next: the Class page.");
    previewLabel_->copy_label((std::string("Roster lines: written to ") + rosterFile +
                               (write.keptOld ? " (the old roster kept as " + bak + ")" : ""))
                                  .c_str());
    // Reached only after a successful write; the returns above announce no change of the class.
    context().classChanged(this);
}

// FLTK calls back a plain function, so the page comes in as the pointer registered with the
// callback. A cancelled dialog gives an empty name and leaves the field and the lines as they are.
void RosterPage::chooseCsv(Fl_Widget*, void* self) {
    auto* page = static_cast<RosterPage*>(self);
    const std::string chosen = toolsChooseFile("CSV export of the student records", "CSV files\t*.{csv,txt}",
                                               page->csvInput_->value(), false);
    if (chosen.empty()) return;
    page->csvInput_->value(chosen.c_str());
    page->readCsvFile();
}

void RosterPage::csvEntered(Fl_Widget*, void* self) { static_cast<RosterPage*>(self)->readCsvFile(); }

// The table in memory has already been split at the old separator, so a preview alone would not be
// enough. Before a first file is read, the choice just waits for it.
void RosterPage::separatorChanged(Fl_Widget*, void* self) {
    auto* page = static_cast<RosterPage*>(self);
    if (page->csvRead_) page->readCsvFile();
}

// Keeps the two ways of giving the name apart, then previews. Picking a first name while "Name" is
// set puts "Name" back to "(none)"; picking "(none)" clears nothing else. Setting value() from
// code runs no callback, so the cleared dropdowns do not come back here.
void RosterPage::fieldChanged(Fl_Widget* widget, void* self) {
    auto* page = static_cast<RosterPage*>(self);
    if (!page->csvRead_) return;
    // The name comes whole or in two columns: choosing one way clears the other.
    auto& choices = page->fieldChoices_;
    if (widget == choices[name] && choices[name]->value() > 0) {
        choices[first]->value(0);
        choices[last]->value(0);
    } else if ((widget == choices[first] || widget == choices[last]) &&
               static_cast<Fl_Choice*>(widget)->value() > 0) {
        choices[name]->value(0);
    }
    page->showPreview();
}

void RosterPage::previewAgain(Fl_Widget*, void* self) {
    auto* page = static_cast<RosterPage*>(self);
    if (page->csvRead_) page->showPreview();
}

void RosterPage::writeClicked(Fl_Widget*, void* self) { static_cast<RosterPage*>(self)->writeRoster(); }

ToolsPage* makeRosterPage(int x, int y, int w, int h, ToolsContext& context) {
    return new RosterPage(x, y, w, h, context);
}
