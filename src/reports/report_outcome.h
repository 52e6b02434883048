// What the two reports share: how a failed write or read is told.
#pragma once

#include "rollcall/log_format.h"
#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>

// The message shown when a report file could not be written, e.g. "The module report could not be
// written: ModuleReport.xls: Permission denied".
std::string reportNotWrittenMessage(std::string_view reportName, const Status& failure);

// The failure of the stream over file when it met a read error; success when it read cleanly.
Status readCleanly(const RecordStream& stream, const char* file);

// The message shown when a report stopped at an input that exists but could not be read, e.g. "The
// module report was not made: ...".
std::string reportNotReadMessage(std::string_view reportName, const Status& failure);
