/*
 * Puts together the roll calls of one day from three files and writes them as tab-separated text.
 * The journal paired with the log gives the roll calls and their marks, and the roster then adds
 * the names, which are empty until that second step. readFolderRegister opens the files and runs
 * both steps in this order; writeRegisterTable needs only the finished list.
 */
#include "reports/register.h"

#include "reports/summary.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/log_format.h"
#include "rollcall/mark_pairing.h"
#include "rollcall/roster_format.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <set>
#include <tuple>

std::vector<RegisterRollCall> registerOfDay(RecordStream& journal, RecordStream& log, std::string_view day,
                                            std::string_view module) {
    std::map<std::tuple<std::string, std::string, std::string>, RegisterRollCall> rollCalls;
    for (const PairedJournalLine& line : pairJournalLines(journal, log, {day, module})) {
        // Skipped before the map is touched, so a roll call whose marks are all gone gets no
        // entry.
        if (!line.hasMark) continue;
        const JournalEntry& entry = line.entry;
        // The key gathers the lines of one roll call wherever they lie, and the map's order
        // becomes that of the result: start, then module, then group.
        RegisterRollCall& rollCall = rollCalls[{entry.started, entry.module, entry.group}];
        rollCall.started = entry.started;
        rollCall.module = entry.module;
        rollCall.group = entry.group;
        rollCall.students.push_back({entry.place, {}, entry.id, entry.status});
    }
    std::vector<RegisterRollCall> ordered;
    for (auto& [key, rollCall] : rollCalls) {
        // A stable sort, so students with an equal place keep the order in which their lines were
        // paired.
        std::stable_sort(rollCall.students.begin(), rollCall.students.end(),
                         [](const RegisterStudent& a, const RegisterStudent& b) { return a.place < b.place; });
        ordered.push_back(std::move(rollCall));
    }
    return ordered;
}

void nameRegisterStudents(RecordStream& roster, std::vector<RegisterRollCall>& rollCalls) {
    std::map<std::string, std::string, std::less<>> names;  // of the IDs in the register
    for (const RegisterRollCall& rollCall : rollCalls)
        for (const RegisterStudent& student : rollCall.students) names.emplace(student.id, std::string());
    std::set<std::string, std::less<>> named;
    std::string_view line;
    while (readRecordLine(roster, rosterLineMax, line)) {
        RosterFields fields(line);
        if (fields.size() <= rosterIdField) continue;
        auto found = names.find(fields[rosterIdField]);
        // The first line of an ID decides even when its name is empty. That is why named is kept
        // apart from names, where an empty name can also mean that no line was found yet.
        if (found == names.end() || !named.insert(found->first).second) continue;
        found->second = fields[rosterNameField];
    }
    for (RegisterRollCall& rollCall : rollCalls)
        for (RegisterStudent& student : rollCall.students) student.name = names[student.id];
}

std::string todayLocalDay() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

void writeRegisterTable(const std::vector<RegisterRollCall>& rollCalls, std::string& text) {
    for (const RegisterRollCall& rollCall : rollCalls) {
        if (&rollCall != &rollCalls.front()) text += lineBreak;
        const std::string when = lessonTime(rollCall.started);  // "YYYY-MM-DD HH:MM:SS"
        // The day is characters 0 to 9 and the time starts at 11, past the blank. The std::min is
        // for a shorter text, as substr throws when its start lies beyond the end.
        text += when.substr(0, 10) + '\t' + when.substr(std::min<std::size_t>(11, when.size())) + '\t' +
                rollCall.module + '\t' + rollCall.group;
        text += lineBreak;
        for (const RegisterStudent& student : rollCall.students) {
            text += student.name + '\t' + student.id + '\t' + statusName(student.status);
            text += lineBreak;
        }
    }
}

Status readFolderRegister(const std::string& folder, std::string_view day, std::string_view module,
                          FolderRegister& folderRegister) {
    // Opens a file of the folder without creating it; a missing one stays an empty stream.
    auto open = [&](const char* name, RecordStream& stream) {
        const Status opened = openExistingRecordStream(pathIn(folder, name), stream);
        return opened.code() == ENOENT ? Status() : opened;
    };
    RecordStream journal, log, roster;
    const Status journalOpened = openExistingRecordStream(pathIn(folder, rollCallJournalFile), journal);
    folderRegister.journalFound = journalOpened.ok();
    if (!journalOpened.ok() && journalOpened.code() != ENOENT) return journalOpened;
    if (Status opened = open(attendanceLogFile, log); !opened.ok()) return opened;
    if (Status opened = open(rosterFile, roster); !opened.ok()) return opened;
    folderRegister.rollCalls = registerOfDay(journal, log, day, module);
    // registerOfDay returns no failure of its own, so the streams are asked afterwards. By then
    // rollCalls is filled and may be incomplete: it counts only when the returned status is ok.
    if (!journal.status().ok()) return journal.status();
    if (!log.status().ok()) return log.status();
    nameRegisterStudents(roster, folderRegister.rollCalls);
    return roster.status();
}
