// Finds the marks on every line, and then on some lines, of a log and a journal while both stream past,
// copies both with some of the marks changed, and checks all of it against readMarkLog and
// correctedFiles, which hold the files whole: the same marks, the same journal lines paired with them,
// the same bytes after the changes.
// Input: AttendanceRecord.txt, 0x1e, RollCallJournal.txt, 0x1e, a byte a mark choosing its change.
// Lines longer than the streaming reader keeps of a line are passed over, as no mark is that long.
#include "fuzz_support.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_scan.h"

#include <string>
#include <tuple>
#include <vector>

using fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InScratchFolder scratch;
    std::vector<std::string> parts = fuzz::splitInput(data, size, 3);
    const std::string &log = parts[0], &journal = parts[1], &choices = parts[2];
    const MarkLog reference = readMarkLog(log, journal);
    for (const auto* lines : {&reference.logLines, &reference.journalLines})
        for (const FileLine& line : *lines)
            if (line.text.size() > scannedTextMax) return 0;
    fuzz::putFile("log.txt", log);
    fuzz::putFile("journal.txt", journal);
    os::FileHandle logFile, journalFile;
    expect(os::openForReading("log.txt", false, logFile).ok(), "the log opens");
    expect(os::openForReading("journal.txt", false, journalFile).ok(), "the journal opens");

    std::vector<std::size_t> every, some;
    for (const FileLine& line : reference.logLines) every.push_back(line.number);
    for (std::size_t i = 0; i < reference.marks.size(); ++i)
        if (i < choices.size() && (choices[i] & 1)) some.push_back(reference.marks[i].line);
    const FoundMarks all = findMarksOnLines(logFile, log.size(), journalFile, journal.size(), every);
    const FoundMarks picked = findMarksOnLines(logFile, log.size(), journalFile, journal.size(), some);
    expect(all.status.ok() && picked.status.ok(), "both files are read");
    expect(all.marks.size() == reference.marks.size(), "every mark is found");
    expect(picked.marks.size() == some.size(), "every mark asked for is found");
    expect(all.allMarks == reference.marks.size() && all.notMarks == reference.notMarks, "the lines are counted");

    std::vector<MarkChange> changes;
    std::vector<CopyChange> logChanges, journalChanges;
    for (std::size_t i = 0; i < reference.marks.size(); ++i) {
        const Mark& mark = reference.marks[i];
        const FoundMark* found = all.onLine(mark.line);
        expect(found != nullptr && found->text == reference.logLines[mark.line - 1].text, "the mark's line");
        expect(found->mark.journalLine == mark.journalLine, "the same journal line pairs with the mark");
        expect(found->statusOffset == logStatusOffset(reference, mark), "the mark's status is found");
        if (const FoundMark* alone = picked.onLine(mark.line))
            expect(alone->mark.journalLine == mark.journalLine, "asked for alone, it pairs the same");
        if (mark.journalLine != 0)
            expect(found->journalStatusOffset == journalStatusOffset(reference, mark), "the journal's status");
        if (i >= choices.size() || (choices[i] & 2) == 0) continue;
        const char status = (choices[i] & 4) ? 0 : static_cast<char>('1' + (choices[i] >> 3) % 4);
        changes.push_back({mark.line, status});
        logChanges.push_back({found->offset, found->size, found->statusOffset, status});
        if (mark.journalLine != 0)
            journalChanges.push_back({found->journalOffset, found->journalSize, found->journalStatusOffset, status});
    }
    const CorrectedFiles expected = correctedFiles(log, journal, reference, changes);
    for (auto [from, length, copyChanges, want] :
         {std::tuple{&logFile, log.size(), logChanges, expected.log},
          std::tuple{&journalFile, journal.size(), journalChanges, expected.journal}}) {
        fuzz::putFile("copy.txt", "");
        os::FileHandle copy;
        expect(os::openForAppending("copy.txt", copy).ok(), "the copy opens");
        expect(copyWithChanges(*from, length, copy, copyChanges).ok(), "the copy is written");
        expect(os::close(copy).ok(), "the copy is closed");
        expect(fuzz::readFile("copy.txt") == want, "the copy is the corrected file");
    }
    return 0;
}
