// The name a workbook is saved under, as the lecturer typed or chose it.
#pragma once

#include <string>

// A file name given without any extension gets ".xlsx", as a spreadsheet program expects.
inline std::string workbookName(std::string file) {
    const std::size_t slash = file.find_last_of("/\\");
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) file += ".xlsx";
    return file;
}
