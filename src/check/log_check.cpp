#include "check/log_check.h"

#include "check/log_problems.h"
#include "rollcall/file_parts.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_table.h"

#include <memory>
#include <string_view>
#include <vector>

namespace class_check {

namespace {

// Reports to sink (the reporter, or the problems of a part of the log) why a record is counted by
// no report; nothing is allocated per record.
template <typename Sink>
void checkRecord(const RosterIndex& index, const std::string& logFileName, std::string_view record,
                 std::size_t lineNumber, Sink& sink) {
    std::string_view id, module, status;
    const bool hasStatus = splitRecord(record, id, module, status);
    if (!record.empty() && record[0] == ',') {
        sink.report(emptyId, logFileName, lineNumber, [&](std::ostream& out) {
            out << "record " << quoted(record) << " has an empty ID: its fields move down one place and no report counts it";
        });
        return;
    }
    if (!hasStatus) {
        sink.report(tooFewFields, logFileName, lineNumber, [&](std::ostream& out) {
            out << "record " << quoted(record) << " has too few fields (ID, module and status are needed): no report counts it";
        });
        return;
    }
    if (!isStatusCode(status)) {
        sink.report(unknownStatus, logFileName, lineNumber, [&](std::ostream& out) {
            out << "status " << quoted(status) << " is none of 1, 2, 3, 4: no report counts this record";
        });
        return;
    }
    std::uint32_t student = findField(index.idNumbers, id);
    if (student == notInIndex) {
        sink.report(unknownId, logFileName, lineNumber, [&](std::ostream& out) {
            out << "ID " << quoted(id) << " is on no roster line: no report counts this record";
            if (id == "0000") out << " (0000 is the ID shown at the end of a class list)";
        });
        return;
    }
    std::uint32_t course = findField(index.moduleNumbers, module);
    if (course == notInIndex) {
        sink.report(unknownModule, logFileName, lineNumber, [&](std::ostream& out) {
            out << "module " << quoted(module) << " is on no roster line: no report counts this record";
        });
        return;
    }
    if (!index.takesModule(student, course)) {
        sink.report(moduleNotTaken, logFileName, lineNumber, [&](std::ostream& out) {
            out << "student " << quoted(id) << " does not take module " << quoted(module)
                << " on the roster: no report counts this record";
        });
    }
}

// Reports to sink a line of the log over the line maximum.
template <typename Sink>
void reportLongLogLine(const std::string& logFileName, std::size_t lineNumber, std::size_t length, Sink& sink) {
    if (length <= logLineMax) return;
    sink.report(longLogLine, logFileName, lineNumber, [&](std::ostream& out) {
        out << "line of " << length << " characters, over the " << logLineMax
            << " read at once: the rest of it is read as further records";
    });
}

// A table of every ID and module that the roster pairs and that make a MarkKey, its counts 0.
std::unique_ptr<MarkTable> rosterMarkTable(const RosterIndex& index) {
    auto table = std::make_unique<MarkTable>(index.idTakesModule.size());
    index.forEachIdAndModule([&](std::string_view id, std::string_view module) {
        MarkKey key;
        if (markKeyOf(id, module, key)) table->add(key);
    });
    return table;
}

// What the reading of a part of the log (or of the whole) finds, its lines numbered from 1.
struct LogPart {
    PartProblems problems;
    std::size_t pieces = 0, continuations = 0, emptyLines = 0;
    explicit LogPart(std::size_t listLimit) : problems(listLimit) {}
};

// Reads a part of the log by the loop of the reports: a plain mark of a student whose roster line
// holds its module is counted in table at once, every other record is looked at by checkRecord.
// Counts those other records by ID, module and status into marks when it is given.
void checkLogPart(const RosterIndex& index, const std::string& logFileName, RecordStream& stream, MarkTable& table,
                  LogMarkCounts* marks, LogPart& part) {
    PartProblems& problems = part.problems;
    auto countMark = [&](std::string_view record) {
        std::string_view id, module, status;
        if (marks != nullptr && splitRecord(record, id, module, status))
            ++(*marks)[{std::string(id), std::string(module), std::string(status)}];
    };
    auto check = [&](std::string_view record, std::size_t lineNumber) {
        problems.record = record;
        checkRecord(index, logFileName, record, lineNumber, problems);
    };
    auto checkLongLine = [&](std::size_t lineNumber, std::size_t length) {
        problems.record = {};
        problems.length = length;
        reportLongLogLine(logFileName, lineNumber, length, problems);
    };

    // The pieces are numbered among all pieces read; a piece that goes on a long line numbers no line.
    bool continuing = false;  // the previous piece filled the maximum
    std::size_t longLine = 0, longLength = 0;
    auto onOtherRecord = [&](std::string_view record, std::size_t piece) {
        check(record, piece - part.continuations);
        countMark(record);
    };
    auto onPiece = [&](std::string_view piece, std::size_t number) {
        countMark(piece);
        if (continuing) {
            ++part.continuations;
            longLength += piece.size();
            continuing = piece.size() == logLineMax;
            if (!continuing) checkLongLine(longLine, longLength);
            return;
        }
        const std::size_t lineNumber = number - part.continuations;
        if (piece.size() == logLineMax) {
            continuing = true;
            longLine = lineNumber;
            longLength = piece.size();
        }
        if (piece.empty()) {
            ++part.emptyLines;
            return;
        }
        check(piece, lineNumber);
    };
    part.pieces = tallyMarkLines(stream, table, onOtherRecord, onPiece);
    if (continuing) checkLongLine(longLine, longLength);
}

}  // namespace

bool checkLogRecords(RecordStream& stream, const RosterIndex& index, const std::string& logFileName,
                     Reporter& reporter, std::size_t& records, LogMarkCounts* logMarks, std::uint64_t partedFrom,
                     const WorkProgress* progress) {
    bool logReadWhole = true;
    const std::size_t listLimit = reporter.listed != nullptr ? reporter.listLimit : 0;
    const std::vector<std::uint64_t> cuts = fileCuts(stream, partedFrom);
    // A thread's table of the marks the roster pairs and its counts of the others.
    struct Share {
        std::unique_ptr<MarkTable> table;
        LogMarkCounts marks;
    };
    std::vector<Share> shares(cuts.size() == 2 ? 1 : partThreads());
    std::vector<LogPart> parts;  // each made in its place, so that the room its problems reserve stays
    parts.reserve(cuts.size() - 1);
    for (std::size_t part = 0; part + 1 < cuts.size(); ++part) parts.emplace_back(listLimit);
    std::vector<Status> read;
    auto checkPart = [&](std::size_t at, std::size_t part, RecordStream& partStream) {
        if (progress != nullptr && progress->cancelled()) return;
        Share& share = shares[at];
        if (!share.table) share.table = rosterMarkTable(index);
        checkLogPart(index, logFileName, partStream, *share.table, logMarks != nullptr ? &share.marks : nullptr, parts[part]);
    };
    if (cuts.size() == 2) {
        checkPart(0, 0, stream);
        read.push_back(stream.status());
    } else {
        read = readParts(stream, cuts, shares.size(), checkPart);
    }
    // Cancelled, some parts were never read: their counts and problems are missing, and the caller drops them.
    if (progress != nullptr && progress->cancelled()) return false;

    std::size_t lines = 0;  // of the parts reported
    Status failure;
    for (std::size_t part = 0; part < parts.size() && failure.ok(); ++part) {
        for (const PartProblems::Kept& problem : parts[part].problems.kept) {
            if (problem.kind == longLogLine)
                reportLongLogLine(logFileName, lines + problem.line, problem.length, reporter);
            else
                checkRecord(index, logFileName, std::string_view(problem.record.data(), problem.size), lines + problem.line,
                            reporter);
        }
        parts[part].problems.countUnkept(reporter);
        lines += parts[part].pieces - parts[part].continuations;
        records += parts[part].pieces - parts[part].continuations - parts[part].emptyLines;
        failure = read[part];
    }
    if (!failure.ok()) {
        logReadWhole = false;
        reporter.report(unreadableFile, logFileName, 0, [&](std::ostream& out) {
            out << "cannot be read past line " << lines << " (" << failure.text() << "): the records after it are not checked";
        });
    }
    reporter.reportHidden(logFileName);
    if (logMarks == nullptr || !logReadWhole) return logReadWhole;
    MarkTable& rosterMarks = *shares[0].table;
    for (std::size_t share = 1; share < shares.size(); ++share) {
        if (shares[share].table) rosterMarks.addCounts(*shares[share].table);
        for (const auto& [key, count] : shares[share].marks) (*logMarks)[key] += count;
    }
    for (const auto& [key, count] : shares[0].marks) (*logMarks)[key] += count;
    index.forEachIdAndModule([&](std::string_view id, std::string_view module) {
        MarkKey key;
        if (!markKeyOf(id, module, key)) return;
        const StatusCounts& counts = rosterMarks.find(key)->counts;
        const std::int32_t byStatus[] = {counts.present, counts.absent, counts.late, counts.excused};
        for (std::size_t status = 0; status < 4; ++status)
            if (byStatus[status] > 0)
                (*logMarks)[{std::string(id), std::string(module), std::string(1, static_cast<char>('1' + status))}] +=
                    static_cast<std::size_t>(byStatus[status]);
    });
    return logReadWhole;
}

}  // namespace class_check
