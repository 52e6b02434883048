#include "reports/summary.h"

#include "check/class_check.h"
#include "classprep/class_files.h"
#include "reports/log_marks.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Fields 4 to 11 of a roster line are the student's module codes.
constexpr std::size_t firstModuleField = 4;

std::uint32_t moduleNumber(SummaryTally& tally, std::string_view code) {
    std::uint32_t number = findField(tally.moduleIndex, code);
    if (number != notInIndex) return number;
    tally.moduleCodes.emplace_back(code);
    tally.moduleTotals.emplace_back();
    return addField(tally.moduleIndex, tally.moduleCodes.back());
}

void appendCounts(const StatusCounts& counts, std::string& text) {
    for (std::int32_t count : {counts.present, counts.absent, counts.late, counts.excused}) {
        text += '\t';
        text += std::to_string(count);
    }
}

}  // namespace

std::size_t loadSummaryRoster(RecordStream& roster, SummaryTally& tally) {
    std::size_t lines = 0;
    std::string_view line;
    while (readRecordLine(roster, rosterLineMax, line)) {
        ++lines;
        std::size_t pos = 0;
        std::string_view name, id;
        if (!nextField(line, pos, name) || !nextField(line, pos, id)) continue;
        if (findField(tally.studentIndex, id) != notInIndex) continue;
        SummaryStudent& student = tally.students.emplace_back();
        student.name = name;
        student.id = id;
        addField(tally.studentIndex, student.id);
        StudentModules& modules = tally.modules.emplace_back();
        modules.fill(notInIndex);
        StudentModuleKeys& keys = tally.moduleKeys.emplace_back();
        tally.counts.resize(tally.counts.size() + studentModuleSlots);
        std::size_t listed = 0;
        std::string_view field;
        for (std::size_t index = 2; index < firstModuleField + studentModuleSlots && nextField(line, pos, field); ++index) {
            if (index < firstModuleField) continue;
            std::uint32_t number = moduleNumber(tally, field);
            if (std::find(modules.begin(), modules.begin() + listed, number) == modules.begin() + listed) {
                keys.keys[listed] = moduleKey(field);
                modules[listed++] = number;
            }
        }
    }
    return lines;
}

std::size_t loadSummaryTotals(RecordStream& totals, SummaryTally& tally) {
    std::size_t lines = 0;
    std::string_view line;
    while (readRecordLine(totals, modulesTotalLineMax, line)) {
        ++lines;
        std::size_t pos = 0;
        std::string_view code, total;
        if (!nextField(line, pos, code) || !nextField(line, pos, total)) continue;
        std::uint32_t number = findField(tally.moduleIndex, code);
        if (number != notInIndex) tally.moduleTotals[number] = total;
    }
    return lines;
}

namespace {

// The first slot of a student whose module key is key, or studentModuleSlots when none is.
inline std::size_t slotOfKey(const StudentModuleKeys& student, std::uint64_t key) {
#if defined(__SSE2__)
    // Bit i of bytes is set where byte i of the keys equals that byte of key; a slot is found where
    // all eight bits of its key are set.
    const __m128i wanted = _mm_set1_epi64x(static_cast<long long>(key));
    std::uint64_t bytes = 0;
    for (std::size_t pair = 0; pair < studentModuleSlots / 2; ++pair) {
        const __m128i two = _mm_load_si128(reinterpret_cast<const __m128i*>(student.keys.data() + 2 * pair));
        bytes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(two, wanted)))} << (16 * pair);
    }
    bytes &= bytes >> 4;
    bytes &= bytes >> 2;
    bytes &= bytes >> 1;
    bytes &= 0x0101010101010101u;
    return bytes == 0 ? studentModuleSlots : static_cast<std::size_t>(__builtin_ctzll(bytes)) / 8;
#else
    std::size_t slot = 0;
    while (slot < studentModuleSlots && student.keys[slot] != key) ++slot;
    return slot;
#endif
}

// Counts a mark whose ID or module code is too long for the batched path, looked up at once.
void countMarkNow(SummaryTally& tally, std::string_view id, std::string_view module, std::int32_t StatusCounts::*counter) {
    const std::uint32_t place = findField(tally.studentIndex, id);
    const std::uint32_t number = findField(tally.moduleIndex, module);
    if (place == notInIndex || number == notInIndex) return;
    const StudentModules& modules = tally.modules[place];
    const auto slot = std::find(modules.begin(), modules.end(), number);
    if (slot != modules.end()) ++(tally.counts[place * studentModuleSlots + static_cast<std::size_t>(slot - modules.begin())].*counter);
}

