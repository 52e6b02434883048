// What the Windows files of the seam share: Windows' error codes as the program's reasons, and the
// conversions between the program's UTF-8 and the wide characters of Windows' calls.
#pragma once

#include "platform/status.h"

#include <windows.h>

#include <string>

namespace os {

// Windows' own error code as a reason: ENOENT and EEXIST for the two the program's logic tells
// apart, else the code carried past the errno values, so that errorText gives Windows' text.
Error fromWindows(DWORD code);
Error lastError();

std::wstring widen(const std::string& text);
std::string narrow(const wchar_t* wide, std::size_t size);

// The path as a wide string, or false when it is not UTF-8 (such a name can be no file's name).
bool widePath(const std::string& path, std::wstring& wide);

}  // namespace os
