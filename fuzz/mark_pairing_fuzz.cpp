// Pairs journal lines with the marks of the log while both stream past, and narrows a summary to a
// period, and checks both against readMarkLog, which holds both files whole: a journal line has a
// mark exactly when readMarkLog gives it one, and a summary row of a period counts exactly the
// marks of its student and module whose journal line tells of a roll call started within the
// period, the marks without a line being those left out.
// Each journal line is also split after the line before it, as the summary's loop does, and the
// summary's roll calls of the period are checked against tallyJournal's.
// Input: studentList.txt, 0x1e, AttendanceRecord.txt, 0x1e, RollCallJournal.txt, 0x1e, "FROM,TO".
// readMarkLog takes a journal line of any length, which the streams read in pieces: such inputs are
// passed over. Both skip a byte-order mark at the start of either file.
#include "fuzz_support.h"
#include "reports/summary.h"
#include "rollcall/journal.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_pairing.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using fuzz::expect;

std::int32_t& countOf(StatusCounts& counts, std::string_view status) {
    return status == "1" ? counts.present : status == "2" ? counts.absent : status == "3" ? counts.late : counts.excused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = fuzz::splitInput(data, size, 4);
    const std::string &roster = parts[0], &log = parts[1], &journal = parts[2];

    // Each line split after the last journal line before it as alone.
    std::string lastSplit;  // a copy, as a line read goes at the next read
    RecordStream lines = recordStreamFromText(journal);
    forEachRecordLine(lines, logLineMax, [&](std::string_view line) {
        JournalFields before, alone, after;
        if (!splitJournalLine(lastSplit, before)) before = JournalFields{};
        const bool split = splitJournalLine(line, alone);
        expect(splitJournalLineAfter(line, before, after) == split, "a line split after another is taken otherwise");
        auto all = [](const JournalFields& f) {
            return std::make_tuple(f.started, f.module, f.group, f.place, f.id, f.status, f.marked);
        };
        expect(!split || all(after) == all(alone), "a line split after another has other fields");
        if (split) lastSplit = line;
    });

    const MarkLog reference = readMarkLog(log, journal);
    for (const FileLine& line : reference.journalLines)
        if (line.text.size() > journalLineMax) return 0;

    std::set<std::size_t> referenceLines;
    for (const Mark& mark : reference.marks)
        if (mark.journalLine != 0) referenceLines.insert(mark.journalLine);
    RecordStream journalStream = recordStreamFromText(journal), logStream = recordStreamFromText(log);
    std::set<std::size_t> pairedLines;
    for (const PairedJournalLine& line : pairJournalLines(journalStream, logStream, {}))
        if (line.hasMark) pairedLines.insert(line.line);
    expect(pairedLines == referenceLines, "a journal line has a mark other than readMarkLog's");

    // The period: two fields of the last part, each a date or empty.
    const std::string& periodText = parts[3];
    const std::size_t comma = periodText.find(',');
    SummaryPeriod period{periodText.substr(0, comma), comma == std::string::npos ? "" : periodText.substr(comma + 1)};
    for (const std::string* day : {&period.from, &period.to})
        if (!day->empty() && !isCalendarDate(*day)) return 0;
    // Without a period the summary counts every mark, those without a journal line too.
    if (!period.given()) return 0;

    SummaryTally tally;
    RecordStream rosterStream = recordStreamFromText(roster);
    loadSummaryRoster(rosterStream, tally);
    RecordStream periodLog = recordStreamFromText(log), periodJournal = recordStreamFromText(journal);
    tallySummaryLog(periodLog, tally, partedReadSize, LogMarkRule::wellFormed);
    const SummaryJournal read = readSummaryJournal(periodJournal, "", tally, period);
    const std::size_t leftOut = read.marksLeftOut;

    // The roll calls of the period, as tallyJournal counts them.
    RecordStream plainJournal = recordStreamFromText(journal);
    std::size_t plainLines = 0;
    std::vector<LessonRow> lessons = tallyJournal(plainJournal, "", plainLines);
    lessons.erase(std::remove_if(lessons.begin(), lessons.end(),
                                 [&](const LessonRow& lesson) { return !startedInPeriod(lesson.started, period); }),
                  lessons.end());
    expect(read.lines == plainLines, "the summary reads other lines of the journal than tallyJournal");
    expect(read.lessons.size() == lessons.size(), "the summary has other roll calls than tallyJournal");
    for (std::size_t i = 0; i < lessons.size(); ++i) {
        const LessonRow &a = read.lessons[i], &b = lessons[i];
        const StatusCounts &x = a.counts, &y = b.counts;
        expect(std::tie(a.module, a.started, a.group, x.present, x.absent, x.late, x.excused) ==
                   std::tie(b.module, b.started, b.group, y.present, y.absent, y.late, y.excused),
               "a roll call of the summary differs from tallyJournal's");
    }

    std::map<std::pair<std::string, std::string>, StatusCounts> expected;
    std::map<std::pair<std::string, std::string>, std::size_t> expectedLeftOut;
    for (const Mark& mark : reference.marks) {
        const std::pair<std::string, std::string> key{std::string(mark.id), std::string(mark.module)};
        const std::string_view day = std::string_view(mark.journal.started).substr(0, 10);
        if (mark.journalLine == 0)
            ++expectedLeftOut[key];
        else if ((period.from.empty() || day >= period.from) && (period.to.empty() || day <= period.to))
            ++countOf(expected[key], mark.status);
    }
    std::size_t rowsLeftOut = 0;
    forEachSummaryRow(tally, SummaryOptions{}, [&](const SummaryRow& row) {
        const StatusCounts want = expected[{row.id, row.module}];
        expect(row.counts.present == want.present && row.counts.absent == want.absent && row.counts.late == want.late &&
                   row.counts.excused == want.excused,
               "a row of the period counts other marks than those of its roll calls");
        rowsLeftOut += expectedLeftOut[{row.id, row.module}];
    });
    expect(leftOut == rowsLeftOut, "the marks left out are not those of the rows without a journal line");
    return 0;
}
