#include "rollcall/correction_record.h"

#include "platform/os_identity.h"
#include "rollcall/class_files.h"
#include "rollcall/data_files.h"
#include "rollcall/log_format.h"

#include <cerrno>
#include <charconv>

namespace {

constexpr std::string_view planFirstLine = "attendance correction 1";
constexpr std::string_view auditHeader = "when,user,machine,line,ID,module,old status,new status";

// How often the log is opened again when, once locked, its name turns out to mean another file (a
// correction made by another process meanwhile).
constexpr int reopenAttemptsMax = 50;

bool exists(const std::string& path) {
    Result<os::FileStatus> status = os::fileStatus(path, false);
    return !status.ok() || status->kind != os::FileKind::missing;
}

// A CSV field: quoted when it holds a comma, a quote or a line break, and a leading character that a
// spreadsheet would take for a formula made harmless by a quote first.
std::string csvField(std::string_view text) {
    std::string field;
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) field += '\'';
    bool quoted = false;
    for (char c : text) {
        if (c == '"') field += '"';
        quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
        field += c == '\r' || c == '\n' ? ' ' : c;
    }
    return quoted ? "\"" + field + "\"" : field;
}

bool parseNumber(std::string_view text, std::uint64_t& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// A name of the plan's renames: a plain name in the folder, never a path.
bool isPlainName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos && name != "." && name != "..";
}

// Writes byte at offset of the file at path; nothing is synced.
Status writeByte(os::FileHandle& file, const std::string& path, std::uint64_t offset, char byte) {
    if (!file.isOpen())
        if (Status opened = os::openForChanging(path, file); !opened.ok()) return opened;
    return os::writeAt(file, offset, std::string_view(&byte, 1));
}

Status syncAndClose(os::FileHandle& file) {
    if (!file.isOpen()) return {};
    Status synced = os::sync(file);
    Status closed = os::close(file);
    return synced.ok() ? closed : synced;
}

// The renames of a plan that are still to be made. Each rename's source is a name the next rename
// fills again, so the last of them whose source is gone is the last one made.
std::size_t firstRenameLeft(const std::string& folder, const CorrectionPlan& plan) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < plan.renames.size(); ++i)
        if (!exists(pathIn(folder, plan.renames[i].first))) next = i + 1;
    return next;
}

}  // namespace

std::string backupName(const std::string& file, int age) {
    return age <= 1 ? file + ".bak" : file + ".bak." + std::to_string(age);
}

Status takeCorrectionTurn(const std::string& folder, CorrectionTurn& turn) {
    const std::string path = pathIn(folder, correctionAuditFile);
    if (Status opened = os::openForAppending(path, turn.audit); !opened.ok()) return opened;
    Status locked = os::lockForAppending(turn.audit);
    if (!locked.ok()) os::close(turn.audit).ignore();  // only opened: the turn is not taken
    return locked;
}

Status takeLogTurn(const std::string& logPath, os::FileHandle& log) {
    for (int attempt = 1; attempt <= reopenAttemptsMax; ++attempt) {
        if (Status opened = os::openForAppending(logPath, log); !opened.ok()) return opened;
        if (Status locked = os::lockForAppending(log); !locked.ok()) return locked;
        if (os::namesOpenFile(logPath, log)) return {};
        os::close(log).ignore();  // nothing written: the name is opened again
    }
    return Status::described("keeps being replaced by another program; try again", logPath);
}

std::string planText(const CorrectionPlan& plan) {
    std::string text(planFirstLine);
    text += lineBreak;
    text += "sizes," + std::to_string(plan.logSize) + "," + std::to_string(plan.journalSize) + "," +
            std::to_string(plan.auditSize);
    text += lineBreak;
    for (const CorrectionPlan::ByteWrite& write : plan.writes) {
        text += std::string("write,") + (write.journal ? "journal," : "log,") + std::to_string(write.offset) + "," +
                write.byte;
        text += lineBreak;
    }
    if (plan.replaceJournal) text += std::string("replace,journal") + std::string(lineBreak);
    if (plan.replaceLog) text += std::string("replace,log") + std::string(lineBreak);
    for (const auto& [from, to] : plan.renames) text += "rename," + from + "," + to + std::string(lineBreak);
    for (const std::string& line : plan.auditLines) text += "audit," + line + std::string(lineBreak);
    text += "end";
    text += lineBreak;
    return text;
}

