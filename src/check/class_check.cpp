/*
 * Checks a class folder's roster, lesson totals, attendance log and journal, and counts the
 * problems in a shared Reporter. checkClassFolder drives a FolderCheck in a fixed order: the
 * totals are read first because the roster check looks modules up in them, but their findings are
 * held back until the roster's are told. The roster check also fills the index of IDs and modules
 * that the log check needs. Interrupted corrections are settled before the log is opened, and the
 * marks counted in the log go to the journal's check. checkLessonTotals runs the totals step
 * alone.
 */
#include "check/class_check.h"

#include "check/check_reporter.h"
#include "check/photo_hints.h"
#include "check/journal_check.h"
#include "check/log_check.h"
#include "check/roster_index.h"
#include "check/roster_line_checks.h"
#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/correction_record.h"
#include "rollcall/data_files.h"
#include "rollcall/field_index.h"
#include "rollcall/log_format.h"
#include "rollcall/record_format.h"
#include "rollcall/roster_format.h"
#include "rollcall/roster_values.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace class_check {

namespace {

// Reads the pieces of a file by the line rule and numbers them by the physical line they come from:
// a piece as long as the maximum is followed by the rest of its line.
struct PhysicalLines {
    RecordStream* stream;
    std::size_t maxChars;
    // Raised before a piece is handed out, so the first line is 1 and 0 stays free to mean the
    // whole file.
    std::size_t lineNumber = 0;
    bool continuing = false;  // the previous piece filled the maximum

    // The next piece; continuation is true when it belongs to the line of the piece before it.
    bool next(std::string_view& piece, bool& continuation) {
        if (!readRecordLine(*stream, maxChars, piece)) return false;
        // Until it is set again below, continuing still describes the piece before this one. With
        // a maximum of 10, a line of 25 characters comes as pieces of 10, 10 and 5: the last two
        // are continuations, and all three keep one line number.
        continuation = continuing;
        if (!continuing) ++lineNumber;
        continuing = piece.size() == maxChars;
        return true;
    }
};

// The total is kept as written, not as a number, so "5" and "05" for one module count as different
// totals.
struct LessonTotal {
    std::size_t lineNumber;
    std::string text;
};

// The state of one check of one folder. It must stay where it was built: keepTotalsFinding
// captures this, so the callback in a copy would still write into the first object.
struct FolderCheck {
    std::string folder;
    Reporter reporter;
    CheckTotals totals;
    std::string rosterFileName, totalsFileName, logFileName;

    // Filled completely before its lines are split into fields: a growing vector moves its
    // strings, and the characters of a short string can move with it, which would leave the fields
    // pointing at freed memory.
    std::vector<RosterLine> roster;
    PhotoCandidates photoCandidates;
    RosterIndex index;
    // True only when the file does not exist. One finding then stands for all the modules; a file
    // that exists but cannot be read leaves this false, and the modules are reported one by one.
    bool totalsFileMissing = false;
    std::unordered_map<std::string, LessonTotal> lessonTotals;
    // The findings of modulesTotal.txt, read first for the roster's check but told after the roster's.
    std::vector<CheckFinding> totalsFindings;
    CheckFindings keepTotalsFinding = [this](const CheckFinding& finding) { totalsFindings.push_back(finding); };
    // A member and not a local of settleCorrections, so that whatever it still holds lasts past
    // the reading of the log and the journal.
    CorrectionTurn correctionTurn;

    // Opens a file of the folder; prints why it cannot be read, except that a missing file is left to the caller.
    bool open(const std::string& file, RecordStream& stream, bool& missing) {
        const Status opened = openExistingRecordStream(file, stream);
        // Both kinds of failure return false, so a caller needs missing to tell a file that does
        // not exist from one whose failure has already been reported here.
        missing = opened.code() == ENOENT;
        if (opened.ok()) {
            // One read comes before the question about the byte-order mark; the rewind then gives
            // the caller the file from its start again.
            std::string_view first;
            if (readRecordLine(stream, 0, first) && stream.hasByteOrderMark())
                reporter.note(file, "starts with a UTF-8 byte-order mark (as a spreadsheet's \"CSV UTF-8\" saves it): "
                                    "it is not part of the first line, and harmless");
            rewindRecordStream(stream);
        }
        if (opened.ok() || missing) return opened.ok();
        reporter.report(unreadableFile, file, 0, [&](std::ostream& out) {
            if (opened.code() == os::notRegularFile)
                out << "is not a regular file";
            else
                out << "cannot be read (" << opened.text() << ")";
            out << "; the program reads it as an empty file";
        });
        return false;
    }

