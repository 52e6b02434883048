// Reading a spreadsheet's CSV export (a header row, then one row a record) with libcsv.
#pragma once

#include "platform/status.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    std::size_t line = 0;  // the line of the file on which the row starts, from 1
    std::vector<std::string> fields;
};

struct CsvTable {
    char separator = ',';
    std::vector<CsvRow> rows;  // the header row first
    std::size_t failureLine = 0;  // where the bytes stopped being CSV; 0 when they never did
    Status failure;               // why they stopped being CSV
};

// The separator of a CSV file judged by its header line: the most frequent of ',', ';' and tab outside
// quotes, ',' when none is there. A UTF-8 byte-order mark in front is passed over.
char detectSeparator(std::string_view bytes);

// Splits bytes into rows and fields: a UTF-8 byte-order mark at the start is dropped, quoted fields may
// hold separators, quotes ("") and line breaks, blank lines are passed over. separator 0 means detect.
CsvTable readCsv(std::string_view bytes, char separator = 0);
