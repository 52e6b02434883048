#include "rollcall/class_files.h"

#include "platform/os_files.h"

#include <utility>

namespace {

constexpr std::size_t readBlockSize = 1 << 16;

}  // namespace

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

int openExistingRecordStream(const std::string& path, RecordStream& stream) {
    RecordStream opened;
    if (os::Error error = os::openForReading(path, false, opened.file)) return error;
    opened.buffer.resize(readBlockSize);
    stream = std::move(opened);
    return 0;
}
