/*
 * Fetches both names as UTF-16 into fixed buffers and hands them, without the terminating NUL, to
 * one shared UTF-8 conversion.
 */
#include "platform/os_identity.h"

#include <windows.h>

namespace os {

namespace {

std::string utf8Of(const wchar_t* wide, DWORD size) {
    if (size == 0) return {};
    int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

std::string userName() {
    wchar_t name[257] = {};
    DWORD size = 257;  // with the terminating NUL on the way in, without it on the way out
    if (!::GetUserNameW(name, &size) || size == 0) return {};
    // GetUserNameW counts the NUL it wrote: "anna" returns 5, so 4 characters are converted,
    // whereas GetComputerNameW leaves it out.
    return utf8Of(name, size - 1);
}

std::string machineName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &size)) return {};
    return utf8Of(name, size);
}

}  // namespace os
