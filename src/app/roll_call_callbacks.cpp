#include "app/roll_call_callbacks.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/selection.h"
#include "platform/os_files.h"
#include "rollcall/attendance_log.h"
#include "rollcall/class_list.h"
#include "rollcall/data_files.h"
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

}  // namespace

void startRollCall(Fl_Widget*, void*) {
    RecordStream roster = openRecordStream(rosterFile);
    const std::string classList = buildClassList(roster, selectionState.moduleNumber, selectionState.groupCode);
    if (roster.error != 0) {
        showAlert(std::string("The roll call has not started: ") + rosterFile + " could not be read (" +
                  os::errorText(roster.error) + ").");
        return;
    }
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
    std::unique_ptr<Fl_Image> photo = photoForBox(photoFileName(currentStudent.id));
    photoBox->image(photo.get());
    photoBox->label("");
    photoBox->redraw();
    currentPhoto = std::move(photo);
}
