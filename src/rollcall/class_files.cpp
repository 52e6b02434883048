/*
 * Puts the platform's file calls behind the paths of a class folder. Reading and opening hand back
 * the Status of a failed call, while pathExists folds a failure into its answer and
 * classFolderLine into its text.
 */
#include "rollcall/class_files.h"

#include "platform/os_files.h"

#include <filesystem>
#include <system_error>
#include <utility>

Status readWholeFile(const std::string& path, std::string& bytes) {
    return os::readWholeFile(path, wholeFileMax, bytes);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool pathExists(const std::string& path) {
    Result<os::FileStatus> status = os::fileStatus(path, false);
    // A status that cannot be read gives false too, so false does not prove that nothing is there.
    return status.ok() && status->kind != os::FileKind::missing;
}

Status openExistingRecordStream(const std::string& path, RecordStream& stream) {
    os::FileHandle file;
    if (Status opened = os::openForReading(path, false, file); !opened.ok()) return opened;
    // Reached only after a successful open, so a failed one leaves the caller's stream as it was.
    stream = recordStreamOverFile(std::move(file), path);
    return {};
}

std::string classFolderLine() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return "Class folder: the working folder, whose path could not be read (" + os::errorText(error.value()) + ")";
    return "Class folder: " + folder.u8string();
}