    // Completes a correction of the log that was interrupted and removes the leftovers of corrections,
    // as every reader of the log does first, and tells what it found.
    void settleCorrections() {
        // report adds to the counter behind this pointer, so it must be set before a problem can
        // be told. A correction that could not be completed thus counts as a problem of the log.
        reporter.fileProblems = &totals.logProblems;
        // This can change the folder, so it has to come before the log is opened: marks read
        // earlier could be those of a half-made correction.
        SettleOutcome settled = settleCorrectionsInTurn(folder, correctionTurn);
        os::close(correctionTurn.audit).ignore();  // only locked, never written through here
        const std::string record = pathIn(folder, correctionRecordFile);
        if (settled.completed)
            reporter.warn(completedCorrection, record, 0, [&](std::ostream& out) {
                out << "a correction of the marks was interrupted; it is now completed";
            });
        for (const std::string& name : settled.removed)
            reporter.warn(correctionLeftover, pathIn(folder, name), 0, [&](std::ostream& out) {
                out << "left by an interrupted correction of the marks; removed";
            });
        if (!settled.status.ok())
            reporter.report(unfinishedCorrection, record, 0, [&](std::ostream& out) {
                out << "an interrupted correction of the marks could not be completed ("
                    << settled.status.message() << "); the log and the journal may be out of step";
            });
    }

    void readTotals() {
        // Findings go to totalsFindings until tellTotalsFindings passes them on. The counters and
        // the list in listed are still updated at once.
        reporter.out = &keepTotalsFinding;
        reporter.fileProblems = &totals.totalsProblems;
        RecordStream stream;
        bool missing = false;
        if (!open(totalsFileName, stream, missing)) {
            totalsFileMissing = missing;
            return;
        }
        PhysicalLines lines{&stream, modulesTotalLineMax};
        std::string_view piece;
        bool continuation = false;
        std::size_t longLine = 0;
        std::size_t longLength = 0;
        // Tells of a long line once its full length is known, which is when the next line begins
        // or the file ends. The 0 covers the first call, before a line was read; a line of exactly
        // modulesTotalLineMax characters is not reported.
        auto endLongLine = [&]() {
            if (longLine == 0 || longLength <= modulesTotalLineMax) return;
            reporter.report(longTotalsLine, totalsFileName, longLine, [&](std::ostream& out) {
                out << "line of " << longLength << " characters, over the " << modulesTotalLineMax
                    << " read at once: the rest of it is read as a line of its own";
            });
        };
        while (lines.next(piece, continuation)) {
            // The rest of a long line only adds to its length; no module code or total is taken
            // from it.
            if (continuation) {
                longLength += piece.size();
                continue;
            }
            endLongLine();
            longLine = lines.lineNumber;
            longLength = piece.size();
            std::string_view code, total;
            // code is looked at even after a false return: when it is filled, the line names a
            // module but gives no total.
            if (!splitLessonTotal(piece, code, total)) {
                if (code.empty()) continue;  // a line without fields
                reporter.report(totalWithoutValue, totalsFileName, lines.lineNumber, [&](std::ostream& out) {
                    out << "module " << quoted(code) << " has no total after it";
                });
                continue;
            }
            // Anything but digits is told, "1.5" and "-3" alike, with the number that lessonTotal
            // makes of it. The entry is still stored below, so the module does not also count as
            // one without a total.
            if (total.find_first_not_of("0123456789") != std::string_view::npos) {
                reporter.report(totalNotWhole, totalsFileName, lines.lineNumber, [&](std::ostream& out) {
                    int read = lessonTotal(std::string(total));
                    out << "total " << quoted(total) << " of module " << quoted(code) << " is not a whole number: it is read as "
                        << read;
                    if (read == 0) out << ", and the absence percentage shows N/A";
                });
            }
            auto known = lessonTotals.find(std::string(code));
            if (known != lessonTotals.end() && known->second.text != total) {
                reporter.report(conflictingTotal, totalsFileName, lines.lineNumber, [&](std::ostream& out) {
                    out << "module " << quoted(code) << " is also on line " << known->second.lineNumber << " with total "
                        << quoted(known->second.text) << ": the last line wins, so its total is " << quoted(total);
                });
            }
            lessonTotals[std::string(code)] = LessonTotal{lines.lineNumber, std::string(total)};
        }
        // No further line comes to close the last one, so its length is checked here.
        endLongLine();
        reporter.reportHidden(totalsFileName);
    }

