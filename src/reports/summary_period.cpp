// The summary of a period: the marks of the log counted only when their journal line tells of a roll
// call started within it.
#include "reports/summary.h"

#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_log.h"
#include "rollcall/mark_pairing.h"

#include <algorithm>

namespace {

constexpr std::int32_t StatusCounts::*statusCounters[] = {&StatusCounts::present, &StatusCounts::absent,
                                                          &StatusCounts::late, &StatusCounts::excused};

}  // namespace

bool startedInPeriod(std::string_view started, const SummaryPeriod& period) {
    const std::string_view day = timestampDate(started);
    return (period.from.empty() || day >= period.from) && (period.to.empty() || day <= period.to);
}

std::size_t keepMarksInPeriod(const JournalRowLines& rowLines, RecordStream& journal, SummaryTally& tally,
                              const SummaryPeriod& period, std::string_view module) {
    const SummaryCounts& lines = rowLines.all;
    SummaryCounts inPeriod = rowLines.inPeriod;
    // Where a kind of mark has more journal lines than marks, only its last lines have one: those
    // are counted again, each line by its place among the lines of its kind.
    bool surplus = false;
    for (std::size_t place = 0; place < lines.size() && !surplus; ++place)
        for (auto counter : statusCounters) surplus |= lines[place].*counter > tally.counts[place].*counter;
    if (surplus) {
        rewindRecordStream(journal);
        SummaryCounts seen(tally.counts.size()), paired(tally.counts.size());
        JournalFields fields;
        forEachWholeLine(journal, journalLineMax, [&](std::size_t, std::string_view line) {
            if (!splitJournalLine(line, fields)) return;
            const std::size_t place = countsPlace(tally, fields.id, fields.module);
            if (place == noCountsPlace) return;
            std::int32_t StatusCounts::*counter = statusCounter(fields.status);
            const auto at = static_cast<std::size_t>((seen[place].*counter)++);
            const auto count = static_cast<std::size_t>(lines[place].*counter);
            const auto marks = static_cast<std::size_t>(tally.counts[place].*counter);
            if (startedInPeriod(fields.started, period) && partnerPlace(at, count, marks) != noPartner)
                ++(paired[place].*counter);
        });
        inPeriod = std::move(paired);
    }

    const std::uint32_t onlyModule = module.empty() ? notInIndex : findField(tally.moduleIndex, module);
    std::size_t leftOut = 0;
    for (std::size_t place = 0; place < lines.size(); ++place) {
        const bool shown = module.empty() || (onlyModule != notInIndex &&
                                              tally.modules[place / studentModuleSlots][place % studentModuleSlots] == onlyModule);
        for (auto counter : statusCounters) {
            std::int32_t& marks = tally.counts[place].*counter;
            if (shown) leftOut += static_cast<std::size_t>(marks - std::min(marks, lines[place].*counter));
            marks = inPeriod[place].*counter;
        }
    }
    return leftOut;
}
