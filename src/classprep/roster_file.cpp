/*
 * Reads and writes the files around a roster import. The folder's roster gives the names already
 * known by ID, the CSV export is read whole and parsed, and the imported lines become the new
 * roster. The write goes in a fixed order: read the old roster, keep a copy of it, then replace
 * it, and a failure at one step ends it before the next.
 */
#include "classprep/roster_file.h"

#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/record_format.h"
#include "rollcall/text_file.h"

#include <algorithm>
#include <cerrno>

RosterNames rosterNames(const std::string& folder) {
    RosterNames names;
    RecordStream roster;
    // Without a roster the marks are listed without names.
    if (!openExistingRecordStream(pathIn(folder, rosterFile), roster).ok()) return names;
    std::string_view line;
    std::vector<std::string_view> fields;
    while (readRecordLine(roster, rosterLineMax, line)) {
        splitFields(line, fields);
        if (fields.size() >= 2) names.try_emplace(std::string(fields[1]), fields[0]);
    }
    return names;
}

RosterCsv readRosterCsv(const std::string& path, char separator) {
    RosterCsv csv;
    std::string bytes;
    csv.unreadable = readWholeFile(path, bytes);
    if (csv.unreadable.ok()) csv.table = readCsv(bytes, separator);
    return csv;
}

RosterWrite writeImportedRoster(const std::string& folder, const std::vector<std::string>& lines, bool replace) {
    RosterWrite write;
    write.rosterPath = pathIn(folder, rosterFile);
    std::string previous;
    // A roster that does not exist leaves previous empty and is simply written. Any other failure
    // stops here, since a roster that cannot be read could not be kept either.
    if (Status read = readWholeFile(write.rosterPath, previous); !read.ok() && read.code() != ENOENT) {
        write.failure = read;
        return write;
    }
    // A last line without a line break counts too: "a\nb" and "a\nb\n" are both 2 lines.
    write.oldLines = static_cast<std::size_t>(std::count(previous.begin(), previous.end(), '\n')) +
                     (previous.empty() || previous.back() == '\n' ? 0 : 1);
    if (!previous.empty()) {
        if (!replace) {
            write.outcome = RosterWrite::Outcome::holdsRoster;
            return write;
        }
        // The copy must be in place before the roster is replaced; when it fails, the old roster
        // is still untouched.
        if (Status kept = replaceFileContents(write.rosterPath + ".bak", previous, write.rosterPath); !kept.ok()) {
            write.failure = kept;
            return write;
        }
        write.keptOld = true;
    }
    std::string contents;
    for (const std::string& line : lines) contents.append(line).append(lineBreak);
    if (Status written = replaceFileContents(write.rosterPath, contents); !written.ok()) {
        write.failure = written;
        return write;
    }
    write.outcome = RosterWrite::Outcome::written;
    return write;
}