    void readRoster() {
        RecordStream stream;
        bool missing = false;
        if (!open(rosterFileName, stream, missing)) {
            if (missing)
                reporter.report(rosterMissing, rosterFileName, 0, [&](std::ostream& out) {
                    out << "missing: the class has no students, so no roll call or report finds anyone";
                });
            return;
        }
        PhysicalLines lines{&stream, rosterLineMax};
        std::string_view piece;
        bool continuation = false;
        while (lines.next(piece, continuation)) {
            // The first piece of a file is never a continuation, so back() has a line to return.
            // The text keeps only the first piece, while length grows to that of the whole
            // physical line.
            if (continuation)
                roster.back().length += piece.size();
            else
                roster.push_back(RosterLine{lines.lineNumber, piece.size(), std::string(piece), {}});
        }
        // The texts stay where they are from here on, so the fields can point into them.
        for (RosterLine& line : roster) splitFields(line.text, line.fields);
    }

    // Checks the lines in roster order and numbers their IDs and modules for the log's check. It
    // needs readTotals and readRoster to have run; without the totals, modules would be reported
    // as having none.
    void checkRoster() {
        std::unordered_map<std::string_view, std::size_t> firstLineOfId;
        std::unordered_map<std::string_view, std::size_t, IdCaseFoldHash, IdCaseFoldEqual> firstLineOfIdInAnyCase;
        firstLineOfIdInAnyCase.reserve(roster.size());
        reserveFields(index.idNumbers, roster.size());
        std::unordered_set<std::string_view> modulesWithoutTotal;
        for (const RosterLine& line : roster) {
            const std::vector<std::string_view>& fields = line.fields;
            if (line.length > rosterLineMax) {
                reporter.report(longRosterLine, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                    out << "line of " << line.length << " characters, over the " << rosterLineMax
                        << " read at once: the student's line ends after " << rosterLineMax << " characters and the other "
                        << line.length - rosterLineMax << " are read as a line of their own";
                });
            }
            // A line without fields is no student and is not counted; the code below can rely on
            // fields[0].
            if (fields.empty()) continue;
            ++totals.students;
            checkEmptyFields(reporter, rosterFileName, line);
            checkFieldValues(reporter, rosterFileName, line);
            if (moduleFieldsEnd(fields) == firstModuleField) {
                reporter.report(noModule, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                    if (fields.size() <= rosterIdField)
                        out << "no ID and no module code: the line holds only " << quoted(fields[0]);
                    else
                        out << "no module code (they are " << moduleFieldsText() << " fields; this line has "
                            << fields.size() << "): the student is in no module report";
                });
            }
            if (fields.size() > rosterIdField) {
                auto emplaced = firstLineOfId.emplace(fields[rosterIdField], line.lineNumber);
                if (!emplaced.second) {
                    const std::size_t earlierLine = emplaced.first->second;
                    reporter.report(duplicateId, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                        out << "ID " << quoted(fields[rosterIdField]) << " is also on line " << earlierLine
                            << ": the student report takes only the first of these lines";
                    });
                } else if (auto inAnyCase = firstLineOfIdInAnyCase.emplace(fields[rosterIdField], line.lineNumber);
                           !inAnyCase.second) {
                    const std::string_view earlierId = inAnyCase.first->first;
                    const std::size_t earlierLine = inAnyCase.first->second;
                    reporter.report(idsDifferInCase, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                        out << "ID " << quoted(fields[rosterIdField]) << " differs only in letter case from ID "
                            << quoted(earlierId) << " on line " << earlierLine
                            << ": on Windows, whose file names do not tell case apart, both have one photo file";
                    });
                }
                checkPhoto(reporter, rosterFileName, folder, line, photoCandidates);
            }
            const std::size_t end = moduleFieldsEnd(fields);
            for (std::size_t i = firstModuleField; i < end; ++i) {
                // Each code is compared with the earlier ones from the left, and the break stops
                // at the first match. A code written three times gives two findings, both naming
                // its first position.
                for (std::size_t j = firstModuleField; j < i; ++j) {
                    if (fields[j] != fields[i]) continue;
                    reporter.report(duplicateModule, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                        out << "module code " << quoted(fields[i]) << " is written twice (the " << ordinal(j + 1) << " and "
                            << ordinal(i + 1) << " fields): the student report shows it in two rows";
                    });
                    break;
                }
            }
            // A line without module codes was already reported above, so it gets no second finding
            // here.
            if (moduleFieldsEnd(fields) > firstModuleField && !someGroupSelects(line)) {
                reporter.report(noGroup, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                    out << "no group button selects this student: a lecture group (" << lectureGroupCodes.front()
                        << " to " << lectureGroupCodes.back() << ") is read from the " << ordinal(rosterLectureField + 1)
                        << " field, a lab group (" << labGroupCodes.front() << " to " << labGroupCodes.back()
                        << ") from the " << ordinal(rosterLabField + 1)
                        << ", a strand (" << strandCodesText() << ") from the last field after them";
                });
            }
            for (std::size_t i = firstModuleField; i < end; ++i) {
                // Must stay ahead of the continue statements: the log's check needs the module in
                // the index whether or not it has a total.
                addField(index.moduleNumbers, fields[i]);
                if (totalsFileMissing || lessonTotals.count(std::string(fields[i])) != 0) continue;
                // insert succeeds once per code, so a module without a total is reported only on
                // the first roster line that names it, however many students take it.
                if (!modulesWithoutTotal.insert(fields[i]).second) continue;
                reporter.report(noTotal, rosterFileName, line.lineNumber, [&](std::ostream& out) {
                    out << "module " << quoted(fields[i]) << " has no lesson total in " << modulesTotalFile
                        << ": the student report shows N/A as its absence percentage";
                    if (isGroupCode(fields[i]))
                        out << " (" << quoted(fields[i]) << " is a group code: among " << moduleFieldsText()
                            << " fields it is read as a module code)";
                });
            }
            // Comes after the loop above because findField needs the line's modules to be numbered
            // already.
            if (fields.size() > rosterIdField) {
                std::uint32_t id = addField(index.idNumbers, fields[rosterIdField]);
                // Each pair is packed into one number, the ID in the upper 32 bits and the module
                // in the lower: ID 3 with module 5 gives 12884901893. In numeric order the pairs
                // of one ID therefore stand together.
                for (std::size_t i = firstModuleField; i < end; ++i)
                    index.idTakesModule.push_back(std::uint64_t{id} << 32 | findField(index.moduleNumbers, fields[i]));
            }
        }
        totals.modules = index.moduleNumbers.count;
        // Works on the finished list of pairs, so it runs after the last roster line and before
        // the log is checked.
        index.indexModulesOfIds();
        reporter.reportHidden(rosterFileName);
    }

    void tellTotalsFindings(const CheckFindings& found) {
        reporter.out = &found;
        reporter.fileProblems = &totals.totalsProblems;
        // These go straight to found: the reporter counted them when they were made, and a second
        // report would count them twice.
        for (const CheckFinding& finding : totalsFindings) found(finding);
        // A missing totals file matters only when the roster names a module, which is why this
        // waits until the roster has been checked.
        if (totalsFileMissing && index.moduleNumbers.count != 0) {
            reporter.report(totalsMissing, totalsFileName, 0, [&](std::ostream& out) {
                out << "missing: no module has a lesson total, so every absence percentage of the student report "
                       "shows N/A";
            });
        }
    }

    // Checks every record of the log (checkLogRecords); logMarks as there.
    void checkLog(LogMarkCounts* logMarks, bool& logReadWhole, std::uint64_t partedFrom, const WorkProgress* progress) {
        reporter.fileProblems = &totals.logProblems;
        logReadWhole = true;
        RecordStream stream;
        bool missing = false;
        if (!open(logFileName, stream, missing)) {
            // A missing log counts as read whole, since it simply holds no marks. One that cannot
            // be read does not, and the journal's check then gets no mark counts to compare with.
            logReadWhole = missing;
            return;
        }
        logReadWhole = checkLogRecords(stream, index, logFileName, reporter, totals.records, logMarks, partedFrom, progress);
    }
};

}  // namespace

}  // namespace class_check

