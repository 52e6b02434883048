/*
 * Locates and launches programs through Win32 calls, widening UTF-8 names first and turning
 * Windows errors into a Status. startProgram joins its words into one command line, each quoted by
 * quotedWord so that the child splits it back into the same arguments. Neither launch waits for
 * the program to end.
 */
#include "platform/os_programs.h"

#include "platform/os_files.h"
#include "platform/os_windows.h"

#include <shellapi.h>

namespace os {

namespace {

// One word of a command line as the C runtime of the started program reads it back: in double
// quotes, a quote inside escaped, and the backslashes before a quote or the end doubled.
std::wstring quotedWord(const std::wstring& word) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character settles their meaning: before a
        // quote, n become 2n + 1, the last escaping the quote; elsewhere they stay n. One
        // backslash before a quote thus becomes three.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

}  // namespace

Result<std::string> programBeside(const std::string& name) {
    std::wstring running(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, running.data(), static_cast<DWORD>(running.size()));
    if (length == 0 || length >= running.size()) return Status(lastError(), "the running program");
    running.resize(length);
    const std::string path = narrow(running.data(), running.rfind(L'\\') + 1) + name + ".exe";
    Result<FileStatus> found = fileStatus(path, true);
    if (!found.ok()) return found.status();
    if (found->kind != FileKind::regular) return Status(ENOENT, path);
    return path;
}

Status startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring wideProgram;
    if (Status refused = nameRefusal(program); !refused.ok()) return refused;
    if (!widePath(program, wideProgram)) return Status(fromWindows(ERROR_NO_UNICODE_TRANSLATION), program);
    std::wstring commandLine = quotedWord(wideProgram);
    for (const std::string& argument : arguments) commandLine += L" " + quotedWord(widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The null application name makes Windows take the program from the first quoted word and
    // search for a bare name; the call may modify this buffer.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, nullptr, nullptr, &startup, &started))
        return Status(lastError(), program);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return {};
}

Status openWithDefaultProgram(const std::string& file) {
    std::wstring wide;
    if (Status refused = nameRefusal(file); !refused.ok()) return refused;
    if (!widePath(file, wide)) return Status(fromWindows(ERROR_NO_UNICODE_TRANSLATION), file);
    SHELLEXECUTEINFOW shell{};
    shell.cbSize = sizeof shell;
    // The shell shows no error dialog, so a failure reaches the user only through the returned
    // Status.
    shell.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    shell.lpVerb = L"open";
    shell.lpFile = wide.c_str();
    shell.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&shell)) return Status(lastError(), file);
    return {};
}

}  // namespace os
