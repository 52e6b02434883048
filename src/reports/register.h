// The register of a day: each roll call started that day with every student it marked and the status
// of the mark as it stands in the log, from the journal of roll calls paired with the log.
#pragma once

#include "platform/status.h"
#include "rollcall/record_format.h"

#include <string>
#include <string_view>
#include <vector>

struct RegisterStudent {
    int place = 0;     // among the students of the roll call's class list
    std::string name;  // from the roster; empty when the roster has no line of the ID
    std::string id;
    std::string status;  // "1" to "4"
};

struct RegisterRollCall {
    std::string started, module, group;
    std::vector<RegisterStudent> students;  // by place
};

// The roll calls started on day ("YYYY-MM-DD", local time), only those of module when it is not empty,
// in the order of their start (then module and group); each with the students whose journal line has
// a mark in the log, by place. A journal line whose mark is no longer in the log is left out.
std::vector<RegisterRollCall> registerOfDay(RecordStream& journal, RecordStream& log, std::string_view day,
                                            std::string_view module);

// Gives the students of the roll calls their names from the roster (the first line of an ID wins).
void nameRegisterStudents(RecordStream& roster, std::vector<RegisterRollCall>& rollCalls);

// The register as tab-separated text, CR LF: for each roll call a line "date, time, module, group",
// then a line "name, ID, status" (Present, Absent, Late or Excused) a student; an empty line between
// roll calls.
void writeRegisterTable(const std::vector<RegisterRollCall>& rollCalls, std::string& text);

// Today's date by the local clock, "YYYY-MM-DD": the day of a register when none is named.
std::string todayLocalDay();

struct FolderRegister {
    std::vector<RegisterRollCall> rollCalls;
    bool journalFound = false;
};

// Reads the register of a day from RollCallJournal.txt, AttendanceRecord.txt and studentList.txt of
// folder without creating or changing any file (a missing file reads as empty). A file that exists
// but cannot be opened or read to its end stops it with its failure.
Status readFolderRegister(const std::string& folder, std::string_view day, std::string_view module,
                          FolderRegister& folderRegister);
