// What makes a correction of the log and the journal all-or-nothing for every later reader: the
// corrections' turn, the record of a correction about to be made (written and synced before any file
// changes, and carried out to the end by whoever finds it), the backups kept of both files and the
// audit of every correction.
#pragma once

#include "platform/os_files.h"
#include "platform/status.h"
#include "rollcall/data_files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Backups kept of the log and of the journal, each pair from one correction: the newest as .bak, the
// older ones as .bak.2 up to .bak.5.
constexpr int keptBackups = 5;

// The name of the backup of file (the log's or the journal's) from the age-th last correction, from 1.
std::string backupName(const std::string& file, int age);

// The corrections of one class folder take turns on the lock of the audit file: a correction holds the
// turn while it builds and makes its files, and whoever completes an interrupted one holds it too, so
// that the files of a correction at work are never taken for another's leftovers.
struct CorrectionTurn {
    os::FileHandle audit;
};
Status takeCorrectionTurn(const std::string& folder, CorrectionTurn& turn);

// Opens the log and takes the appenders' turn on the file its name means.
Status takeLogTurn(const std::string& logPath, os::FileHandle& log);

// A correction about to be made, as its record in the folder tells it.
struct CorrectionPlan {
    // The sizes of the log, the journal and the audit file as the correction found them under the
    // appenders' turn: whatever is past them was appended afterwards.
    std::uint64_t logSize = 0, journalSize = 0, auditSize = 0;
    struct ByteWrite {
        bool journal = false;
        std::uint64_t offset = 0;
        char byte = 0;
    };
    std::vector<ByteWrite> writes;                             // statuses changed in place
    bool replaceJournal = false, replaceLog = false;           // by newJournalFile, newLogFile
    std::vector<std::pair<std::string, std::string>> renames;  // the backups moved on, in order
    std::vector<std::string> auditLines;                       // without their line breaks
};

std::string planText(const CorrectionPlan& plan);
bool parsePlan(std::string_view text, CorrectionPlan& plan);

// The renames that move the backups of the log and the journal one age on, the oldest dropped, and put
// the new backups in their place, for the files of folder as they are now.
std::vector<std::pair<std::string, std::string>> backupRenames(const std::string& folder);

// The audit line of one change of a mark: when, who, on which machine, the line, the mark's ID and
// module, its old status and its new one ("removed" for a removal).
std::string auditLine(const std::string& when, std::size_t line, std::string_view id, std::string_view module,
                      std::string_view oldStatus, char newStatus);

// Appends bytes [from, the end) of the file at path to the file at to, and syncs it: the lines
// appended to a file since it was read, carried over to the new file made of it.
Status carryTail(const std::string& path, std::uint64_t from, const std::string& to);

// The three stages of a correction once its files are made, under the corrections' turn:
// recordPlan writes the plan to the folder (the correction is made from then on, whatever happens);
// changeMarkFiles, under the appenders' turn, writes the statuses in place and renames the new files
// over the journal and then the log (after an interruption, with the lines appended since carried
// over); finishCorrection moves the backups on, appends the audit lines and removes the record. Each
// stage may run again after an interruption and does only what is left.
Status recordPlan(const std::string& folder, const CorrectionPlan& plan);
Status changeMarkFiles(const std::string& folder, const CorrectionPlan& plan, bool carryTails);
Status finishCorrection(const std::string& folder, const CorrectionPlan& plan, CorrectionTurn& turn);

// What settling a folder found and did.
struct [[nodiscard]] SettleOutcome {
    Status status;                     // why an interrupted correction could not be completed
    bool completed = false;            // an interrupted correction was carried out to its end
    std::vector<std::string> removed;  // the leftovers of corrections removed, by name
};

// True when name (in a class folder) is a file that only a correction at work has a use for.
bool isCorrectionLeftover(const std::string& name);

// Completes a correction that was interrupted after its record was written and removes the leftovers
// of corrections, in the turn given, or in a turn taken when there is anything to do. A folder with
// nothing to settle costs one listing. Every reader and writer of the log and the journal settles
// the folder before reading them.
SettleOutcome settleCorrectionsInTurn(const std::string& folder, CorrectionTurn& turn);
SettleOutcome settleCorrections(const std::string& folder);
