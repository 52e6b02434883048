// A problem found in a file of a class folder, as the check reports it and the summary's workbook lists it.
#pragma once

#include <cstddef>
#include <string>

struct FileProblem {
    std::string file;
    std::size_t line = 0;  // 1-based; 0 when the problem is the whole file's
    std::string message;   // safe to show: control characters and bytes that are not UTF-8 escaped
};