// A counted mark whose student is being looked up.
struct PendingMark {
    FieldLookup student;
    std::uint64_t moduleKey;
    std::uint32_t place;
    std::int32_t StatusCounts::*counter;
};

// How many marks a batch holds: enough for their cache misses to overlap.
constexpr std::size_t marksInFlight = 32;

}  // namespace

// Everything a record calls is taken into the loop: a call costs more than the field scans.
__attribute__((flatten)) std::size_t tallySummaryLog(RecordStream& log, SummaryTally& tally) {
    // The records hit students in no order, so each would wait for its student's slot, module keys
    // and counts to come from memory in turn. Instead marks wait in two batches: while one is being
    // read from the log, with its student slots fetched as it goes, the other has its students' keys
    // and counts fetched; that one is counted when the next batch is full.
    std::array<std::array<PendingMark, marksInFlight>, 2> batches;
    std::size_t reading = 0;     // the batch being read from the log
    std::size_t inBatch = 0;     // its marks
    bool fetching = false;       // whether the other batch is full and has its students fetched
    const StudentModuleKeys* const keys = tally.moduleKeys.data();
    StatusCounts* const counts = tally.counts.data();
    auto fetchStudents = [&](std::array<PendingMark, marksInFlight>& batch, std::size_t marks) {
        for (std::size_t i = 0; i < marks; ++i) {
            PendingMark& mark = batch[i];
            mark.place = finishFieldLookup(tally.studentIndex, mark.student);
            if (mark.place == notInIndex) continue;
            __builtin_prefetch(keys + mark.place);
            __builtin_prefetch(counts + mark.place * studentModuleSlots);
            __builtin_prefetch(counts + mark.place * studentModuleSlots + studentModuleSlots / 2);
        }
    };
    auto countBatch = [&](const std::array<PendingMark, marksInFlight>& batch, std::size_t marks) {
        for (std::size_t i = 0; i < marks; ++i) {
            const PendingMark& mark = batch[i];
            if (mark.place == notInIndex) continue;
            const std::size_t slot = slotOfKey(keys[mark.place], mark.moduleKey);
            if (slot != studentModuleSlots) ++(counts[mark.place * studentModuleSlots + slot].*mark.counter);
        }
    };
    std::size_t lines = 0;
    forEachRecordLine(log, logLineMax, [&](std::string_view line) {
        ++lines;
        std::string_view id, module;
        std::int32_t StatusCounts::*counter;
        if (!countedMark(line, id, module, counter)) return;
        PendingMark& mark = batches[reading][inBatch];
        mark.moduleKey = moduleKey(module);
        if (mark.moduleKey == 0 || !startFieldLookup(tally.studentIndex, id, mark.student)) {
            countMarkNow(tally, id, module, counter);
            return;
        }
        mark.counter = counter;
        if (++inBatch < marksInFlight) return;
        if (fetching) countBatch(batches[1 - reading], marksInFlight);
        fetchStudents(batches[reading], marksInFlight);
        fetching = true;
        reading = 1 - reading;
        inBatch = 0;
    });
    if (fetching) countBatch(batches[1 - reading], marksInFlight);
    fetchStudents(batches[reading], inBatch);
    countBatch(batches[reading], inBatch);
    return lines;
}

void forEachSummaryRow(const SummaryTally& tally, const SummaryOptions& options,
                       const std::function<void(const SummaryRow&)>& onRow) {
    SummaryRow row;
    for (std::size_t place = 0; place < tally.students.size(); ++place) {
        const SummaryStudent& student = tally.students[place];
        for (std::size_t slot = 0; slot < studentModuleSlots && tally.modules[place][slot] != notInIndex; ++slot) {
            const std::uint32_t number = tally.modules[place][slot];
            const std::string& module = tally.moduleCodes[number];
            if (!options.module.empty() && module != options.module) continue;
            const std::string& totalText = tally.moduleTotals[number];
            row.counts = tally.counts[place * studentModuleSlots + slot];
            int total = lessonTotal(totalText);
            row.absence = absencePercentage(row.counts.absent, total);
            row.absenceValue = total == 0 ? std::nan("") : std::strtod(row.absence.c_str(), nullptr);
            if (options.absenceFilter && !(row.absenceValue > options.absentOver)) continue;
            row.lessonsHeld.clear();
            row.unmarked.clear();
            if (!totalText.empty()) {
                std::int64_t marks = std::int64_t{row.counts.present} + row.counts.absent + row.counts.late +
                                     row.counts.excused;
                row.lessonsHeld = std::to_string(total);
                row.unmarked = std::to_string(total - marks);
            }
            row.name = student.name;
            row.id = student.id;
            row.module = module;
            onRow(row);
        }
    }
}

