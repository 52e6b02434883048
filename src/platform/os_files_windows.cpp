// The file calls on Windows. Paths are UTF-8 inside the program and go to the wide-character (W) calls,
// so that a class folder or a photo whose name holds non-ASCII characters works on every code page.
// Every file is opened in binary mode with all three share modes: a report reads the log while a roll
// call appends, two copies of the program append at once, and a file held open can still be replaced.
#include "platform/os_files.h"
#include "platform/os_windows.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace os {

namespace {

// Windows' own error codes travel as windowsErrorBase + code, so that errorText gives Windows' text;
// the two that the program's logic tells apart become their errno values.
constexpr Error windowsErrorBase = 1 << 20;

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The appenders' lock is a byte far beyond any end of file: Windows' locks are mandatory for the bytes
// they cover, and a lock on the data would stop a report from reading the log while a mark is written.
constexpr DWORD lockOffsetHigh = 0x7fffffff;

// How long a lock held by another is waited for: longer than a correction holds it.
constexpr ULONGLONG lockWaitMilliseconds = 2000;

HANDLE handleOf(const FileHandle& file) {
    return reinterpret_cast<HANDLE>(file.native);
}

FileHandle adopt(HANDLE handle) {
    FileHandle file;
    file.native = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

// True when the last part of path is one of the names Windows keeps for devices in every folder
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, in any case, with or without an extension or trailing spaces).
bool namesDevice(const std::string& path) {
    std::size_t start = path.find_last_of("/\\:");
    std::string base = path.substr(start == std::string::npos ? 0 : start + 1);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// True when the handle, opened with FILE_FLAG_OPEN_REPARSE_POINT, is a symbolic link or a junction
// itself (other reparse points, such as files kept in the cloud, are files).
bool isLink(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

// The open handle as a file, or the reason it is not one (EISDIR, notRegularFile): anything but a file
// on a disk is closed.
Error keepIfRegular(HANDLE handle, FileHandle& file) {
    FileHandle opened = adopt(handle);
    if (::GetFileType(handle) != FILE_TYPE_DISK) return notRegularFile;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return lastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    file = std::move(opened);
    return 0;
}

// The reason a failed open gives: a folder opened as a file reads as "access denied" on Windows; EISDIR here.
Error openError(const std::wstring& path) {
    DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return EISDIR;
    }
    return fromWindows(code);
}

// The full path of a file, as ReplaceFileW wants it.
std::wstring fullPath(const std::wstring& path) {
    DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(length);
    return full;
}

// A name for a new file next to path, unlikely to be taken; the caller creates it exclusively.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    std::size_t slash = path.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + ".new-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(counter++);
}

}  // namespace

Error fromWindows(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return windowsErrorBase + static_cast<Error>(code);
    }
}

Error lastError() {
    return fromWindows(::GetLastError());
}


std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(const wchar_t* wide, std::size_t size) {
    if (size == 0) return {};
    int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), text.data(), length, nullptr, nullptr);
    return text;
}

bool widePath(const std::string& path, std::wstring& wide) {
    if (!path.empty() &&
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0) == 0)
        return false;
    wide = widen(path);
    return true;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : native(other.native), path(std::move(other.path)) {
    other.native = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (isOpen()) ::CloseHandle(handleOf(*this));
        native = other.native;
        path = std::move(other.path);
        other.native = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (isOpen()) ::CloseHandle(handleOf(*this));
}

static Error openForReadingCode(const std::string& path, bool createMissing, FileHandle& file) {
    std::wstring wide;
    if (!widePath(path, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    if (namesDevice(path)) return notRegularFile;
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND && createMissing) {
        // CREATE_NEW makes a plain file, or fails when anything (a dangling link included) holds the name.
        HANDLE made = ::CreateFileW(wide.c_str(), GENERIC_WRITE, shareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (made != INVALID_HANDLE_VALUE)
            ::CloseHandle(made);
        else if (::GetLastError() != ERROR_FILE_EXISTS)
            return lastError();
        handle = ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return openError(wide);
    return keepIfRegular(handle, file);
}

static Error readSomeCode(const FileHandle& file, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!::ReadFile(handleOf(file), dst, want, &done, nullptr)) return lastError();
    got = done;
    return 0;
}

static Error readAtCode(const FileHandle& file, std::uint64_t offset, char* dst, std::size_t size, std::size_t& got) {
    got = 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!::ReadFile(handleOf(file), dst, want, &done, &at)) {
        // Reading from past the end is the end of the file, not a failure.
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : lastError();
    }
    got = done;
    return 0;
}

static Error rewindCode(const FileHandle& file) {
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN) ? 0 : lastError();
}

