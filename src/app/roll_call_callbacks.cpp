#include "app/roll_call_callbacks.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/screen_scale.h"
#include "app/selection.h"
#include "rollcall/attendance_log.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/log_format.h"
#include "rollcall/photo.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

RollCallRun rollCallRun;
CurrentStudent currentStudent;

SteadyTime (*steadyNow)() = std::chrono::steady_clock::now;
std::time_t (*calendarNow)() = [] { return std::time(nullptr); };

namespace {

// The image attached to photoBox, kept until the next photo replaces it.
std::unique_ptr<Fl_Image> currentPhoto;

// The photo of the file at path, shrunk to fit the photo box in the screen's pixels (a 450-unit box
// at scale 2 takes 900 of them) and drawn at the box's size in FLTK units, so that each of its pixels
// is one of the screen's; null when the file holds no sound bitmap.
std::unique_ptr<Fl_Image> photoForBox(const std::string& path) {
    const float scale = windowScale();
    RgbImage fitted;
    if (!readPhotoToFit(path, static_cast<int>(std::lround(photoBox->w() * scale)),
                        static_cast<int>(std::lround(photoBox->h() * scale)), fitted))
        return nullptr;
    // The image owns a copy of the pixels and frees it with delete[].
    auto* pixels = new unsigned char[fitted.pixels.size()];
    std::copy(fitted.pixels.begin(), fitted.pixels.end(), pixels);
    auto image = std::make_unique<Fl_RGB_Image>(pixels, fitted.width, fitted.height, 3);
    image->alloc_array = 1;
    if (scale != 1.0f) {
        // Its pixels are the screen's already: drawn one to one, never blended again (GDI's HALFTONE).
        Fl_Image::scaling_algorithm(FL_RGB_SCALING_NEAREST);
        const int width = std::clamp(static_cast<int>(std::lround(fitted.width / scale)), 1, photoBox->w());
        const int height = std::clamp(static_cast<int>(std::lround(fitted.height / scale)), 1, photoBox->h());
        image->scale(width, height, 0, 1);
    }
    return image;
}

std::string recordProblemMessage(RecordProblem problem) {
    const std::string notSaved = "The mark was not saved: the Module Number ";
    switch (problem) {
    case RecordProblem::emptyModuleNumber: return notSaved + "is empty. Type it in and press Next again.";
    case RecordProblem::separatorInModuleNumber:
        return notSaved + "holds a comma or a line break. Correct it and press Next again.";
    case RecordProblem::recordTooLong: return notSaved + "is too long. Correct it and press Next again.";
    case RecordProblem::none: break;
    }
    return {};
}

// Asks whether to start at the first student although the journal, which would tell of a roll call
// of the class that stopped short today, cannot be read: true to start.
bool startWithoutJournal(const RollCallStart& start) {
    const std::string question = start.journal.file() + " could not be read (" + start.journal.text() +
                                 "), so whether a roll call of module " + start.module + ", group " + start.group +
                                 " stopped short today is not known.\n\nStart at the first student?";
    return askChoice(question, "Cancel", "Start at the first student", nullptr) == 1;
}

// "1st", "2nd", "3rd", "4th"...
std::string ordinal(int n) {
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// "1 mark", "3 marks".
std::string counted(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Asks whether to go on with the unfinished roll call: 1 to continue, 2 to start again, 0 when the
// lecturer cancelled (nothing starts).
int askToContinue(const RollCallStart& start) {
    const int place = start.placeToContinue;
    std::string question = "The roll call of module " + start.module + ", " + groupName(start.groupKind, start.group) +
                           " started today at " + start.continuedStartedAt.substr(11, 5) +
                           " stopped before the end of the list: " + std::to_string(start.markedStudents) + " of " +
                           std::to_string(start.students) + " students are marked.";
    if (start.journalLinesWithoutMark > 0)
        question += " " + counted(static_cast<std::size_t>(start.journalLinesWithoutMark), "line", "lines") + " of " +
                    rollCallJournalFile + (start.journalLinesWithoutMark == 1 ? " tells" : " tell") +
                    " of marks that are not in " + attendanceLogFile +
                    "; those students are not counted as marked.";
    if (start.laterThanNow > 0)
        question += " " + counted(static_cast<std::size_t>(start.laterThanNow), "line", "lines") + " of " +
                    rollCallJournalFile + " with a start time later than now " +
                    (start.laterThanNow == 1 ? "was" : "were") + " passed over.";
    question += "\n\nContinue at " + start.continuedName + ", the " + ordinal(place) +
                " student, or start again at the first student? Starting again removes the " +
                counted(start.continuedMarks.size(), "mark", "marks") + " of the stopped roll call from " +
                attendanceLogFile + ".";
    return askChoice(question, "Cancel", "Continue", "Start again");
}

// The layout's text size of the NAME: and ID: outputs, which their 20-unit height shows with the
// accents of capitals (É, Ó) cut off: the line of that size is taller than the box's inside.
constexpr int outputTextSize = 15;
constexpr int smallestOutputTextSize = 8;

// True when text holds a character beyond ASCII, which may carry an accent above a capital (É, Ó):
// such accents reach a whole em above the baseline, higher than the font's ascent says.
bool mayHaveAccentedCapitals(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The largest size up to the layout's at which the output shows text whole: the accents above its
// capitals inside the box where FLTK centres the line (a plain text keeps the layout's line, whose
// capitals fit), and its width too (a long name gets a smaller size, down to the smallest).
int wholeTextSize(const Fl_Output* output, const std::string& text) {
    const int insideWidth = output->w() - Fl::box_dw(output->box()) - 4;  // the output's own margins
    const int insideHeight = output->h() - Fl::box_dh(output->box());
    const int length = static_cast<int>(text.size());
    const bool accents = mayHaveAccentedCapitals(text);
    for (int size = outputTextSize; size > smallestOutputTextSize; --size) {
        fl_font(output->textfont(), size);
        const int baseline = (insideHeight - fl_height()) / 2 + fl_height() - fl_descent();
        if ((!accents || baseline >= size) && fl_width(text.data(), length) <= insideWidth) return size;
    }
    return smallestOutputTextSize;
}

void showStudentText(Fl_Output* output, const std::string& text) {
    output->textsize(wholeTextSize(output, text));
    output->value(text.data(), static_cast<int>(text.size()));
}

void showStudentTexts() {
    showStudentText(nameOutput, currentStudent.name);
    showStudentText(idOutput, currentStudent.id);
    nameOutput->redraw();
    idOutput->redraw();
}

// Shows the photo of the student on show in the photo box, scaled down to fit it, or no photo at all.
void loadStudentPhoto() {
    std::unique_ptr<Fl_Image> photo = photoForBox(photoFileName(currentStudent.id));
    photoBox->image(photo.get());
    photoBox->label("");
    // Centred on its own: beside its label, even an empty one, FLTK would draw the photo a line of
    // text higher, its top out of the box.
    photoBox->align(FL_ALIGN_CENTER | FL_ALIGN_IMAGE_BACKDROP);
    photoBox->redraw();
    currentPhoto = std::move(photo);
}

// Moves to the next student of this run's class list and shows their name, ID and photo.
void showNextStudent() {
    const bool changed = rollCallRun.advance();
    currentStudent = rollCallRun.student();
    if (changed) showStudentTexts();
    loadStudentPhoto();
    rollCallRun.studentAppeared();
    showStatusLine(rollCallRun.progressLine());
}

}  // namespace

void refreshStudentPhoto() {
    if (currentPhoto != nullptr) loadStudentPhoto();
}

RollCallRun::RollCallRun()
    : RollCallSession(RollCallClocks{[] { return steadyNow(); }, [] { return calendarNow(); }}) {}

void startRollCall(Fl_Widget*, void*) {
    const Result<RollCallStart> start =
        rollCallRun.prepare(selectionState.moduleNumber, selectionState.groupKind, selectionState.groupCode);
    if (!start.ok()) {
        showAlert(std::string("The roll call has not started: ") + rosterFile + " could not be read (" +
                  start.status().text() + ").");
        return;
    }
    if (!start->noStudent.empty()) {
        showAlert(start->noStudent);
        return;
    }
    if (!start->journal.ok() && !startWithoutJournal(*start)) return;
    bool continuing = false;
    if (start->placeToContinue != 0) {
        const int answer = askToContinue(*start);
        if (answer == 0) return;
        continuing = answer == 1;
    }
    const bool again = start->placeToContinue != 0 && !continuing;
    const Status begun = continuing ? rollCallRun.continueAt(*start)
                         : again    ? rollCallRun.startAgain(*start)
                                    : rollCallRun.startAtFirst(*start);
    if (!begun.ok()) {
        showAlert(begun.file() == classListFile
                      ? std::string("The roll call has not started: the class list could not be written to ") +
                            classListFile + " (" + begun.text() + ")."
                      : "The roll call has not started: the marks of the stopped roll call could not be removed (" +
                            begun.message() + "). Nothing was changed.");
        return;
    }
    // The keyboard goes to "Next": a deactivated button hands the focus to the window's first input,
    // where the roll call's keys would be typed into the Module Number.
    nextButton->take_focus();
    startButton->deactivate();
    showNextStudent();
}

void recordAttendance(Fl_Widget*, void*) {
    const MarkOutcome outcome = rollCallRun.mark(selectionState.statusCode, selectionState.moduleNumber);
    switch (outcome.kind) {
    case MarkOutcome::ignored: return;
    case MarkOutcome::noStatus: showAlert("Please Select A status !!!"); return;
    case MarkOutcome::refused: showAlert(recordProblemMessage(outcome.problem)); return;
    case MarkOutcome::notSaved:
        showAlert("The mark of " + rollCallRun.student().name + " was not saved: " + attendanceLogFile +
                  " could not be written (" + outcome.failure.text() + "). Press Next again to retry.");
        return;
    case MarkOutcome::done: break;
    }
    if (!outcome.journalFailure.ok())
        showAlert(std::string("The marks are saved, but the time of the marks is not being kept: ") +
                  rollCallJournalFile + " could not be written (" + outcome.journalFailure.text() +
                  "). The roll call goes on.");
    showNextStudent();
}

void undoLastMark() {
    const std::optional<MarkToUndo> last = rollCallRun.markToUndo();
    if (!rollCallRun.started()) return;
    if (!last) {
        showAlert("There is no mark of this roll call to undo.");
        return;
    }
    const std::string question = "Undo the mark of " + last->name + " (" + statusName(last->status) + ")?";
    if (askChoice(question, "Cancel", "Undo", nullptr) != 1) return;
    const std::string name = last->name;
    const UndoOutcome outcome = rollCallRun.undoLastMark();
    switch (outcome.kind) {
    case UndoOutcome::nothing: return;
    case UndoOutcome::failed:
        showAlert("The mark of " + name + " was not undone: " + outcome.failure.message() + ".");
        return;
    case UndoOutcome::notInLog:
        showAlert("The mark of " + name + " was no longer in " + attendanceLogFile +
                  " (it was corrected meanwhile). " + name + " is shown again to be marked.");
        break;
    case UndoOutcome::undone:
        if (!outcome.failure.ok())
            showAlert("The mark of " + name + " was undone, but the old log was not kept: " +
                      outcome.failure.message() + ".");
        break;
    }
    showNextStudent();
}
