/*
 * Sets the lesson totals written in modulesTotal.txt against the roll calls found in the journal,
 * and can rewrite those totals. A folder reader fills a FolderLessons with the raw bytes and the
 * modules parsed from them; the write functions then work from that object and do not read the
 * file again. So a reader has to run before a writer, and the bytes and modules have to stay a
 * matching pair. The new text is built whole in memory before a file is touched.
 */
#include "reports/lesson_totals.h"

#include "platform/os_files.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_log.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

bool ModuleLessons::totalDiffers() const {
    return !rollCallsByGroup.empty() && (!hasTotal || lessonTotal(total) != mostRollCalls);
}

std::vector<ModuleLessons> lessonsOfModules(std::string_view totalsBytes, const std::vector<LessonRow>& rollCalls) {
    std::vector<ModuleLessons> modules;
    std::map<std::string, std::size_t, std::less<>> placeOf;
    // Finds the module or adds it at the end. placeOf holds positions because the vector moves its
    // elements as it grows; for the same reason the returned reference holds only until the next
    // call.
    auto moduleNamed = [&](std::string_view code) -> ModuleLessons& {
        const auto [place, added] = placeOf.try_emplace(std::string(code), modules.size());
        if (added) modules.emplace_back().module = code;
        return modules[place->second];
    };
    RecordStream totals = recordStreamFromText(totalsBytes);
    std::string_view line, code, total;
    while (readRecordLine(totals, modulesTotalLineMax, line)) {
        if (!splitLessonTotal(line, code, total)) continue;
        ModuleLessons& module = moduleNamed(code);
        // A later line of a module replaces its total but not its place: the lines A,5 then B,7
        // then A,9 give A with 9, followed by B with 7.
        module.hasTotal = true;
        module.total = total;
    }
    // Each roll call is one row: counted by module and group, in code order.
    std::map<std::pair<std::string, std::string>, int> held;
    for (const LessonRow& rollCall : rollCalls) ++held[{rollCall.module, rollCall.group}];
    // The map sorts by module and then group, which gives both the groups and the newly added
    // modules their code order. Groups with 3 and 5 roll calls make mostRollCalls 5, not 8.
    for (const auto& [key, count] : held) {
        ModuleLessons& module = moduleNamed(key.first);
        module.rollCallsByGroup.emplace_back(key.second, count);
        module.mostRollCalls = std::max(module.mostRollCalls, count);
    }
    return modules;
}

std::optional<int> rollCallTotal(const ModuleLessons& module) {
    if (module.rollCallsByGroup.empty()) return std::nullopt;
    return module.mostRollCalls;
}

std::vector<NewTotal> rollCallTotals(const std::vector<ModuleLessons>& modules) {
    std::vector<NewTotal> totals;
    for (const ModuleLessons& module : modules)
        if (module.totalDiffers()) totals.push_back({module.module, *rollCallTotal(module)});
    return totals;
}

std::optional<int> typedLessonTotal(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // In " 12 " first is 1 and the last character that is no blank is at 2, so 2 + 1 - 1 = 2
    // characters remain.
    const std::string_view digits = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    // The length is checked before std::stoi, which throws on a number too large for int. Leading
    // zeros count, so 000012 is refused while 00012 reads as 12; a sign is refused too.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const int total = std::stoi(std::string(digits));
    if (total > typedTotalMax) return std::nullopt;
    return total;
}

