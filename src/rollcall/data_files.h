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

// Every line break the program writes, on every platform: the files are shared with Windows machines.
constexpr std::string_view lineBreak = "\r\n";
