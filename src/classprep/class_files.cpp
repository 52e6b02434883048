#include "classprep/class_files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

int readWholeFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (error) return error.value();
    if (fs::is_directory(status)) return EISDIR;
    if (!fs::is_regular_file(status)) return EINVAL;
    std::uintmax_t size = fs::file_size(path, error);
    if (error) return error.value();
    if (size > wholeFileMax) return EFBIG;
    std::ifstream in(path, std::ios::binary);
    if (!in) return errno != 0 ? errno : EACCES;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return in.bad() ? EIO : 0;
}

WriteError replaceFileByRename(const std::string& path, std::string_view contents) {
    std::string temporary = path + ".new";
    WriteError error = replaceFileContents(temporary, contents);
    if (error != 0) return error;
    std::error_code renamed;
    fs::rename(temporary, path, renamed);
    if (!renamed) return 0;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return renamed.value();
}

std::string pathIn(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}
