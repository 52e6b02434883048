/*
 * Builds the program's dialogs with FLTK and binds them to the replaceable function pointers
 * through which callers reach them. The alert and the question each block until answered, the
 * question by running an event loop of its own. Folder and file choosers share one helper, which
 * differs only by chooser type and reports a cancelled choice as an empty string.
 */
#include "tools/tools_dialogs.h"

#include "tools/label_text.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>

namespace {

void alertWithFltk(const std::string& message) {
    fl_message_title("Attendance Tools");
    // The message goes in as an argument to "%s", so a percent sign in a path or error text is not
    // read as a format.
    fl_alert("%s", literalLabel(message).c_str());
}

bool confirmWithFltk(const std::string& question, const std::vector<std::string>& items, const char* yesLabel) {
    // Declared before its widgets, so it is destroyed after them; those made before end() become
    // its children.
    Fl_Double_Window dialog(640, 420, "Attendance Tools");
    Fl_Box text(10, 10, 620, 50);
    text.copy_label(literalLabel(question).c_str());
    text.align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    Fl_Hold_Browser list(10, 65, 620, 305);
    list.textfont(FL_COURIER);
    // Shown as they stand: no '@' of a name is read as a format of the browser's.
    list.format_char(0);
    for (const std::string& item : items) list.add(item.c_str());
    Fl_Button no(430, 380, 95, 30, "Cancel");
    Fl_Return_Button yes(535, 380, 95, 30);
    yes.copy_label(yesLabel);
    // Only the yes button sets chosen, so every other way out counts as a refusal.
    bool chosen = false, answered = false;
    struct Answer {
        bool* chosen;
        bool* answered;
        bool value;
    } yesAnswer{&chosen, &answered, true}, noAnswer{&chosen, &answered, false};
    // A lambda without captures converts to FLTK's plain callback pointer; what it needs comes
    // through data, pointing at locals that outlive the loop below.
    auto answer = [](Fl_Widget*, void* data) {
        auto* given = static_cast<Answer*>(data);
        *given->chosen = given->value;
        *given->answered = true;
    };
    yes.callback(answer, &yesAnswer);
    no.callback(answer, &noAnswer);
    dialog.callback(answer, &noAnswer);  // closing the dialog or Escape
    dialog.resizable(list);
    dialog.end();
    dialog.set_modal();
    dialog.show();
    while (!answered && dialog.shown()) Fl::wait();
    return chosen;
}

std::string chooseWithFltk(int type, const std::string& title, const std::string& filter, const std::string& start) {
    Fl_Native_File_Chooser chooser(type);
    chooser.title(title.c_str());
    if (!filter.empty()) chooser.filter(filter.c_str());
    if (!start.empty()) chooser.directory(start.c_str());
    if (type == Fl_Native_File_Chooser::BROWSE_SAVE_FILE)
        chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM | Fl_Native_File_Chooser::NEW_FOLDER);
    // show() gives 1 on cancel and -1 on an error; both end as an empty string here.
    if (chooser.show() != 0 || chooser.filename() == nullptr) return {};
    return chooser.filename();
}

std::string chooseFolderWithFltk(const std::string& title, const std::string& start) {
    return chooseWithFltk(Fl_Native_File_Chooser::BROWSE_DIRECTORY, title, {}, start);
}

std::string chooseFileWithFltk(const std::string& title, const std::string& filter, const std::string& start,
                               bool saving) {
    return chooseWithFltk(saving ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE : Fl_Native_File_Chooser::BROWSE_FILE,
                          title, filter, start);
}

}  // namespace

// Initialised with constant addresses, these pointers are set before any dynamic initialisation
// runs.
void (*toolsAlert)(const std::string&) = alertWithFltk;
bool (*toolsConfirm)(const std::string&, const std::vector<std::string>&, const char*) = confirmWithFltk;
std::string (*toolsChooseFolder)(const std::string&, const std::string&) = chooseFolderWithFltk;
std::string (*toolsChooseFile)(const std::string&, const std::string&, const std::string&, bool) = chooseFileWithFltk;