bool parsePlan(std::string_view text, CorrectionPlan& plan) {
    plan = CorrectionPlan();
    bool first = true, ended = false, sized = false;
    for (std::size_t start = 0; start < text.size() && !ended;) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) return false;  // a record is written whole, its last line with its break
        std::string_view line = text.substr(start, lf - start);
        start = lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != planFirstLine) return false;
            first = false;
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        if (line.substr(0, 6) == "audit,") {
            plan.auditLines.emplace_back(line.substr(6));
            continue;
        }
        std::vector<std::string_view> fields = fieldsOf(line);
        if (fields[0] == "sizes" && fields.size() == 4) {
            sized = parseNumber(fields[1], plan.logSize) && parseNumber(fields[2], plan.journalSize) &&
                    parseNumber(fields[3], plan.auditSize);
            if (!sized) return false;
        } else if (fields[0] == "write" && fields.size() == 4 && (fields[1] == "log" || fields[1] == "journal") &&
                   fields[3].size() == 1 && isStatusCode(fields[3])) {
            CorrectionPlan::ByteWrite write;
            write.journal = fields[1] == "journal";
            write.byte = fields[3][0];
            if (!parseNumber(fields[2], write.offset)) return false;
            plan.writes.push_back(write);
        } else if (fields[0] == "replace" && fields.size() == 2 && (fields[1] == "log" || fields[1] == "journal")) {
            (fields[1] == "log" ? plan.replaceLog : plan.replaceJournal) = true;
        } else if (fields[0] == "rename" && fields.size() == 3 && isPlainName(fields[1]) && isPlainName(fields[2])) {
            plan.renames.emplace_back(fields[1], fields[2]);
        } else {
            return false;
        }
    }
    return ended && sized;
}

std::vector<std::pair<std::string, std::string>> backupRenames(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> renames;
    for (int age = keptBackups - 1; age >= 1; --age)
        for (const char* file : {attendanceLogFile, rollCallJournalFile})
            if (exists(pathIn(folder, backupName(file, age))))
                renames.emplace_back(backupName(file, age), backupName(file, age + 1));
    renames.emplace_back(newLogBackupFile, backupName(attendanceLogFile, 1));
    renames.emplace_back(newJournalBackupFile, backupName(rollCallJournalFile, 1));
    return renames;
}

std::string auditLine(const std::string& when, std::size_t line, std::string_view id, std::string_view module,
                      std::string_view oldStatus, char newStatus) {
    const std::string newName = newStatus == 0 ? "removed" : statusName(std::string(1, newStatus));
    return csvField(when) + "," + csvField(os::userName()) + "," + csvField(os::machineName()) + "," +
           std::to_string(line) + "," + csvField(id) + "," + csvField(module) + "," + statusName(oldStatus) + "," +
           newName;
}

Status carryTail(const std::string& path, std::uint64_t from, const std::string& to) {
    os::FileHandle source;
    if (Status opened = os::openForReading(path, false, source); !opened.ok()) return opened;
    Result<std::uint64_t> size = os::fileSize(source);
    if (!size.ok()) return size.status();
    if (*size <= from) return {};
    os::FileHandle target;
    if (Status opened = os::openForAppending(to, target); !opened.ok()) return opened;
    std::string chunk(std::size_t{1} << 16, '\0');
    Status done;
    for (std::uint64_t at = from; done.ok();) {
        std::size_t got = 0;
        if (done = os::readAt(source, at, chunk.data(), chunk.size(), got); !done.ok() || got == 0) break;
        done = os::writeAll(target, std::string_view(chunk.data(), got));
        at += got;
    }
    if (done.ok()) done = os::sync(target);
    Status closed = os::close(target);
    return done.ok() ? closed : done;
}

Status recordPlan(const std::string& folder, const CorrectionPlan& plan) {
    return replaceFileContents(pathIn(folder, correctionRecordFile), planText(plan));
}

Status changeMarkFiles(const std::string& folder, const CorrectionPlan& plan, bool carryTails) {
    const std::string logPath = pathIn(folder, attendanceLogFile);
    const std::string journalPath = pathIn(folder, rollCallJournalFile);
    // A status keeps its line's length: written where it stands, again as often as it takes.
    os::FileHandle log, journal;
    for (const CorrectionPlan::ByteWrite& write : plan.writes)
        if (Status written = writeByte(write.journal ? journal : log, write.journal ? journalPath : logPath,
                                       write.offset, write.byte);
            !written.ok())
            return written;
    // The journal first, then the log, as the marks' appenders write them.
    if (Status synced = syncAndClose(journal); !synced.ok()) return synced;
    if (Status synced = syncAndClose(log); !synced.ok()) return synced;
    const std::pair<bool, std::pair<std::string, std::uint64_t>> replaced[] = {
        {plan.replaceJournal, {rollCallJournalFile, plan.journalSize}},
        {plan.replaceLog, {attendanceLogFile, plan.logSize}}};
    for (const auto& [replace, file] : replaced) {
        const std::string path = pathIn(folder, file.first);
        const std::string newPath = pathIn(folder, file.first + ".new");
        if (!replace || !exists(newPath)) continue;  // renamed already
        if (carryTails)
            if (Status carried = carryTail(path, file.second, newPath); !carried.ok()) return carried;
        if (Status renamed = os::renameFile(newPath, path); !renamed.ok()) return renamed;
    }
    return {};
}

