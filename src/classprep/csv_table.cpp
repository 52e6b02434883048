#include "classprep/csv_table.h"

#include "rollcall/record_format.h"

#include <csv.h>

namespace {

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark) bytes.remove_prefix(utf8ByteOrderMark.size());
    return bytes;
}

// Where libcsv's callbacks put what they find; line is the line being fed to the parser.
struct Collector {
    CsvTable* table = nullptr;
    std::size_t line = 0;
    std::size_t rowEndLine = 0;  // the line on which the last row ended
    CsvRow row;
};

void onField(void* data, std::size_t size, void* context) {
    Collector& collector = *static_cast<Collector*>(context);
    std::string field(static_cast<const char*>(data), size);
    if (collector.row.fields.empty()) {
        // The first field ends on the line being fed; a quoted one may have begun lines earlier.
        std::size_t breaks = 0;
        for (char c : field) breaks += c == '\n';
        collector.row.line = collector.line - breaks;
    }
    collector.row.fields.push_back(std::move(field));
}

void onRowEnd(int, void* context) {
    Collector& collector = *static_cast<Collector*>(context);
    collector.table->rows.push_back(std::move(collector.row));
    collector.row = CsvRow();
    collector.rowEndLine = collector.line;
}

// Only the space pads a field: with tab as separator, a tab must not be taken for padding.
int isPadding(unsigned char c) { return c == ' '; }

}  // namespace

char detectSeparator(std::string_view bytes) {
    bytes = withoutByteOrderMark(bytes);
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

CsvTable readCsv(std::string_view bytes, char separator) {
    bytes = withoutByteOrderMark(bytes);
    CsvTable table;
    table.separator = separator != 0 ? separator : detectSeparator(bytes);
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        table.failure = Status::described("out of memory");
        return table;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(table.separator));
    csv_set_space_func(&parser, isPadding);
    Collector collector;
    collector.table = &table;
    // Fed a line at a time, so that each row can be told the line it starts on.
    while (!bytes.empty() && table.failure.ok()) {
        std::size_t end = bytes.find('\n');
        std::string_view piece = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
        ++collector.line;
        if (csv_parse(&parser, piece.data(), piece.size(), onField, onRowEnd, &collector) != piece.size()) {
            table.failureLine = collector.line;
            table.failure = Status::described(csv_strerror(csv_error(&parser)));
        }
        bytes.remove_prefix(piece.size());
    }
    // libcsv's own test of an open quote at the end is not relied on: a field begun in quotes and not
    // yet ended is one.
    constexpr int fieldBegun = 2;
    if (table.failure.ok() && parser.pstate == fieldBegun && parser.quoted) {
        table.failureLine = collector.row.fields.empty() ? collector.rowEndLine + 1 : collector.row.line;
        table.failure = Status::described("a quoted field in this row is not closed before the end of the file");
    }
    if (table.failure.ok() && csv_fini(&parser, onField, onRowEnd, &collector) != 0) {
        table.failureLine = collector.line;
        table.failure = Status::described(csv_strerror(csv_error(&parser)));
    }
    csv_free(&parser);
    return table;
}
