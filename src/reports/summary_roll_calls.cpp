// The roll calls that took each student in each of their modules, from the journal: every roll call
// of the module held for one of the student's groups (lecture group, lab group or strand, as the
// roster gives them), and every other roll call of the module in which the student was marked.
#include "reports/summary.h"

#include <algorithm>
#include <string>
#include <unordered_set>

std::vector<LessonRow> tallySummaryJournal(RecordStream& journal, const std::string& module, SummaryTally& tally,
                                           std::size_t& lines, const SummaryPeriod& period) {
    tally.rollCallsByGroup.assign(tally.moduleCodes.size(), {});
    tally.rollCallsMarkedElsewhere.assign(tally.counts.size(), 0);
    // The student's slot and the roll call of each mark outside the student's groups, so that a roll
    // call counts once however often it marked the student. Only such marks are kept.
    std::unordered_set<std::string> countedElsewhere;
    auto onMark = [&](const JournalFields& entry) {
        if (period.given() && !startedInPeriod(entry.started, period)) return;
        const std::size_t at = countsPlace(tally, entry.id, entry.module);
        if (at == noCountsPlace || (tally.groups[at / studentModuleSlots] & groupBit(entry.group)) != 0) return;
        if (countedElsewhere.insert(std::to_string(at) + ',' + std::string(entry.started) + ',' + std::string(entry.group)).second)
            ++tally.rollCallsMarkedElsewhere[at];
    };
    std::vector<LessonRow> lessons = tallyJournal(journal, module, lines, onMark);
    for (const LessonRow& lesson : lessons) {
        if (period.given() && !startedInPeriod(lesson.started, period)) continue;
        const std::uint32_t number = findField(tally.moduleIndex, lesson.module);
        const GroupSet bit = groupBit(lesson.group);
        if (number != notInIndex && bit != 0)
            ++tally.rollCallsByGroup[number][static_cast<std::size_t>(__builtin_ctz(bit))];
    }
    tally.rollCallsKnown = true;
    return lessons;
}

std::uint32_t rollCallsOf(const SummaryTally& tally, std::size_t student, std::size_t slot) {
    const std::uint32_t number = tally.modules[student][slot];
    std::uint32_t held = tally.rollCallsMarkedElsewhere[student * studentModuleSlots + slot];
    for (std::size_t group = 0; group < groupCodeCount; ++group)
        if ((tally.groups[student] >> group) & 1u) held += tally.rollCallsByGroup[number][group];
    return held;
}