Status finishCorrection(const std::string& folder, const CorrectionPlan& plan, CorrectionTurn& turn) {
    Status done;
    for (std::size_t i = firstRenameLeft(folder, plan); i < plan.renames.size(); ++i) {
        Status renamed = os::renameFile(pathIn(folder, plan.renames[i].first), pathIn(folder, plan.renames[i].second));
        if (!renamed.ok() && renamed.code() != ENOENT && done.ok()) done = renamed;
    }
    // Appended once: the audit file is as long as the plan found it until its lines are written.
    Result<std::uint64_t> auditSize = os::fileSize(turn.audit);
    if (!auditSize.ok()) return auditSize.status();
    if (*auditSize == plan.auditSize && !plan.auditLines.empty()) {
        std::string lines;
        if (plan.auditSize == 0) lines += std::string(auditHeader) + std::string(lineBreak);
        for (const std::string& line : plan.auditLines) lines += line + std::string(lineBreak);
        Status written = os::writeAll(turn.audit, lines);
        if (written.ok()) written = os::sync(turn.audit);
        if (!written.ok()) return written;  // the record stays, so that the next run appends them
    }
    if (!done.ok()) return done;
    return os::removeFile(pathIn(folder, correctionRecordFile));
}

bool isCorrectionLeftover(const std::string& name) {
    for (const char* made : correctionNewFiles)
        if (name == made) return true;
    // What a replacement by rename leaves when it is killed: a hidden ".NAME.new-..." beside NAME.
    const std::string replaced[] = {attendanceLogFile, rollCallJournalFile, backupName(attendanceLogFile, 1),
                                    backupName(rollCallJournalFile, 1), correctionRecordFile};
    for (const std::string& file : replaced) {
        const std::string prefix = "." + file + ".new-";
        if (name.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

SettleOutcome settleCorrectionsInTurn(const std::string& folder, CorrectionTurn& turn) {
    SettleOutcome outcome;
    Result<std::vector<std::string>> names = os::listFolder(folder);
    if (!names.ok()) {
        // No folder, nothing to settle: the command's own reading tells of it.
        if (names.status().code() != ENOENT && names.status().code() != ENOTDIR) outcome.status = names.status();
        return outcome;
    }
    bool recorded = false;
    std::vector<std::string> leftovers;
    for (const std::string& name : *names) {
        recorded = recorded || name == correctionRecordFile;
        if (isCorrectionLeftover(name)) leftovers.push_back(name);
    }
    if (!recorded && leftovers.empty()) return outcome;
    if (!turn.audit.isOpen()) {
        outcome.status = takeCorrectionTurn(folder, turn);
        // Held by a correction at work: the files are its own, and it completes them itself.
        if (outcome.status.code() == os::lockedByAnother) outcome.status = Status();
        if (!turn.audit.isOpen()) return outcome;
    }

    const std::string recordPath = pathIn(folder, correctionRecordFile);
    std::string text;
    if (recorded) {
        // Read again in the turn: the correction that wrote it may have finished while the turn was awaited.
        Status read = readWholeFile(recordPath, text);
        recorded = read.ok();
        if (!read.ok() && read.code() != ENOENT) {
            outcome.status = read;
            return outcome;
        }
    }
    if (recorded) {
        CorrectionPlan plan;
        if (!parsePlan(text, plan)) {
            outcome.status = Status::described(
                "is no record of a correction this program writes; nothing was done with it (look at it, then "
                "remove it)",
                recordPath);
            return outcome;
        }
        os::FileHandle log;
        outcome.status = takeLogTurn(pathIn(folder, attendanceLogFile), log);
        if (outcome.status.ok()) outcome.status = changeMarkFiles(folder, plan, true);
        os::close(log).ignore();  // only locked, never written through
        if (outcome.status.ok()) outcome.status = finishCorrection(folder, plan, turn);
        if (!outcome.status.ok()) return outcome;  // its files stay for the next run
        outcome.completed = true;
    }
    // Listed again: the new files of a completed correction have their names now.
    names = os::listFolder(folder);
    if (!names.ok()) {
        outcome.status = names.status();
        return outcome;
    }
    for (const std::string& name : *names) {
        if (!isCorrectionLeftover(name)) continue;
        Status removed = os::removeFile(pathIn(folder, name));
        if (removed.ok())
            outcome.removed.push_back(name);
        else if (removed.code() != ENOENT && outcome.status.ok())
            outcome.status = removed;
    }
    return outcome;
}

SettleOutcome settleCorrections(const std::string& folder) {
    CorrectionTurn turn;
    return settleCorrectionsInTurn(folder, turn);
}