std::string checkFindingLine(const CheckFinding& finding) {
    std::string line = finding.file;
    if (finding.line > 0) line += ':' + std::to_string(finding.line);
    line += ": ";
    if (finding.kind == CheckFinding::Kind::warning) line += "warning: ";
    return line + finding.message;
}

std::string checkSummaryLine(const CheckTotals& totals) {
    std::ostringstream out;
    if (totals.problems == 0) {
        out << "No problems found";
    } else {
        out << totals.problems << (totals.problems == 1 ? " problem" : " problems") << " found (";
        // Stays empty until a file has been named, so files without problems leave no stray comma:
        // 2 problems in the roster and 1 in the log give two parts with one ", " between them.
        const char* separator = "";
        const std::pair<std::size_t, const char*> files[] = {
            {totals.rosterProblems, rosterFile},
            {totals.totalsProblems, modulesTotalFile},
            {totals.logProblems, attendanceLogFile},
        };
        for (const auto& [count, name] : files) {
            if (count == 0) continue;
            out << separator << count << " in " << name;
            separator = ", ";
        }
        out << ")";
    }
    out << ": " << totals.students << " students, " << totals.modules << " modules, " << totals.lessonTotals
        << " lesson totals, " << totals.records << " attendance records";
    if (totals.warnings > 0) out << "; " << totals.warnings << (totals.warnings == 1 ? " warning" : " warnings");
    return out.str();
}

