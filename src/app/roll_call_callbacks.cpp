#include "app/roll_call_callbacks.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/selection.h"
#include "platform/os_files.h"
#include "rollcall/attendance_log.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"
#include "rollcall/photo.h"
#include "rollcall/text_file.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

RollCallRun rollCallRun;
CurrentStudent currentStudent;

SteadyTime (*steadyNow)() = std::chrono::steady_clock::now;
std::time_t (*calendarNow)() = [] { return std::time(nullptr); };

namespace {

constexpr const char* noStatusChosen = "0000";

// The image attached to photoBox, kept until the next photo replaces it.
std::unique_ptr<Fl_Image> currentPhoto;

void showStudentTexts() {
    nameOutput->value(currentStudent.name.data(), static_cast<int>(currentStudent.name.size()));
    idOutput->value(currentStudent.id.data(), static_cast<int>(currentStudent.id.size()));
    nameOutput->redraw();
    idOutput->redraw();
}

// The photo of the file at path, shrunk to fit the photo box; null when the file holds no sound bitmap.
std::unique_ptr<Fl_Image> photoForBox(const std::string& path) {
    RgbImage fitted;
    if (!readPhotoToFit(path, photoBox->w(), photoBox->h(), fitted)) return nullptr;
    // The image owns a copy of the pixels and frees it with delete[].
    auto* pixels = new unsigned char[fitted.pixels.size()];
    std::copy(fitted.pixels.begin(), fitted.pixels.end(), pixels);
    auto image = std::make_unique<Fl_RGB_Image>(pixels, fitted.width, fitted.height, 3);
    image->alloc_array = 1;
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

// The last roll call of the class in the journal; none when the folder has no journal, which is not
// created here. error tells why a journal that is there could not be read.
LastRollCall lastRollCallOf(const std::string& module, const std::string& group, os::Error& error) {
    error = 0;
    Result<os::FileStatus> status = os::fileStatus(rollCallJournalFile, true);
    if (!status.ok() || status->kind == os::FileKind::missing) return {};
    RecordStream journal = openRecordStream(rollCallJournalFile);
    LastRollCall last = findLastRollCall(journal, module, group);
    error = journal.status().code();
    return last;
}

// Asks whether to start at the first student although the journal, which would tell of a roll call
// of the class that stopped short today, cannot be read: true to start.
bool startWithoutJournal(const std::string& module, const std::string& group, os::Error error) {
    const std::string question = std::string(rollCallJournalFile) + " could not be read (" + os::errorText(error) +
                                 "), so whether a roll call of module " + module + ", group " + group +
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

// The name of the student at place (from 1) of the class list.
std::string nameAtPlace(std::string_view classList, int place) {
    RecordStream stream = recordStreamFromText(classList);
    CurrentStudent student;
    for (int seen = 0; advanceStudentCursor(stream, student, {});)
        if (student.onShow && ++seen == place) return student.name;
    return {};
}

// Asks whether to go on with the unfinished roll call at place: 1 to continue, 2 to start again, 0 when
// the lecturer cancelled (nothing starts).
int askToContinue(const std::string& module, const std::string& group, const LastRollCall& last, int place,
                  int students, const std::string& name) {
    const std::string question = "The roll call of module " + module + ", group " + group + " started today at " +
                                 last.started.substr(11, 5) + " stopped before the end of the list: " +
                                 std::to_string(place - 1) + " of " + std::to_string(students) +
                                 " students are marked.\n\nContinue at " + name + ", the " + ordinal(place) +
                                 " student, or start again at the first student?";
    return askChoice(question, "Cancel", "Continue", "Start again");
}

// Alerts, once a run, that the journal line of a mark could not be written.
void alertJournalNotWritten(const Status& failure) {
    if (rollCallRun.journalAlerted) return;
    rollCallRun.journalAlerted = true;
    showAlert(std::string("The marks are saved, but the time of the marks is not being kept: ") +
              rollCallJournalFile + " could not be written (" + failure.text() +
              "). The roll call goes on.");
}

}  // namespace

void startRollCall(Fl_Widget*, void*) {
    const std::string module = selectionState.moduleNumber;
    const std::string group = selectionState.groupCode;
    RecordStream roster = openRecordStream(rosterFile);
    const std::string classList = buildClassList(roster, module, group);
    if (!roster.status().ok()) {
        showAlert(std::string("The roll call has not started: ") + rosterFile + " could not be read (" +
                  roster.status().text() + ").");
        return;
    }

    const std::string now = localTimestamp(calendarNow());
    std::string startedAt = now;
    int skip = 0;
    const std::vector<std::string> ids = classListIds(classList);
    os::Error journalError = 0;
    const LastRollCall last = lastRollCallOf(module, group, journalError);
    if (journalError != 0 && !startWithoutJournal(module, group, journalError)) return;
    if (int place = placeToContinue(last, ids, timestampDate(now))) {
        const int answer =
            askToContinue(module, group, last, place, static_cast<int>(ids.size()), nameAtPlace(classList, place));
        if (answer == 0) return;
        if (answer == 1) {
            startedAt = last.started;
            skip = place - 1;
        }
    }

    if (Status written = replaceFileContents(classListFile, classList); !written.ok()) {
        showAlert(std::string("The roll call has not started: the class list could not be written to ") +
                  classListFile + " (" + written.text() + ").");
        return;
    }
    // The keyboard goes to "Next": a deactivated button hands the focus to the window's first input,
    // where the roll call's keys would be typed into the Module Number.
    nextButton->take_focus();
    startButton->deactivate();
    const bool journalAlerted = rollCallRun.journalAlerted;
    rollCallRun = RollCallRun{};
    rollCallRun.started = true;
    rollCallRun.classList = recordStreamFromText(classList);
    rollCallRun.startedAt = startedAt;
    rollCallRun.module = module;
    rollCallRun.group = group;
    rollCallRun.journalAlerted = journalAlerted;
    // Continuing passes over the students marked before, as the first roll call showed them.
    while (rollCallRun.place < skip && advanceStudentCursor(rollCallRun.classList, currentStudent, {}))
        if (currentStudent.onShow) ++rollCallRun.place;
    showNextStudent();
}

void recordAttendance(Fl_Widget*, void*) {
    if (!rollCallRun.started) return;  // no class list of this run: nobody to show or mark
    if (steadyNow() - rollCallRun.shownAt < nextPressGuard) return;
    const SelectionState& selection = selectionState;
    if (selection.statusCode == noStatusChosen) {
        showAlert("Please Select A status !!!");
        return;
    }
    if (currentStudent.onShow) {
        RecordProblem problem = checkRecord(currentStudent.id, selection.moduleNumber, selection.statusCode);
        if (problem != RecordProblem::none) {
            showAlert(recordProblemMessage(problem));
            return;
        }
        // The journal line goes after the mark, in the same turn on the log.
        const JournalEntry entry{rollCallRun.startedAt, rollCallRun.module,  rollCallRun.group,
                                 rollCallRun.place,     currentStudent.id,   selection.statusCode,
                                 localTimestamp(calendarNow())};
        const AppendOutcome outcome =
            appendLineWithCompanion(attendanceLogFile, attendanceRecord(currentStudent.id, selection.moduleNumber,
                                                                        selection.statusCode),
                                    rollCallJournalFile, journalLine(entry));
        if (!outcome.line.ok()) {
            showAlert("The mark of " + currentStudent.name + " was not saved: " + attendanceLogFile +
                      " could not be written (" + outcome.line.text() + "). Press Next again to retry.");
            return;
        }
        if (!outcome.companion.ok()) alertJournalNotWritten(outcome.companion);
    }
    showNextStudent();
}

void showNextStudent() {
    if (advanceStudentCursor(rollCallRun.classList, currentStudent, echoLogFile)) {
        if (currentStudent.onShow) ++rollCallRun.place;
        showStudentTexts();
    }
    loadStudentPhoto();
    rollCallRun.shownAt = steadyNow();
}

void loadStudentPhoto() {
    std::unique_ptr<Fl_Image> photo = photoForBox(photoFileName(currentStudent.id));
    photoBox->image(photo.get());
    photoBox->label("");
    photoBox->redraw();
    currentPhoto = std::move(photo);
}
