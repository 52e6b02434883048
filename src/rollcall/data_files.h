// The names of the files the program reads and writes in its working folder, and their line break.
#pragma once

#include <string_view>

constexpr const char* rosterFile = "studentList.txt";
constexpr const char* attendanceLogFile = "AttendanceRecord.txt";
constexpr const char* classListFile = "generateList1.txt";
constexpr const char* echoLogFile = "try.txt";
constexpr const char* moduleInfoFile = "ReportModuleInfo.txt";
constexpr const char* moduleReportFile = "ModuleReport.xls";
constexpr const char* studentInfoFile = "ReportStudentInfo.txt";
constexpr const char* modulesTotalFile = "modulesTotal.txt";
constexpr const char* studentReportFile = "StudentReport.xls";
constexpr const char* rollCallJournalFile = "RollCallJournal.txt";

// The files a correction makes beside the log and the journal: the new files, their backups in the
// making, and the record of the correction under way.
constexpr const char* newLogFile = "AttendanceRecord.txt.new";
constexpr const char* newJournalFile = "RollCallJournal.txt.new";
constexpr const char* newLogBackupFile = "AttendanceRecord.txt.bak.new";
constexpr const char* newJournalBackupFile = "RollCallJournal.txt.bak.new";
constexpr const char* correctionRecordFile = "AttendanceRecord.txt.correcting";
constexpr const char* correctionAuditFile = "AttendanceCorrections.csv";
constexpr const char* correctionNewFiles[] = {newLogFile, newJournalFile, newLogBackupFile, newJournalBackupFile};

// Every line break the program writes, on every platform: the files are shared with Windows machines.
constexpr std::string_view lineBreak = "\r\n";