CheckTotals checkClassFolder(const std::string& folder, const CheckFindings& found, std::vector<FileProblem>* listed,
                             std::size_t listLimit, std::uint64_t partedFrom, const WorkProgress* progress) {
    class_check::FolderCheck check;
    check.folder = folder;
    // listed is filled while the checks run, so problems of the totals file come first in it and
    // can use up listLimit, although found hears of the roster's first.
    check.reporter.listed = listed;
    check.reporter.listLimit = listLimit;
    check.rosterFileName = pathIn(folder, rosterFile);
    check.totalsFileName = pathIn(folder, modulesTotalFile);
    check.logFileName = pathIn(folder, attendanceLogFile);
    check.readTotals();
    // Set before the roster is opened, because readRoster itself reports a roster that is missing
    // or cannot be read.
    check.reporter.fileProblems = &check.totals.rosterProblems;
    check.reporter.out = &found;
    check.readRoster();
    check.checkRoster();
    check.tellTotalsFindings(found);
    check.settleCorrections();
    // The marks are counted for the journal's check only where there is a journal.
    RecordStream journal;
    // Opened only to learn whether it exists; a journal that fails to open for another reason
    // still counts as kept.
    const bool journalKept = openExistingRecordStream(pathIn(folder, rollCallJournalFile), journal).code() != ENOENT;
    LogMarkCounts logMarks;
    bool logReadWhole = true;
    check.checkLog(journalKept ? &logMarks : nullptr, logReadWhole, partedFrom, progress);
    // The journal's check returns its number of warnings, which the reporter has not counted, so
    // the two are added here.
    check.totals.warnings =
        check.reporter.warnings + checkRollCallJournal(folder, logReadWhole ? &logMarks : nullptr, found, progress);
    check.totals.problems = check.reporter.total;
    // Counts modules, not lines: a code with totals on two lines counts once.
    check.totals.lessonTotals = check.lessonTotals.size();
    return check.totals;
}

CheckTotals checkClassFolder(const std::string& folder, std::ostream& out, std::vector<FileProblem>* listed,
                             std::size_t listLimit, std::uint64_t partedFrom) {
    // The lambda selects the overload above. Findings are written as they come, while the summary
    // has to wait for the finished totals.
    const CheckTotals totals = checkClassFolder(
        folder, [&](const CheckFinding& finding) { out << checkFindingLine(finding) << '\n'; }, listed, listLimit,
        partedFrom);
    out << checkSummaryLine(totals) << '\n';
    return totals;
}

// The findings held back in the check are dropped with it, and the result comes from listed alone.
// A missing totals file gives an empty list, because only the full check reports it.
std::vector<FileProblem> checkLessonTotals(const std::string& folder, std::size_t listLimit) {
    std::vector<FileProblem> problems;
    class_check::FolderCheck check;
    check.folder = folder;
    check.reporter.listed = &problems;
    check.reporter.listLimit = listLimit;
    check.totalsFileName = pathIn(folder, modulesTotalFile);
    check.readTotals();
    return problems;
}
