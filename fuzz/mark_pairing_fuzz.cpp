// Pairs journal lines with the marks of the log while both stream past, and narrows a summary to a
// period, and checks both against readMarkLog, which holds both files whole: a journal line has a
// mark exactly when readMarkLog gives it one, and a summary row of a period counts exactly the
// marks of its student and module whose journal line tells of a roll call started within the
// period, the marks without a line being those left out.
// Input: studentList.txt, 0x1e, AttendanceRecord.txt, 0x1e, RollCallJournal.txt, 0x1e, "FROM,TO".
// readMarkLog takes a journal line of any length, which the streams read in pieces: such inputs are
// passed over. Both skip a byte-order mark at the start of either file.
#include "fuzz_support.h"
#include "reports/summary.h"
#include "rollcall/journal.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_pairing.h"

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
    const std::size_t leftOut = readSummaryJournal(periodJournal, "", tally, period).marksLeftOut;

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
