/*
 * Gathers a class folder's roster, lesson totals, attendance log and roll-call journal into one
 * tally and turns that into rows and tab-separated text. The roster has to be loaded first: it
 * gives students and modules the numbers that index the tally's arrays, and the totals are then
 * looked up by them. readFolderSummary runs the reads, counts the log and the journal side by side
 * where a thread can be had, and brings the journal's counts into the tally once both are done.
 * forEachSummaryRow afterwards derives the percentages and unmarked lessons without changing the
 * tally.
 */
#include "reports/summary.h"

#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/journal.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_table.h"
#include "rollcall/roster_format.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <system_error>
#include <thread>
#include <tuple>

namespace {

// Gives the number of a module, adding it with an empty total when it is new. The number is the
// place in both moduleCodes and moduleTotals, so the two grow together. The index is given the
// string kept in the deque, not code, which is a view of the line being read.
std::uint32_t moduleNumber(SummaryTally& tally, std::string_view code) {
    std::uint32_t number = findField(tally.moduleIndex, code);
    if (number != notInIndex) return number;
    tally.moduleCodes.emplace_back(code);
    tally.moduleTotals.emplace_back();
    return addField(tally.moduleIndex, tally.moduleCodes.back());
}

// The four counts, each after a tab, written into digits (room for 64 characters); gives their end.
char* writeCounts(const StatusCounts& counts, char* digits) {
    char* end = digits;
    // Four tabs and four numbers of at most 11 characters take 48 of the 64, so the results of
    // to_chars need no check.
    for (std::int32_t count : {counts.present, counts.absent, counts.late, counts.excused}) {
        *end++ = '\t';
        end = std::to_chars(end, digits + 64, count).ptr;
    }
    return end;
}

void appendCounts(const StatusCounts& counts, std::string& text) {
    char digits[64];
    text.append(digits, writeCounts(counts, digits));
}

}  // namespace

