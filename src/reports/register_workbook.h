// The register of a day as an Excel workbook, written with libxlsxwriter: one sheet per roll call.
#pragma once

#include "reports/register.h"

#include <cstddef>
#include <string>
#include <vector>

// How many roll calls get a sheet at most; a last sheet "Register" says how many were left out.
constexpr std::size_t registerRollCallSheets = 250;

// Writes the workbook to file: for each roll call a sheet with its date, time, module and group, then
// the name, ID and status of each student; a day without roll calls gives one sheet that says so. The
// file is replaced as every replaced file is (workbook_file.h). Fails, saying why, when the workbook cannot be written.
Status writeRegisterWorkbook(const std::string& file, const std::vector<RegisterRollCall>& rollCalls,
                             const std::string& day);
