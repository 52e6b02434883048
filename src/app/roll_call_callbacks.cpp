#include "app/roll_call_callbacks.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/selection.h"
#include "rollcall/attendance_log.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
#include "rollcall/photo.h"
#include "rollcall/text_file.h"

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

RecordStream ClassListReader = openRecordStream(classListFile);
CurrentStudent currentStudent;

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

// The photo of the file at path, scaled down to fit the photo box; null when the file holds no sound bitmap.
std::unique_ptr<Fl_Image> readPhoto(const std::string& path) {
    if (path.empty() || !isSoundBitmapFile(path)) return nullptr;
    std::unique_ptr<Fl_Image> photo = std::make_unique<Fl_BMP_Image>(path.c_str());
    if (photo->fail() != 0 || photo->w() <= 0 || photo->h() <= 0) return nullptr;
    const std::int64_t width = photo->w(), height = photo->h();
    const std::int64_t boxWidth = photoBox->w(), boxHeight = photoBox->h();
    if (width <= boxWidth && height <= boxHeight) return photo;
    // The side that overflows more takes the box's full length; the other keeps the photo's proportions.
    std::int64_t fitWidth = boxWidth, fitHeight = boxHeight;
    if (width * boxHeight >= height * boxWidth)
        fitHeight = std::max<std::int64_t>(1, (height * boxWidth + width / 2) / width);
    else
        fitWidth = std::max<std::int64_t>(1, (width * boxHeight + height / 2) / height);
    return std::unique_ptr<Fl_Image>(photo->copy(static_cast<int>(fitWidth), static_cast<int>(fitHeight)));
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

}  // namespace

void startRollCall(Fl_Widget*, void*) {
    RecordStream roster = openRecordStream(rosterFile);
    const std::string classList = buildClassList(roster, selectionState.moduleNumber, selectionState.groupCode);
    if (WriteError error = replaceFileContents(classListFile, classList)) {
        showAlert(std::string("The roll call has not started: the class list could not be written to ") +
                  classListFile + " (" + describeWriteError(error) + ").");
        return;
    }
    startButton->deactivate();
    // The list was written to a new file renamed over the name: the roll call reads that file from its start.
    ClassListReader = openRecordStream(classListFile);
    showNextStudent();
}

void recordAttendance(Fl_Widget*, void*) {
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
        WriteError error = appendAttendanceRecord(attendanceLogFile, currentStudent.id, selection.moduleNumber,
                                                  selection.statusCode);
        if (error != 0) {
            showAlert("The mark of " + currentStudent.name + " was not saved: " + attendanceLogFile +
                      " could not be written (" + describeWriteError(error) + "). Press Next again to retry.");
            return;
        }
    }
    showNextStudent();
}

void showNextStudent() {
    if (advanceStudentCursor(ClassListReader, currentStudent, echoLogFile)) showStudentTexts();
    loadStudentPhoto();
}

void loadStudentPhoto() {
    std::unique_ptr<Fl_Image> photo = readPhoto(photoFileName(currentStudent.id));
    photoBox->image(photo.get());
    photoBox->label("");
    photoBox->redraw();
    currentPhoto = std::move(photo);
}