std::size_t loadSummaryRoster(RecordStream& roster, SummaryTally& tally) {
    std::size_t lines = 0;
    std::string_view line;
    while (readRecordLine(roster, rosterLineMax, line)) {
        ++lines;
        RosterFields fields(line);
        if (fields.size() <= rosterIdField) continue;
        const std::string_view name = fields[rosterNameField], id = fields[rosterIdField];
        // A repeated ID is dropped whole: the modules and groups of its later lines are not added
        // to the first.
        if (findField(tally.studentIndex, id) != notInIndex) continue;
        SummaryStudent& student = tally.students.emplace_back();
        student.name = name;
        student.id = id;
        // Added after the ID is stored, since the index views the string in the deque. The groups,
        // modules and counts below grow by one student each time, which keeps a student's number
        // valid in all of them; with 8 slots, student 3 has counts 24 to 31.
        addField(tally.studentIndex, student.id);
        tally.groups.push_back(classGroupsOf(line));
        StudentModules& modules = tally.modules.emplace_back();
        modules.fill(notInIndex);
        tally.counts.resize(tally.counts.size() + studentModuleSlots);
        std::size_t listed = 0;
        for (std::string_view code : fields.modules()) {
            std::uint32_t number = moduleNumber(tally, code);
            // A module listed twice takes one slot: A, B, A fills two. The used slots thus stand
            // together at the front, and a loop over them may stop at the first notInIndex.
            if (std::find(modules.begin(), modules.begin() + listed, number) == modules.begin() + listed) {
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
        std::string_view code, total;
        if (!splitLessonTotal(line, code, total)) continue;
        // Looked up but not added: the total of a module that no student lists is dropped, as all
        // would be if the roster were not loaded yet.
        std::uint32_t number = findField(tally.moduleIndex, code);
        if (number != notInIndex) tally.moduleTotals[number] = total;
    }
    return lines;
}

namespace {

// The number a percentage shown with two decimals ("-12.50", "7.00") stands for, exactly as strtod
// reads it: the digits as a whole number divided by 100, both exact in a double, rounded once.
// Texts of more digits than a double holds exactly are left to strtod.
double shownPercentage(const std::string& text) {
    std::int64_t digits = 0;
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    // At most 15 digits, fewer than 2^53: the whole number is exact in a double.
    if (text.size() < at + 4 || text.size() > at + 16 || text[text.size() - 3] != '.') return std::strtod(text.c_str(), nullptr);
    const std::size_t point = text.size() - 3;
    for (; at < text.size(); ++at)
        if (at != point) digits = digits * 10 + (text[at] - '0');
    // "12.50" leaves 1250 in digits, and 1250 / 100 is 12.5. The sign was skipped at the start and
    // is put back on the result, so "-12.50" gives -12.5.
    const double value = static_cast<double>(digits) / 100.0;
    return text[0] == '-' ? -value : value;
}

// An absence percentage as shown, and the number it stands for.
struct ShownAbsence {
    std::string text;
    double value = 0;
};

// What a row needs of its module, worked out once a module rather than once a row.
struct ModuleTotal {
    int total = 0;
    std::string lessonsHeld;             // the total as a number; empty when modulesTotal.txt gives none
    std::vector<ShownAbsence> absence;   // the absence percentage of each number of absences met so far
    ShownAbsence other;                  // that of the last number of absences past those kept
};

// The absence percentage of a row, worked out once for each number of absences of a module.
const ShownAbsence& absenceOf(ModuleTotal& module, std::int32_t absent) {
    // Works out the text and its number into the given entry. A total of 0 gives NaN, which is
    // over no threshold and which the sort by absence puts last.
    auto shown = [&](ShownAbsence& absence) -> const ShownAbsence& {
        absence.text = absencePercentage(absent, module.total);
        absence.value = module.total == 0 ? std::nan("") : shownPercentage(absence.text);
        return absence;
    };
    // The bound keeps the list of a module to 1024 entries. Counts outside it share one entry that
    // is worked out anew at each call, so the reference returned holds good only until the next
    // call for the module; the caller copies from it at once.
    if (absent < 0 || absent >= 1024) return shown(module.other);
    const auto index = static_cast<std::size_t>(absent);
    if (module.absence.size() <= index) module.absence.resize(index + 1);
    // An empty text marks an entry that the resize made but nobody has asked for yet; a worked-out
    // one holds digits or "N/A".
    if (module.absence[index].text.empty()) return shown(module.absence[index]);
    return module.absence[index];
}

}  // namespace

void forEachSummaryRow(const SummaryTally& tally, const SummaryOptions& options,
                       const std::function<void(const SummaryRow&)>& onRow) {
    std::vector<ModuleTotal> totals(tally.moduleCodes.size());
    for (std::size_t number = 0; number < totals.size(); ++number) {
        totals[number].total = lessonTotal(tally.moduleTotals[number]);
        // Empty and "0" differ: without a total in modulesTotal.txt the row shows no lessons held
        // and no unmarked lessons, while a total of 0 is shown as such.
        if (!tally.moduleTotals[number].empty()) totals[number].lessonsHeld = std::to_string(totals[number].total);
    }
    // One object serves all rows, so each pass has to set or clear every field, or a value of the
    // previous row would show through. A callback that keeps a row must copy it.
    SummaryRow row;
    for (std::size_t place = 0; place < tally.students.size(); ++place) {
        const SummaryStudent& student = tally.students[place];
        for (std::size_t slot = 0; slot < studentModuleSlots && tally.modules[place][slot] != notInIndex; ++slot) {
            const std::uint32_t number = tally.modules[place][slot];
            const std::string& module = tally.moduleCodes[number];
            if (!options.module.empty() && module != options.module) continue;
            const int total = totals[number].total;
            row.counts = tally.counts[place * studentModuleSlots + slot];
            const ShownAbsence& absence = absenceOf(totals[number], row.counts.absent);
            row.absence = absence.text;
            row.absenceValue = absence.value;
            // Tested as soon as the counts and the absence are set, which is all it needs; the
            // other fields are not worked out for a row left out.
            if (options.absenceFilter && !isAbsentOver(row, options.absentOver)) continue;
            row.lessonsHeld = totals[number].lessonsHeld;
            row.unmarked.clear();
            row.note.clear();
            char digits[24];
            if (!row.lessonsHeld.empty()) {
                // Summed in 64 bits, since four 32-bit counts could overflow. With 20 lessons held
                // and 14 present, 3 absent and 1 late, 2 lessons are unmarked; with 22 marks the
                // note is set instead and unmarked stays empty.
                std::int64_t marks = std::int64_t{row.counts.present} + row.counts.absent + row.counts.late +
                                     row.counts.excused;
                if (marks > total) row.note = moreMarksThanLessons;
                else row.unmarked.assign(digits, std::to_chars(digits, digits + sizeof digits, total - marks).ptr);
            }
            row.rollCalls.clear();
            if (tally.rollCallsKnown) {
                const std::uint32_t rollCalls = rollCallsOf(tally, place, slot);
                row.rollCalls.assign(digits, std::to_chars(digits, digits + sizeof digits, rollCalls).ptr);
            }
            row.name = student.name;
            row.id = student.id;
            row.module = module;
            onRow(row);
        }
    }
}

bool readAbsencePercentage(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "15%" fails the test of end. An empty
    // text would pass that test with 0 and is refused by itself; "inf" and "nan" are numbers to
    // strtod and fall to isfinite. value is written even when the result is false.
    return !text.empty() && *end == '\0' && std::isfinite(value) && value >= 0;
}

std::string periodText(const SummaryPeriod& period) {
    std::string text = "roll calls";
    if (!period.from.empty()) text += " from " + period.from;
    if (!period.to.empty()) text += " to " + period.to;
    return text;
}

std::string marksLeftOutText(std::size_t leftOut) {
    return std::to_string(leftOut) + (leftOut == 1 ? " mark" : " marks") +
           " without a line in RollCallJournal.txt left out, their roll calls unknown";
}

std::vector<SummaryRow> summaryRows(const SummaryTally& tally, const SummaryOptions& options) {
    std::vector<SummaryRow> rows;
    forEachSummaryRow(tally, options, [&rows](const SummaryRow& row) { rows.push_back(row); });
    switch (options.sort) {
    case SummarySort::roster:
        break;
    case SummarySort::absence:
        std::stable_sort(rows.begin(), rows.end(), [](const SummaryRow& a, const SummaryRow& b) {
            // NaN compares false with everything, which would leave the sort without a consistent
            // order. This line puts any number before "N/A" and treats two "N/A" rows as equal.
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

void RollCallCounts::add(const JournalFields& fields) {
    // Looks in the map only when the roll call differs from that of the line before. last_ stays
    // valid as the map grows, because a std::map does not move its elements on insertion.
    if (last_ == nullptr || fields.started != started_ || fields.module != module_ || fields.group != group_) {
        started_ = fields.started;
        module_ = fields.module;
        group_ = fields.group;
        last_ = &rollCalls_[{module_, started_, group_}];
    }
    ++(last_->*statusCounter(fields.status));
}

void RollCallCounts::add(RollCallCounts&& other) {
    // The roll calls that only other holds move over as they are; those of both are added up.
    rollCalls_.merge(other.rollCalls_);
    // After the merge other still holds just the roll calls found in both maps, such as one whose
    // lines fall on both sides of a cut between parts.
    for (const auto& [key, counts] : other.rollCalls_) addStatusCounts(rollCalls_[key], counts);
    other.rollCalls_.clear();
    // Its element now belongs to this map or is gone; null makes the next add on other look its
    // roll call up again.
    other.last_ = nullptr;
}

std::vector<LessonRow> RollCallCounts::rows() const {
    std::vector<LessonRow> lessons;
    lessons.reserve(rollCalls_.size());
    // The map's key runs module, start, group, so walking it gives the sorted order without a
    // sort.
    for (const auto& [key, counts] : rollCalls_)
        lessons.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), counts});
    return lessons;
}

std::vector<LessonRow> tallyJournal(RecordStream& journal, const std::string& module, std::size_t& lines,
                                    WorkProgress* progress) {
    RollCallCounts rollCalls;
    lines = 0;
    JournalFields fields;
    std::string_view line;
    std::uint64_t bytesSinceReport = 0;
    while (readRecordLine(journal, logLineMax, line)) {
        ++lines;
        if (progress != nullptr) {
            // Each line's LF (and CR) counted as one byte: near enough for a bar.
            bytesSinceReport += line.size() + 1;
            // Progress and cancelling are looked at once in 65536 lines, which keeps their cost
            // out of the loop. A cancel returns the roll calls counted so far.
            if (lines % 65536 == 0) {
                progress->advance(bytesSinceReport);
                bytesSinceReport = 0;
                if (progress->cancelled()) break;
            }
        }
        if (!splitJournalLine(line, fields)) continue;
        if (!module.empty() && fields.module != module) continue;
        rollCalls.add(fields);
    }
    return rollCalls.rows();
}

std::string lessonTime(const std::string& started) {
    JournalTime time;
    // Parsed just to check the form: the cuts below take the date from the first 10 characters and
    // the time from the 8 after the separator, and substr would throw on a text shorter than 11.
    if (!parseJournalTime(started, time)) return started;
    return started.substr(0, 10) + " " + started.substr(11, 8);
}

void writeSummaryHeader(std::string& text) {
    // The twelve headings stand in the order of the pieces in writeSummaryRow; a column added to
    // one has to be added to the other.
    text += "Name\tID\tModule\tPresent\tAbsent\tLate\tExcused\tLessons held\tRoll calls\tAbsence %\tUnmarked lessons"
            "\tNote";
    text += lineBreak;
}

void writeSummaryRow(const SummaryRow& row, std::string& text) {
    char digits[64];
    // The counts bring a tab before each number, which is why the pieces have none between the
    // module and them.
    const std::string_view counts(digits, static_cast<std::size_t>(writeCounts(row.counts, digits) - digits));
    // The row's pieces copied at once into room made for all of them.
    const std::string_view pieces[] = {row.name, "\t", row.id, "\t", row.module, counts,
                                       "\t", row.lessonsHeld, "\t", row.rollCalls, "\t", row.absence,
                                       "\t", row.unmarked, "\t", row.note, lineBreak};
    std::size_t at = text.size();
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    text.resize(at + size);
    for (std::string_view piece : pieces) {
        std::memcpy(&text[at], piece.data(), piece.size());
        at += piece.size();
    }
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
        // Starts with its own tab, so none is added after the group.
        appendCounts(lesson.counts, text);
        text += lineBreak;
    }
}

Status readFolderSummary(const std::string& folder, const std::string& module, FolderSummary& summary,
                         WorkProgress* progress) {
    auto cancelled = [progress] { return progress != nullptr && progress->cancelled(); };
    // Each file in turn: opened without being created, read to its end by its reader, its lines noted.
    auto readFile = [&](const char* name, auto&& reader) {
        std::string path = pathIn(folder, name);
        RecordStream stream;
        // The reference points into a vector and lasts until the next file is added, so it is not
        // kept beyond this call.
        ReadFile& file = summary.files.emplace_back();
        file.name = name;
        Status opened = openExistingRecordStream(path, stream);
        // A file that is not there counts as a success with no lines; any other failure to open
        // ends the summary.
        if (opened.code() == ENOENT) {
            file.missing = true;
            return Status();
        }
        if (!opened.ok()) return opened;
        file.lines = reader(stream);
        return stream.status();
    };
    SummaryTally& tally = summary.tally;
    // The list of files is emptied here but the tally is not, so the caller has to pass a summary
    // whose tally is still empty.
    summary.files.clear();
    Status read = readFile(rosterFile, [&](RecordStream& s) { return loadSummaryRoster(s, tally); });
    if (!read.ok()) return read;
    read = readFile(modulesTotalFile, [&](RecordStream& s) { return loadSummaryTotals(s, tally); });
    if (!read.ok()) return read;
    if (cancelled()) return WorkProgress::cancelledStatus();
    // The journal is counted while the log is read: the log on the threads that one file would take,
    // the journal (a tenth of the log's lines, each dearer to read) on half as many, whose counts and
    // blocks then take about the memory of one more of the log's tables. Until both are done, each
    // only reads the roster's part of the tally.
    RecordStream journal;
    const Status journalOpened = openExistingRecordStream(pathIn(folder, rollCallJournalFile), journal);
    const std::size_t threads = partThreads();
    // 8 threads for the log give 4 for the journal; 1 gives 1, as the half would round down to 0.
    const std::size_t journalThreads = std::max<std::size_t>(threads / 2, 1);
    JournalCount journalCount;
    std::exception_ptr journalFailure;
    auto countJournal = [&] {
        try {
            journalCount = countSummaryJournal(journal, module, tally, summary.period, partedReadSize, journalThreads, progress);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept here
            // and thrown again on the calling thread after the join.
            journalFailure = std::current_exception();
        }
    };
    std::thread journalCounter;
    if (journalOpened.ok()) {
        try {
            journalCounter = std::thread(countJournal);
        } catch (const std::system_error&) {
            // counted below, after the log
        }
    }
    // Noted before the join, after which joinable() is false and the journal would be counted a
    // second time below.
    const bool counting = journalCounter.joinable();
    // Joins if the log's reading throws, since destroying a std::thread still joinable ends the
    // program. Declared after all that the thread uses, it is destroyed before any of it.
    struct JoinAtExit {
        std::thread& thread;
        ~JoinAtExit() {
            if (thread.joinable()) thread.join();
        }
    } joinAtExit{journalCounter};
    // With a period each mark is paired with a journal line, which only a well-formed mark can
    // have.
    const LogMarkRule rule = summary.period.given() ? LogMarkRule::wellFormed : LogMarkRule::counted;
    read = readFile(attendanceLogFile,
                    [&](RecordStream& s) { return tallySummaryLog(s, tally, partedReadSize, rule, threads, progress); });
    if (counting) journalCounter.join();
    if (journalFailure) std::rethrow_exception(journalFailure);
    // Looked at after the join, so that a failed log does not return while the journal is still
    // being counted.
    if (!read.ok()) return read;
    if (cancelled()) return WorkProgress::cancelledStatus();
    if (journalOpened.ok() && !counting) countJournal();
    if (journalFailure) std::rethrow_exception(journalFailure);

    ReadFile& file = summary.files.emplace_back();
    file.name = rollCallJournalFile;
    // A journal that exists but would not open counts as found, and its failure is returned
    // further down.
    summary.journalFound = journalOpened.code() != ENOENT;
    if (!summary.journalFound) {
        file.missing = true;
        // Without a journal no mark has a line: every one is left out.
        if (summary.period.given()) {
            const JournalRowLines none{SummaryCounts(tally.counts.size()), SummaryCounts(tally.counts.size())};
            RecordStream empty;
            summary.marksLeftOut = keepMarksInPeriod(none, empty, tally, summary.period, module);
        }
        return Status();
    }
    if (!journalOpened.ok()) return journalOpened;
    // A cancel may have passed over parts of the journal, so it has to be seen before the
    // incomplete counts are put into the tally.
    if (cancelled()) return WorkProgress::cancelledStatus();
    SummaryJournal kept = keepSummaryJournal(journalCount, journal, module, tally, summary.period);
    file.lines = kept.lines;
    summary.lessons = std::move(kept.lessons);
    summary.marksLeftOut = kept.marksLeftOut;
    // Covers the counting and a second reading for the period, if there was one.
    return journal.status();
}
