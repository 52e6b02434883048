// The summary's one reading of the journal: the roll calls, those that took each student in each of
// their modules (every roll call of the module held for one of the student's groups, lecture group,
// lab group or strand as the roster gives them, and every other roll call of the module in which the
// student was marked), and with a period the journal lines of each row that narrow its counts.
#include "reports/summary.h"

#include "rollcall/log_format.h"
#include "rollcall/mark_table.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// Counts the lines of journal into share, as tallyJournal reads them: lines of at most logLineMax
// characters, a longer one in pieces. The rows' journal lines are counted as readMarkLog takes the
// lines, whole up to journalLineMax characters: a longer line is put together from its pieces.
void countJournalLines(RecordStream& journal, const std::string& module, const SummaryTally& tally,
                       const SummaryPeriod& period, JournalCount& share) {
    const bool periodGiven = period.given();
    JournalFields fields;
    // A journal line of a row of the tally, counted for the pairing with its marks.
    auto countRowLine = [&](const JournalFields& line, std::size_t place, bool inPeriod) {
        if (place == noCountsPlace) return;
        std::int32_t StatusCounts::*counter = statusCounter(line.status);
        ++(share.rowLines.all[place].*counter);
        if (inPeriod) ++(share.rowLines.inPeriod[place].*counter);
    };
    auto countLongLine = [&](std::string_view line) {
        JournalFields whole;
        if (splitJournalLine(line.substr(0, journalLineMax), whole))
            countRowLine(whole, countsPlace(tally, whole.id, whole.module), startedInPeriod(whole.started, period));
    };
    std::string longLine;     // the pieces so far of a line longer than a piece, up to journalLineMax + 1 characters
    bool continuing = false;  // the piece before filled logLineMax: this one goes on its line
    std::string_view piece;
    while (readRecordLine(journal, logLineMax, piece)) {
        ++share.lines;
        const bool whole = !continuing && piece.size() < logLineMax;
        if (periodGiven && !whole) {
            if (!continuing) longLine.clear();
            if (longLine.size() <= journalLineMax) longLine.append(piece.substr(0, journalLineMax + 1 - longLine.size()));
            if (piece.size() < logLineMax) countLongLine(longLine);
        }
        continuing = piece.size() == logLineMax;
        if (!splitJournalLine(piece, fields)) continue;
        const bool inPeriod = !periodGiven || startedInPeriod(fields.started, period);
        const std::size_t place = countsPlace(tally, fields.id, fields.module);
        if (periodGiven && whole) countRowLine(fields, place, inPeriod);
        if (!inPeriod || (!module.empty() && fields.module != module)) continue;
        share.rollCalls.add(fields);
        if (place == noCountsPlace || (tally.groups[place / studentModuleSlots] & groupBit(fields.group)) != 0) continue;
        share.markedElsewhere.insert(std::to_string(place) + ',' + std::string(fields.started) + ',' + std::string(fields.group));
    }
    if (periodGiven && continuing) countLongLine(longLine);
}

void addCounts(SummaryCounts& to, const SummaryCounts& from) {
    for (std::size_t i = 0; i < from.size(); ++i) addStatusCounts(to[i], from[i]);
}

}  // namespace

JournalCount countSummaryJournal(RecordStream& journal, const std::string& module, const SummaryTally& tally,
                                 const SummaryPeriod& period, std::uint64_t partedFrom, std::size_t threads,
                                 WorkProgress* progress) {
    const std::vector<std::uint64_t> cuts = fileCuts(journal, partedFrom);
    std::vector<JournalCount> shares(cuts.size() == 2 ? 1 : std::max<std::size_t>(threads, 1));
    if (period.given())
        for (JournalCount& share : shares)
            share.rowLines = {SummaryCounts(tally.counts.size()), SummaryCounts(tally.counts.size())};
    if (cuts.size() == 2) {
        countJournalLines(journal, module, tally, period, shares[0]);
    } else {
        const std::vector<Status> read = readParts(journal, cuts, shares.size(), [&](std::size_t share, std::size_t, RecordStream& part) {
            if (progress != nullptr && progress->cancelled()) return;
            countJournalLines(part, module, tally, period, shares[share]);
        });
        journal.endAfterParts(firstFailure(read));
    }
    JournalCount& all = shares[0];
    for (std::size_t share = 1; share < shares.size(); ++share) {
        all.rollCalls.add(std::move(shares[share].rollCalls));
        all.markedElsewhere.merge(shares[share].markedElsewhere);
        all.lines += shares[share].lines;
        if (period.given()) {
            addCounts(all.rowLines.all, shares[share].rowLines.all);
            addCounts(all.rowLines.inPeriod, shares[share].rowLines.inPeriod);
        }
    }
    return std::move(all);
}

SummaryJournal keepSummaryJournal(const JournalCount& count, RecordStream& journal, const std::string& module,
                                  SummaryTally& tally, const SummaryPeriod& period) {
    SummaryJournal read;
    read.lines = count.lines;
    read.lessons = count.rollCalls.rows();
    tally.rollCallsByGroup.assign(tally.moduleCodes.size(), {});
    tally.rollCallsMarkedElsewhere.assign(tally.counts.size(), 0);
    for (const std::string& mark : count.markedElsewhere) {
        std::size_t place = 0;
        std::from_chars(mark.data(), mark.data() + mark.size(), place);
        ++tally.rollCallsMarkedElsewhere[place];
    }
    for (const LessonRow& lesson : read.lessons) {
        const std::uint32_t number = findField(tally.moduleIndex, lesson.module);
        const GroupSet bit = groupBit(lesson.group);
        if (number != notInIndex && bit != 0)
            ++tally.rollCallsByGroup[number][static_cast<std::size_t>(__builtin_ctz(bit))];
    }
    tally.rollCallsKnown = true;
    if (period.given() && journal.status().ok())
        read.marksLeftOut = keepMarksInPeriod(count.rowLines, journal, tally, period, module);
    return read;
}

SummaryJournal readSummaryJournal(RecordStream& journal, const std::string& module, SummaryTally& tally,
                                  const SummaryPeriod& period, std::uint64_t partedFrom) {
    const JournalCount count = countSummaryJournal(journal, module, tally, period, partedFrom);
    return keepSummaryJournal(count, journal, module, tally, period);
}

std::uint32_t rollCallsOf(const SummaryTally& tally, std::size_t student, std::size_t slot) {
    const std::uint32_t number = tally.modules[student][slot];
    std::uint32_t held = tally.rollCallsMarkedElsewhere[student * studentModuleSlots + slot];
    for (std::size_t group = 0; group < groupCodeCount; ++group)
        if ((tally.groups[student] >> group) & 1u) held += tally.rollCallsByGroup[number][group];
    return held;
}