Result<std::string> withLessonTotals(std::string_view totalsBytes, const std::vector<ModuleLessons>& modules,
                                     const std::vector<NewTotal>& totals, const std::string& file,
                                     std::vector<TotalChange>& changes) {
    changes.clear();
    std::map<std::string_view, const ModuleLessons*, std::less<>> moduleNamed;
    for (const ModuleLessons& module : modules) moduleNamed[module.module] = &module;
    std::map<std::string_view, int, std::less<>> newTotals;
    std::vector<const NewTotal*> linesToAdd;
    for (const NewTotal& total : totals) {
        const auto found = moduleNamed.find(total.module);
        const bool hasTotal = found != moduleNamed.end() && found->second->hasTotal;
        const std::string number = std::to_string(total.total);
        // Compared as text, where totalDiffers compares numbers: a total written 08 is rewritten
        // when the new number is 8.
        if (hasTotal && found->second->total == number) continue;
        // When totals names a module twice, the first number that differs from the file wins.
        if (!newTotals.emplace(total.module, total.total).second) continue;
        changes.push_back({total.module, hasTotal ? found->second->total : std::string(), total.total});
        if (!hasTotal) linesToAdd.push_back(&total);
    }
    // Returns before any line is measured, so an overlong line fails only a call that has
    // something to set.
    if (changes.empty()) return std::string(totalsBytes);

    // The byte-order mark is no part of the first line; it stays where it is.
    const std::size_t start =
        totalsBytes.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark ? utf8ByteOrderMark.size() : 0;
    const std::string_view body = totalsBytes.substr(start);
    const std::string tooLong =
        "a line of more than " + std::to_string(modulesTotalLineMax) + " characters, which is read in pieces";
    std::string contents(totalsBytes.substr(0, start));
    std::size_t copied = 0;
    for (const FileLine& line : splitFileLines(body)) {
        const std::string where = file + ":" + std::to_string(line.number);
        // Holds for lines of other modules too, since a piece of one could be read as a line of a
        // module in newTotals.
        if (line.text.size() > modulesTotalLineMax) return Status::described(tooLong + ": shorten it first", where);
        std::string_view code, total;
        if (!splitLessonTotal(line.text, code, total)) continue;
        const auto found = newTotals.find(code);
        if (found == newTotals.end()) continue;
        const std::string number = std::to_string(found->second);
        // The length after the swap: EE301,9 with the new total 12 has 7 - 1 + 2 = 8 characters.
        if (line.text.size() - total.size() + number.size() > modulesTotalLineMax)
            return Status::described("the total " + number + " would make it " + tooLong + ": shorten it first", where);
        // The total is a view into body, so the pointer difference is its offset there. In EE301,9
        // it is 6: the six bytes before it are copied, the new number is added and copied becomes
        // 7, from where the next copy takes the line break unchanged.
        const auto at = static_cast<std::size_t>(total.data() - body.data());
        contents.append(body.substr(copied, at - copied));
        contents += number;
        copied = at + total.size();
    }
    contents.append(body.substr(copied));
    for (const NewTotal* total : linesToAdd) {
        const std::string line = total->module + "," + std::to_string(total->total);
        if (line.size() > modulesTotalLineMax)
            return Status::described("the line of module " + total->module + " would be " + tooLong, file);
        // Ends an unfinished last line, or the new one would run on from it. A file that is empty
        // or holds just a byte-order mark needs no break.
        if (contents.size() > start && contents.back() != '\n') contents += lineBreak;
        // A reader drops a byte-order mark at the start of the file: a code that begins with one keeps it
        // behind one of the file's own.
        if (contents.empty() && line.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
            contents += utf8ByteOrderMark;
        contents += line;
        contents += lineBreak;
    }
    return contents;
}

namespace {

Status readTotalsBytes(const std::string& folder, FolderLessons& lessons) {
    Status read = readWholeFile(pathIn(folder, modulesTotalFile), lessons.totalsBytes);
    if (!read.ok() && read.code() != ENOENT) return read;
    lessons.totalsFound = read.ok();
    return {};
}

}  // namespace

Status readFolderLessons(const std::string& folder, FolderLessons& lessons, WorkProgress* progress) {
    if (Status read = readTotalsBytes(folder, lessons); !read.ok()) return read;
    std::vector<LessonRow> rollCalls;
    const std::string journalPath = pathIn(folder, rollCallJournalFile);
    RecordStream journal;
    Status opened = openExistingRecordStream(journalPath, journal);
    if (!opened.ok() && opened.code() != ENOENT) return opened;
    lessons.journalFound = opened.ok();
    if (lessons.journalFound) {
        if (progress != nullptr && journal.unreadFile() != nullptr) {
            if (Result<std::uint64_t> size = os::fileSize(*journal.unreadFile()); size.ok()) progress->setTotal(*size);
        }
        std::size_t lines = 0;
        rollCalls = tallyJournal(journal, "", lines, progress);
        // Rows of a cancelled or failed reading are incomplete and would give counts that are too
        // low, so both checks come before the modules are built. A cancel is reported ahead of a
        // read failure.
        if (progress != nullptr && progress->cancelled()) return WorkProgress::cancelledStatus();
        if (!journal.status().ok()) return journal.status();
    }
    lessons.modules = lessonsOfModules(lessons.totalsBytes, rollCalls);
    return {};
}

Status readFolderTotals(const std::string& folder, FolderLessons& lessons) {
    if (Status read = readTotalsBytes(folder, lessons); !read.ok()) return read;
    lessons.journalFound = false;
    // With no roll calls totalDiffers is false for each module, so rollCallTotals has nothing to
    // set after this reader.
    lessons.modules = lessonsOfModules(lessons.totalsBytes, {});
    return {};
}

TotalsWritten writeLessonTotals(const std::string& folder, const FolderLessons& lessons,
                                const std::vector<NewTotal>& totals) {
    TotalsWritten written;
    const std::string path = pathIn(folder, modulesTotalFile);
    Result<std::string> contents = withLessonTotals(lessons.totalsBytes, lessons.modules, totals, path, written.changes);
    if (contents.ok() && !written.changes.empty()) {
        // The backup has to succeed before the original is replaced, so a failure here leaves the
        // totals file as it was. A file that was not found gets no backup.
        if (lessons.totalsFound) written.status = replaceFileContents(path + ".bak", lessons.totalsBytes, path);
        if (written.status.ok()) written.status = replaceFileContents(path, *contents);
    } else if (!contents.ok()) {
        written.status = contents.status();
    }
    // withLessonTotals fills changes before it can fail, so they are cleared here and the caller
    // sees no change that was not written.
    if (!written.status.ok()) written.changes.clear();
    return written;
}

TotalsWritten writeRollCallTotals(const std::string& folder, const FolderLessons& lessons) {
    return writeLessonTotals(folder, lessons, rollCallTotals(lessons.modules));
}
