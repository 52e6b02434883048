// The summary's one reading of the journal: the roll calls, those that took each student in each of
// their modules (every roll call of the module held for one of the student's groups, lecture group,
// lab group or strand as the roster gives them, and every other roll call of the module in which the
// student was marked), and with a period the journal lines of each row that narrow its counts.
#include "reports/summary.h"

#include "rollcall/log_format.h"
#include "rollcall/mark_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// The whole lines of the journal that the fast loop has split, waiting in a batch while the memory
// that finding their rows reads is fetched: the rows of a long journal lie far apart.
constexpr std::size_t journalBatchSize = 32;
struct PendingJournalLine {
    JournalFields fields;
    bool inPeriod = false;
    std::uint32_t student = notInIndex;
};

// The day of a text that begins "YYYY-MM-DD" as the number YYYYMMDD; false for any other text.
bool dayNumber(std::string_view text, std::uint32_t& number) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    number = 0;
    for (std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[at] < '0' || text[at] > '9') return false;
        number = number * 10 + static_cast<std::uint32_t>(text[at] - '0');
    }
    return true;
}

// Whether roll calls started in a period, as startedInPeriod tells, for the loop over the journal's
// lines: when each day of the period is written "YYYY-MM-DD", by the days as numbers, which compare
// as the texts do.
class PeriodDays {
public:
    explicit PeriodDays(const SummaryPeriod& period) : period_(period) {
        numbers_ = (period.from.empty() || (period.from.size() == 10 && dayNumber(period.from, from_))) &&
                   (period.to.empty() || (period.to.size() == 10 && dayNumber(period.to, to_)));
    }
    bool holds(std::string_view started) const {
        std::uint32_t day;
        if (!numbers_ || !dayNumber(started, day)) return startedInPeriod(started, period_);
        return day >= from_ && day <= to_;
    }

private:
    const SummaryPeriod& period_;
    bool numbers_ = false;
    std::uint32_t from_ = 0, to_ = UINT32_MAX;
};

