/*
 * Compares the journal of roll calls with the marks already counted from the attendance log and
 * hands over each mismatch as a warning. One pass over the journal fills two maps: how many lines
 * each mark has, and which start times each module and group has on a day. The maps are then read
 * in three steps: log against journal, journal against log, and days with more than one roll call.
 * The comparison goes by counts per ID, module and status, so it tells how many marks differ, not
 * which line of the log.
 */
#include "check/journal_check.h"

#include "check/check_reporter.h"
#include "check/escaped_text.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "rollcall/record_format.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using class_check::Reporter;

// A mark as both files hold it: ID, module and status.
using MarkKey = LogMarkCounts::key_type;

std::string describeMark(const MarkKey& key) {
    return escapedText(std::get<0>(key) + "," + std::get<1>(key) + "," + std::get<2>(key));
}

// Takes five characters from position 11, so "2024-03-05 09:15:00" gives "09:15". substr throws on
// a text shorter than 11 characters, so pass only start times of lines that parseJournalLine
// accepted.
std::string clockOf(const std::string& timestamp) {
    return timestamp.substr(11, 5);
}

}  // namespace

std::size_t checkRollCallJournal(const std::string& folder, const LogMarkCounts* logMarks, const CheckFindings& found,
                                 const WorkProgress* progress) {
    const std::string journalName = pathIn(folder, rollCallJournalFile);
    RecordStream journal;
    if (!openExistingRecordStream(journalName, journal).ok()) return 0;  // the check of the files tells why
    // Marks counted from part of the log would show journal lines without a mark that has one; the
    // log's check reports the failure.
    if (logMarks == nullptr) return 0;
    const LogMarkCounts& marks = *logMarks;

    Reporter reporter;
    reporter.out = &found;
    std::map<MarkKey, std::size_t> journalled;
    // The roll calls of each module and group on each day: their start times, in the order first met.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> rollCalls;
    JournalEntry entry;
    std::size_t lineNumber = 0;
    forEachRecordLine(journal, journalLineMax, [&](std::string_view line) {
        if (progress != nullptr && progress->cancelled()) return;
        // Counted before parsing, so that empty and rejected lines keep the later line numbers
        // right.
        ++lineNumber;
        if (!parseJournalLine(line, entry)) {
            if (!line.empty())
                reporter.warn(class_check::notJournalLine, journalName, lineNumber, [&](std::ostream& o) {
                    o << "not a journal line (started,module,group,place,ID,status,marked): it is left out";
                });
            return;
        }
        ++journalled[MarkKey(entry.id, entry.module, entry.status)];
        std::vector<std::string>& starts =
            rollCalls[{std::string(timestampDate(entry.started)), entry.module, entry.group}];
        // Lines that share a start time belong to one roll call, so twenty lines with the same
        // start add a single entry.
        if (std::find(starts.begin(), starts.end(), entry.started) == starts.end()) starts.push_back(entry.started);
    });
    // With the journal only partly counted, marks whose lines were passed over would be reported
    // as having none.
    if (progress != nullptr && progress->cancelled()) return reporter.warnings;
    reporter.reportHidden(class_check::notJournalLine, journalName);

    const std::string logName = pathIn(folder, attendanceLogFile);
    for (const auto& mark : marks) {
        const auto& key = mark.first;
        const std::size_t count = mark.second;
        auto it = journalled.find(key);
        const std::size_t lines = it == journalled.end() ? 0 : it->second;
        // With 3 such marks in the log and 1 journal line, this tells of 2 of the 3. The test also
        // keeps the unsigned subtraction from wrapping.
        if (count > lines)
            reporter.warn(class_check::markWithoutJournalLine, logName, 0, [&](std::ostream& o) {
                o << count - lines << " of the " << count << " marks " << describeMark(key)
                  << " have no journal line (made before the journal was kept, while it could not be written, or by hand)";
            });
    }
    // The other direction needs its own loop, since a mark found only in the journal is never met
    // above. A status changed by hand from 2 to 1 shows up in both: the 1 lacks a journal line,
    // the 2 lacks a mark.
    for (const auto& journalLine : journalled) {
        const auto& key = journalLine.first;
        const std::size_t lines = journalLine.second;
        auto it = marks.find(key);
        const std::size_t count = it == marks.end() ? 0 : it->second;
        if (lines > count)
            reporter.warn(class_check::journalLineWithoutMark, journalName, 0, [&](std::ostream& o) {
                o << lines - count << " of the " << lines << " journal lines of the mark " << describeMark(key)
                  << " have no mark in " << attendanceLogFile << " (a mark removed or changed by hand?)";
            });
    }
    reporter.reportHidden(class_check::markWithoutJournalLine, logName);
    reporter.reportHidden(class_check::journalLineWithoutMark, journalName);

    for (const auto& rollCall : rollCalls) {
        const auto& day = rollCall.first;
        const std::vector<std::string>& starts = rollCall.second;
        if (starts.size() < 2) continue;
        reporter.warn(class_check::twoRollCallsOnADay, journalName, 0, [&](std::ostream& o) {
            o << starts.size() << " roll calls of module " << escapedText(std::get<1>(day)) << ", group "
              << escapedText(std::get<2>(day))
              << " on " << std::get<0>(day) << " (started at";
            for (const std::string& start : starts) o << ' ' << clockOf(start);
            o << "): a lesson's students may be marked twice";
        });
    }
    reporter.reportHidden(class_check::twoRollCallsOnADay, journalName);
    return reporter.warnings;
}
