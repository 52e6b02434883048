/*
 * Finds attendance-tools beside this program and the current folder, then hands both paths to a
 * replaceable start function; the first step that fails ends the attempt with an alert.
 */
#include "app/tools_launch.h"

#include "app/alert.h"
#include "platform/os_files.h"
#include "platform/os_programs.h"

Status (*startToolsProgram)(const std::string& program, const std::vector<std::string>& arguments) =
    os::startProgram;

namespace {

void alertNotStarted(const Status& failure) {
    showAlert("Attendance Tools could not be started (" + failure.message() +
              "). Start it from the menu or the Start menu (\"Attendance Tools\"); the roll call goes on here.");
}

}  // namespace

void openAttendanceTools() {
    Result<std::string> program = os::programBeside("attendance-tools");
    if (!program.ok()) return alertNotStarted(program.status());
    // The process's current folder is taken as the class folder here.
    Result<std::string> folder = os::currentFolder();
    if (!folder.ok()) return alertNotStarted(folder.status());
    if (Status started = startToolsProgram(*program, {*folder}); !started.ok()) alertNotStarted(started);
}