// Counts the lines of journal into share, as tallyJournal reads them: lines of at most logLineMax
// characters, a longer one in pieces. The rows' journal lines are counted as readMarkLog takes the
// lines, whole up to journalLineMax characters: a longer line is put together from its pieces.
// Lines whose LF is loaded and that are well short of the maximum are taken from the stream's block
// in batches; every other line or piece goes through readRecordLine, one at a time.
void countJournalLines(RecordStream& journal, const std::string& module, const SummaryTally& tally,
                       const SummaryPeriod& period, JournalCount& share) {
    const bool periodGiven = period.given();
    const PeriodDays days(period);
    // A journal line of a row of the tally, counted for the pairing with its marks.
    auto countRowLine = [&](const JournalFields& line, std::size_t place, bool inPeriod) {
        if (place == noCountsPlace) return;
        std::int32_t StatusCounts::*counter = statusCounter(line.status);
        ++(share.rowLines.all[place].*counter);
        if (!inPeriod) return;
        // Made at the share's first line of the period: most parts of a long journal have none.
        if (share.rowLines.inPeriod.empty()) share.rowLines.inPeriod.resize(share.rowLines.all.size());
        ++(share.rowLines.inPeriod[place].*counter);
    };
    auto countLongLine = [&](std::string_view line) {
        JournalFields whole;
        if (splitJournalLine(line.substr(0, journalLineMax), whole))
            countRowLine(whole, countsPlace(tally, whole.id, whole.module), startedInPeriod(whole.started, period));
    };
    // A line or piece that splits as a journal line, its row at place: a roll call's mark when in the
    // period, and for a whole line one of the row's lines.
    auto countSplitLine = [&](const JournalFields& fields, bool inPeriod, std::size_t place, bool whole) {
        if (periodGiven && whole) countRowLine(fields, place, inPeriod);
        if (!inPeriod || (!module.empty() && fields.module != module)) return;
        share.rollCalls.add(fields);
        if (place == noCountsPlace || (tally.groups[place / studentModuleSlots] & groupBit(fields.group)) != 0) return;
        share.markedElsewhere.insert(std::to_string(place) + ',' + std::string(fields.started) + ',' + std::string(fields.group));
    };

    // The batch of whole lines: the slot of each ID is fetched as the line is split, the student's
    // modules once the ID is found, and the row's counts once the row is, each for the whole batch
    // before any is waited for. The lines of one roll call share their module, looked up once.
    PendingJournalLine batch[journalBatchSize];
    std::size_t pending = 0;
    std::string_view lastModule;
    std::uint32_t lastModuleNumber = notInIndex;
    auto countBatch = [&] {
        for (std::size_t i = 0; i < pending; ++i) {
            batch[i].student = findField(tally.studentIndex, batch[i].fields.id);
            if (batch[i].student != notInIndex) __builtin_prefetch(&tally.modules[batch[i].student]);
        }
        std::size_t places[journalBatchSize];
        for (std::size_t i = 0; i < pending; ++i) {
            const JournalFields& fields = batch[i].fields;
            if (fields.module != lastModule) {
                lastModule = fields.module;
                lastModuleNumber = findField(tally.moduleIndex, fields.module);
            }
            places[i] = countsPlaceOf(tally, batch[i].student, lastModuleNumber);
            if (periodGiven && places[i] != noCountsPlace) __builtin_prefetch(&share.rowLines.all[places[i]]);
        }
        for (std::size_t i = 0; i < pending; ++i) countSplitLine(batch[i].fields, batch[i].inPeriod, places[i], true);
        pending = 0;
        lastModule = {};  // it views a line of the block, which is consumed next
    };
    // Takes the whole lines at the start of text, of fewer than logLineMax characters with their CR
    // and their LF among the text; gives how many bytes they hold.
    auto countWholeLines = [&](std::string_view text) {
        const JournalFields none;
        const JournalFields* before = &none;  // the fields of the last line split from text
        std::size_t at = 0;
        while (at < text.size()) {
            const void* found = std::memchr(text.data() + at, '\n', std::min(text.size() - at, logLineMax));
            if (found == nullptr) break;
            const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
            std::string_view line = text.substr(at, lf - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            at = lf + 1;
            ++share.lines;
            PendingJournalLine& next = batch[pending];
            if (!splitJournalLineAfter(line, *before, next.fields)) continue;
            before = &next.fields;
            next.inPeriod = !periodGiven || days.holds(next.fields.started);
            prefetchField(tally.studentIndex, next.fields.id);
            if (++pending == journalBatchSize) countBatch();
        }
        countBatch();
        return at;
    };

    std::string longLine;     // the pieces so far of a line longer than a piece, up to journalLineMax + 1 characters
    bool continuing = false;  // the piece before filled logLineMax: this one goes on its line
    JournalFields fields;
    std::string_view piece;
    for (;;) {
        if (!continuing) journal.consume(countWholeLines(journal.loaded()));
        if (!readRecordLine(journal, logLineMax, piece)) break;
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
        countSplitLine(fields, inPeriod, countsPlace(tally, fields.id, fields.module), whole);
    }
    if (periodGiven && continuing) countLongLine(longLine);
}

// Adds the counts of from to those of to, either of them maybe not made (empty).
void addCounts(SummaryCounts& to, SummaryCounts& from) {
    if (to.empty()) {
        to.swap(from);
        return;
    }
    for (std::size_t i = 0; i < from.size(); ++i) addStatusCounts(to[i], from[i]);
}

}  // namespace

JournalCount countSummaryJournal(RecordStream& journal, const std::string& module, const SummaryTally& tally,
                                 const SummaryPeriod& period, std::uint64_t partedFrom, std::size_t threads,
                                 WorkProgress* progress) {
    const std::vector<std::uint64_t> cuts = fileCuts(journal, partedFrom);
    std::vector<JournalCount> shares(cuts.size() == 2 ? 1 : std::max<std::size_t>(threads, 1));
    if (period.given())
        for (JournalCount& share : shares) share.rowLines.all.resize(tally.counts.size());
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
    if (period.given()) all.rowLines.inPeriod.resize(tally.counts.size());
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
    for (GroupSet groups = tally.groups[student]; groups != 0; groups = static_cast<GroupSet>(groups & (groups - 1)))
        held += tally.rollCallsByGroup[number][static_cast<std::size_t>(__builtin_ctz(groups))];
    return held;
}