static Error fileSizeCode(const FileHandle& file, std::uint64_t& size) {
    LARGE_INTEGER bytes{};
    if (!::GetFileSizeEx(handleOf(file), &bytes)) return lastError();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return 0;
}

static Error lastByteCode(const FileHandle& file, char& last, bool& empty) {
    empty = true;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(file), &size)) return lastError();
    if (size.QuadPart == 0) return 0;
    OVERLAPPED at{};
    const std::uint64_t offset = static_cast<std::uint64_t>(size.QuadPart - 1);
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(handleOf(file), &last, 1, &got, &at)) return lastError();
    empty = got != 1;
    return 0;
}

namespace {

// Opens a regular file for writing with access and disposition (CreateFileW's), never through a link.
Error openForWriting(const std::string& path, DWORD access, DWORD disposition, FileHandle& file) {
    std::wstring wide;
    if (!widePath(path, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    if (namesDevice(path)) return notRegularFile;
    // Read access only serves to look at the last byte: a file that grants writing alone is opened without it.
    // The first open takes a link itself rather than its target, so that a link is refused, never followed.
    access |= FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    auto open = [&](DWORD flags) {
        HANDLE handle = ::CreateFileW(wide.c_str(), access | FILE_READ_DATA, shareAll, nullptr, disposition, flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
            handle = ::CreateFileW(wide.c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
        return handle;
    };
    HANDLE handle = open(FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return openError(wide);
    if (isLink(handle)) {
        ::CloseHandle(handle);
        return symbolicLink;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // Windows refuses to open a read-only file for writing; said here too, so that the rule holds
        // where the file system underneath lets the writer through (wine run as root, say).
        ::CloseHandle(handle);
        return fromWindows(ERROR_ACCESS_DENIED);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // Another kind of reparse point (a file kept in the cloud): opened again the ordinary way.
        ::CloseHandle(handle);
        handle = open(FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) return openError(wide);
    }
    return keepIfRegular(handle, file);
}

}  // namespace

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end, whoever else appends.
static Error openForAppendingCode(const std::string& path, DWORD disposition, FileHandle& file) {
    return openForWriting(path, FILE_APPEND_DATA, disposition, file);
}

static Error openForChangingCode(const std::string& path, FileHandle& file) {
    return openForWriting(path, FILE_WRITE_DATA, OPEN_EXISTING, file);
}

// Windows does not tell who holds a byte-range lock: the failure names "another program".
static Error lockForAppendingCode(const FileHandle& file) {
    const ULONGLONG deadline = ::GetTickCount64() + lockWaitMilliseconds;
    for (;;) {
        OVERLAPPED at{};
        at.OffsetHigh = lockOffsetHigh;
        if (::LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
        DWORD code = ::GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return fromWindows(code);
        if (::GetTickCount64() >= deadline) return lockedByAnother;
        ::Sleep(1);
    }
}

bool namesOpenFile(const std::string& path, const FileHandle& file) {
    std::wstring wide;
    if (!nameRefusal(path).ok() || !widePath(path, wide)) return false;
    HANDLE named = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION namedInfo{}, heldInfo{};
    bool same = ::GetFileInformationByHandle(named, &namedInfo) &&
                ::GetFileInformationByHandle(handleOf(file), &heldInfo) &&
                namedInfo.dwVolumeSerialNumber == heldInfo.dwVolumeSerialNumber &&
                namedInfo.nFileIndexHigh == heldInfo.nFileIndexHigh && namedInfo.nFileIndexLow == heldInfo.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

static Error writeAllCode(const FileHandle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        if (!::WriteFile(handleOf(file), bytes.data(), want, &done, nullptr)) return lastError();
        if (done == 0) return fromWindows(ERROR_WRITE_FAULT);
        bytes.remove_prefix(done);
    }
    return 0;
}

static Error writeAtCode(const FileHandle& file, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        if (!::WriteFile(handleOf(file), bytes.data(), want, &done, &at)) return lastError();
        if (done == 0) return fromWindows(ERROR_WRITE_FAULT);
        bytes.remove_prefix(done);
        offset += done;
    }
    return 0;
}

static Error syncCode(const FileHandle& file) {
    return ::FlushFileBuffers(handleOf(file)) ? 0 : lastError();
}

static Error closeCode(FileHandle& file) {
    if (!file.isOpen()) return 0;
    HANDLE handle = handleOf(file);
    file.native = -1;
    // Hands the appenders' lock back at once (a handle that holds none gets a harmless refusal).
    OVERLAPPED at{};
    at.OffsetHigh = lockOffsetHigh;
    ::UnlockFileEx(handle, 0, 1, 0, &at);
    return ::CloseHandle(handle) ? 0 : lastError();
}

// The permissions go with the folder: a new file there takes what the folder hands down, as every file
// the program makes does, so permissionsOf has nothing to add.
// Renames from over to. The new file is renamed over the name: one step, so that a reader and another
// copy of the program replacing the same file see the old file or a new one, never none and never a mix,
// and a link at the name is replaced, never followed. Windows refuses that rename while someone holds
// the file open; a reader holds it a moment, so the rename is tried again, and past a few tries
// ReplaceFileW is tried too (when a regular file is there, replacedRegular), which replaces a file held
// open by others that share its deletion (it moves the old file away first, so under wine the name is
// missing for an instant, and two of them at once fail: it is never the first choice). A scanner holding
// the file without sharing gets about a second.
static Error renameOverCode(const std::wstring& from, const std::wstring& to, bool replacedRegular) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        DWORD code = ::GetLastError();
        if (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED) return fromWindows(code);
        if (attempt >= 10 && replacedRegular &&
            ::ReplaceFileW(fullPath(to).c_str(), fullPath(from).c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return 0;
        if (attempt == 40) return fromWindows(code);
        ::Sleep(attempt < 10 ? 2 : 25);
    }
}

static Error replaceFileCode(const std::string& path, std::string_view contents, const std::string& /*permissionsOf*/) {
    std::wstring wide;
    if (!widePath(path, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    if (namesDevice(path)) return notRegularFile;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const bool link = exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (exists && !link && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    if (exists && !link && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return fromWindows(ERROR_ACCESS_DENIED);
    std::string temporary;
    std::wstring wideTemporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryNameFor(path);
        wideTemporary = widen(temporary);
        handle = ::CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, shareAll, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return lastError();
    }
    if (handle == INVALID_HANDLE_VALUE) return EEXIST;
    FileHandle file = adopt(handle);
    Error error = writeAllCode(file, contents);
    if (error == 0) error = syncCode(file);
    Error closed = closeCode(file);
    if (error == 0) error = closed;
    if (error == 0) error = renameOverCode(wideTemporary, wide, exists && !link);
    if (error != 0) ::DeleteFileW(wideTemporary.c_str());
    return error;
}

static Error createNewFileCode(const std::string& path, FileHandle& file) {
    std::wstring wide;
    if (!widePath(path, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    if (namesDevice(path)) return notRegularFile;
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, shareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    file = adopt(handle);
    return 0;
}

static Error renameFileCode(const std::string& from, const std::string& to) {
    std::wstring wideFrom, wideTo;
    if (!widePath(from, wideFrom) || !widePath(to, wideTo)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    const DWORD attributes = ::GetFileAttributesW(wideTo.c_str());
    const bool regular = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
    return renameOverCode(wideFrom, wideTo, regular);
}

static Error removeFileCode(const std::string& path) {
    std::wstring wide;
    if (!widePath(path, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    return ::DeleteFileW(wide.c_str()) ? 0 : lastError();
}

static Error readWholeFileCode(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    FileHandle file;
    if (Error error = openForReadingCode(path, false, file)) return error;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(file), &size)) return lastError();
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) return tooLarge;
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);  // a byte to spare shows a file that grew
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (bytes.size() > maxBytes) return tooLarge;
            bytes.resize(bytes.size() * 2 > maxBytes + 1 ? maxBytes + 1 : bytes.size() * 2);
        }
        std::size_t got = 0;
        if (Error error = readSomeCode(file, &bytes[have], bytes.size() - have, got)) return error;
        if (got == 0) break;
        have += got;
    }
    bytes.resize(have);
    return 0;
}

static Error fileStatusCode(const std::string& path, bool followLinks, FileStatus& result) {
    result = FileStatus{};
    std::wstring wide;
    if (!widePath(path, wide)) return 0;  // no file can have such a name: missing
    if (namesDevice(path)) {
        result.kind = FileKind::other;
        return 0;
    }
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Error error = lastError();
        return error == ENOENT ? 0 : error;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD type = ::GetFileType(handle);
    bool link = !followLinks && isLink(handle);
    bool known = ::GetFileInformationByHandle(handle, &info);
    Error error = known ? 0 : lastError();
    ::CloseHandle(handle);
    if (type != FILE_TYPE_DISK) {
        result.kind = FileKind::other;
        return 0;
    }
    if (error != 0) return error;
    if (link)
        result.kind = FileKind::link;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        result.kind = FileKind::directory;
    else
        result.kind = FileKind::regular;
    result.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return 0;
}

static Error listFolderCode(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    std::wstring wide;
    if (!widePath(folder.empty() ? std::string(".") : folder, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    if (wide.back() != L'/' && wide.back() != L'\\') wide += L'\\';
    wide += L'*';
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW(wide.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return lastError();
    do {
        std::string name = narrow(entry.cFileName, std::wcslen(entry.cFileName));
        if (name != "." && name != "..") names.push_back(std::move(name));
    } while (::FindNextFileW(search, &entry));
    Error error = ::GetLastError() == ERROR_NO_MORE_FILES ? 0 : lastError();
    ::FindClose(search);
    return error;
}

static Error changeFolderCode(const std::string& folder) {
    std::wstring wide;
    if (!widePath(folder, wide)) return fromWindows(ERROR_NO_UNICODE_TRANSLATION);
    return ::SetCurrentDirectoryW(wide.c_str()) ? 0 : lastError();
}

// The user's temporary folder lies in the user's own profile, which other users cannot enter.
static Error makeStagingFolderCode(std::string& folder) {
    static std::atomic<unsigned> counter{0};
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH) return lastError();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = narrow(temporary, length) + "attendance-" + std::to_string(::GetCurrentProcessId()) +
                                 "-" + std::to_string(::GetTickCount()) + "-" + std::to_string(counter++);
        if (::CreateDirectoryW(widen(name).c_str(), nullptr)) {
            folder = name + "\\";
            return 0;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return lastError();
    }
    return fromWindows(ERROR_ALREADY_EXISTS);
}

static Error removeStagingFolderCode(const std::string& folder) {
    std::vector<std::string> names;
    if (Error error = listFolderCode(folder, names)) return error;
    Error error = 0;
    for (const std::string& name : names)
        if (!::DeleteFileW(widen(folder + name).c_str()) && error == 0) error = lastError();
    if (!::RemoveDirectoryW(widen(folder).c_str()) && error == 0) error = lastError();
    return error;
}

// The calls of the file seam: the Windows code of each failure, said about the file it concerns.

namespace {

Status statusOf(Error error, const std::string& path) {
    return error == 0 ? Status() : Status(error, path);
}

// The status of an open, which gives the handle the name the failures of its calls name.
Status opened(Error error, const std::string& path, FileHandle& file) {
    if (error == 0) file.path = path;
    return statusOf(error, path);
}

}  // namespace

Status openForReading(const std::string& path, bool createMissing, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return opened(openForReadingCode(path, createMissing, file), path, file);
}

Status readSome(const FileHandle& file, char* dst, std::size_t size, std::size_t& got) {
    return statusOf(readSomeCode(file, dst, size, got), file.path);
}

Status readAt(const FileHandle& file, std::uint64_t offset, char* dst, std::size_t size, std::size_t& got) {
    return statusOf(readAtCode(file, offset, dst, size, got), file.path);
}

Status rewind(const FileHandle& file) {
    return statusOf(rewindCode(file), file.path);
}

Result<std::uint64_t> fileSize(const FileHandle& file) {
    std::uint64_t size = 0;
    if (Error error = fileSizeCode(file, size)) return Status(error, file.path);
    return size;
}

Status lastByte(const FileHandle& file, char& last, bool& empty) {
    return statusOf(lastByteCode(file, last, empty), file.path);
}

Status openForAppending(const std::string& path, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return opened(openForAppendingCode(path, OPEN_ALWAYS, file), path, file);
}

Status openExistingForAppending(const std::string& path, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return opened(openForAppendingCode(path, OPEN_EXISTING, file), path, file);
}

Status openForChanging(const std::string& path, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return opened(openForChangingCode(path, file), path, file);
}

Status lockForAppending(const FileHandle& file) {
    return statusOf(lockForAppendingCode(file), file.path);
}

Status writeAll(const FileHandle& file, std::string_view bytes) {
    return statusOf(writeAllCode(file, bytes), file.path);
}

Status writeAt(const FileHandle& file, std::uint64_t offset, std::string_view bytes) {
    return statusOf(writeAtCode(file, offset, bytes), file.path);
}

Status sync(const FileHandle& file) {
    return statusOf(syncCode(file), file.path);
}

Status close(FileHandle& file) {
    const std::string path = file.path;
    return statusOf(closeCode(file), path);
}

Status replaceFile(const std::string& path, std::string_view contents, const std::string& permissionsOf) {
    for (const std::string* name : {&path, &permissionsOf})
        if (Status refused = nameRefusal(*name); !refused.ok()) return refused;
    return statusOf(replaceFileCode(path, contents, permissionsOf), path);
}

// Windows keeps no permission bits of the kind the POSIX side copies: a new file takes the folder's.
Status createNewFile(const std::string& path, const std::string& /*permissionsOf*/, FileHandle& file) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return opened(createNewFileCode(path, file), path, file);
}

Status renameFile(const std::string& from, const std::string& to) {
    if (Status refused = nameRefusal(from); !refused.ok()) return refused;
    if (Status refused = nameRefusal(to); !refused.ok()) return refused;
    return statusOf(renameFileCode(from, to), to);
}

Status removeFile(const std::string& path) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return statusOf(removeFileCode(path), path);
}

Status readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    return statusOf(readWholeFileCode(path, maxBytes, bytes), path);
}

Result<FileStatus> fileStatus(const std::string& path, bool followLinks) {
    if (Status refused = nameRefusal(path); !refused.ok()) return refused;
    FileStatus status;
    if (Error error = fileStatusCode(path, followLinks, status)) return Status(error, path);
    return status;
}

Result<std::vector<std::string>> listFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    std::vector<std::string> names;
    if (Error error = listFolderCode(folder, names)) return Status(error, folder);
    return names;
}

Status changeFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    return statusOf(changeFolderCode(folder), folder);
}

Result<std::string> currentFolder() {
    std::vector<wchar_t> name(MAX_PATH + 1);
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(name.size()), name.data());
        if (length == 0) return Status(lastError(), "the working folder");
        if (length < name.size()) return narrow(name.data(), length);
        name.resize(length + 1);
    }
}

Result<std::string> makeStagingFolder() {
    std::string folder;
    if (Error error = makeStagingFolderCode(folder)) return Status(error, "the temporary folder");
    return folder;
}

Status removeStagingFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    return statusOf(removeStagingFolderCode(folder), folder);
}

Status makeFolder(const std::string& folder) {
    if (Status refused = nameRefusal(folder); !refused.ok()) return refused;
    std::wstring wide = widen(folder);
    if (::CreateDirectoryW(wide.c_str(), nullptr)) return Status();
    DWORD failure = ::GetLastError();
    if (failure != ERROR_ALREADY_EXISTS) return Status(fromWindows(failure), folder);
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Status();
    return Status(fromWindows(ERROR_DIRECTORY), folder);
}

Result<std::string> userSettingsFolder() {
    wchar_t appData[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return Status::described("is not set, so the user's settings have no folder", "%APPDATA%");
    return narrow(appData, length) + "\\Attendance";
}

std::string errorText(Error error) {
    switch (error) {
    case notRegularFile: return "not a regular file (a folder, a named pipe or a device)";
    case symbolicLink: return "a symbolic link, which the program never writes through";
    case tooLarge: return "larger than the program reads";
    case lockedByAnother: return "kept locked by another program";
    case describedFailure: return "failed";
    case cancelled: return "cancelled";
    case ENOENT: error = windowsErrorBase + ERROR_FILE_NOT_FOUND; break;
    case EEXIST: error = windowsErrorBase + ERROR_FILE_EXISTS; break;
    default: break;
    }
    if (error < windowsErrorBase) return std::strerror(error);
    wchar_t* message = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error - windowsErrorBase), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? narrow(message, length) : "Windows error " + std::to_string(error - windowsErrorBase);
    if (message != nullptr) ::LocalFree(message);
    // Windows ends its texts with a full stop and a line break; the program's messages go on after them.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

}  // namespace os
