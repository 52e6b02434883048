/*
 * Reads a file whole with wholeFileMax as its limit, joins a folder to a name, and tests for a
 * path through the platform's file calls.
 */
#include "classprep/class_files.h"

#include "platform/os_files.h"
int readWholeFile(const std::string& path, std::string& bytes) {
    return os::readWholeFile(path, wholeFileMax, bytes);
}

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool pathExists(const std::string& path) {
    os::FileStatus status;
    return os::fileStatus(path, false, status) == 0 && status.kind != os::FileKind::missing;
}
