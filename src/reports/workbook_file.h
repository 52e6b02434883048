// Writing a libxlsxwriter workbook as every replaced file of the program is written: libxlsxwriter
// opens its files by name itself, so it gets a private staging folder for them, and the finished
// workbook is read back and put in place of the file by the file seam's replace-by-rename. A link at
// the name is replaced (its target untouched), a folder, pipe or device there is refused before any
// work, and the old file stays whole when anything fails.
#pragma once

#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// The largest workbook read back from staging; a workbook of a class of years is a few megabytes.
constexpr std::size_t largestWorkbookBytes = std::size_t{1} << 30;

// Why file is no place for a workbook: a folder (EISDIR), a named pipe or a device (notRegularFile);
// success for a regular file, a link or nothing. Asked before any work, so that nothing waits on a pipe.
Status placeForWorkbook(const std::string& file);

// Writes a text of the class files into a cell, made XML-safe (workbook_text.h) first.
void writeText(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column, std::string_view text, lxw_format* format);

// Starts a workbook in a staging folder, lets fill add its sheets, and replaces file with it. Fails,
// saying why about file, when file is no place for a workbook or the workbook cannot be written; the
// staging folder is removed in every case.
Status writeWorkbookFile(const std::string& file, const std::function<void(lxw_workbook*)>& fill);