std::vector<SummaryRow> summaryRows(const SummaryTally& tally, const SummaryOptions& options) {
    std::vector<SummaryRow> rows;
    forEachSummaryRow(tally, options, [&rows](const SummaryRow& row) { rows.push_back(row); });
    switch (options.sort) {
    case SummarySort::roster:
        break;
    case SummarySort::absence:
        std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
            if (std::isnan(b.absenceValue)) return !std::isnan(a.absenceValue);
            return a.absenceValue > b.absenceValue;
        });
        break;
    case SummarySort::name:
        std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
            return std::tie(a.name, a.id) < std::tie(b.name, b.id);
        });
        break;
    case SummarySort::id:
        std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) { return a.id < b.id; });
        break;
    }
    return rows;
}

std::vector<LessonRow> tallyJournal(RecordStream& journal, const std::string& module, std::size_t& lines) {
    std::map<std::tuple<std::string, std::string, std::string>, StatusCounts> rollCalls;
    lines = 0;
    JournalEntry entry;
    std::string_view line;
    while (readRecordLine(journal, logLineMax, line)) {
        ++lines;
        if (!parseJournalLine(line, entry)) continue;
        if (!module.empty() && entry.module != module) continue;
        std::int32_t StatusCounts::*counter = statusCounter(entry.status);
        if (counter != nullptr) ++(rollCalls[{entry.module, entry.started, entry.group}].*counter);
    }
    std::vector<LessonRow> lessons;
    for (const auto& [key, counts] : rollCalls)
        lessons.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), counts});
    return lessons;
}

std::string lessonTime(const std::string& started) {
    JournalTime time;
    if (!parseJournalTime(started, time)) return started;
    return started.substr(0, 10) + " " + started.substr(11, 8);
}

void writeSummaryHeader(std::string& text) {
    text += "Name\tID\tModule\tPresent\tAbsent\tLate\tExcused\tLessons held\tAbsence %\tUnmarked lessons";
    text += lineBreak;
}

void writeSummaryRow(const SummaryRow& row, std::string& text) {
    text += row.name;
    text += '\t';
    text += row.id;
    text += '\t';
    text += row.module;
    appendCounts(row.counts, text);
    text += '\t';
    text += row.lessonsHeld;
    text += '\t';
    text += row.absence;
    text += '\t';
    text += row.unmarked;
    text += lineBreak;
}

void writeSummaryTable(const std::vector<SummaryRow>& rows, std::string& text) {
    writeSummaryHeader(text);
    for (const SummaryRow& row : rows) writeSummaryRow(row, text);
}

void writeLessonTable(const std::vector<LessonRow>& lessons, std::string& text) {
    text += "Module\tRoll call\tGroup\tPresent\tAbsent\tLate\tExcused";
    text += lineBreak;
    for (const LessonRow& lesson : lessons) {
        text += lesson.module;
        text += '\t';
        text += lessonTime(lesson.started);
        text += '\t';
        text += lesson.group;
        appendCounts(lesson.counts, text);
        text += lineBreak;
    }
}

bool readFolderSummary(const std::string& folder, const std::string& module, FolderSummary& summary,
                       std::string& failedFile, int& error) {
    // Each file in turn: opened without being created, read by its reader, its lines noted.
    auto readFile = [&](const char* name, auto&& reader) {
        std::string path = pathIn(folder, name);
        RecordStream stream;
        ReadFile& file = summary.files.emplace_back();
        file.name = name;
        int opened = openExistingRecordStream(path, stream);
        if (opened == ENOENT) {
            file.missing = true;
            return true;
        }
        if (opened != 0) {
            failedFile = path;
            error = opened;
            return false;
        }
        file.lines = reader(stream);
        return true;
    };
    SummaryTally& tally = summary.tally;
    summary.files.clear();
    if (!readFile(rosterFile, [&](RecordStream& s) { return loadSummaryRoster(s, tally); })) return false;
    if (!readFile(modulesTotalFile, [&](RecordStream& s) { return loadSummaryTotals(s, tally); })) return false;
    if (!readFile(attendanceLogFile, [&](RecordStream& s) { return tallySummaryLog(s, tally); })) return false;
    auto readJournal = [&](RecordStream& s) {
        std::size_t lines = 0;
        summary.lessons = tallyJournal(s, module, lines);
        return lines;
    };
    if (!readFile(rollCallJournalFile, readJournal)) return false;
    summary.journalFound = !summary.files.back().missing;
    return true;
}
