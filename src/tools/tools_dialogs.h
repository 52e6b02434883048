// The modal dialogs of Attendance Tools; tests put recorders and answerers in their place.
#pragma once

#include <string>
#include <vector>

// Tells the lecturer what went wrong.
extern void (*toolsAlert)(const std::string& message);

// Asks question over a list of the items it concerns (the marks to remove, the files to replace),
// with a button yesLabel and "Cancel"; true when the lecturer chose yesLabel.
extern bool (*toolsConfirm)(const std::string& question, const std::vector<std::string>& items, const char* yesLabel);

// Asks for a folder (the class folder, a folder of photos) with the system's own chooser, starting in
// start; empty when the lecturer cancelled.
extern std::string (*toolsChooseFolder)(const std::string& title, const std::string& start);

// Asks for a file to read (filter like "CSV files\t*.csv") or, with saving, a file to write.
extern std::string (*toolsChooseFile)(const std::string& title, const std::string& filter, const std::string& start,
                                      bool saving);
