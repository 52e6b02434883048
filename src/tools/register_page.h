// The "Register" page of Attendance Tools: each roll call of a day with the status of every student
// it marked, as the command line's register gives it, and its workbook.
#pragma once

#include "tools/tools_page.h"

#include <string>
#include <vector>

class RegisterPage;
RegisterPage* makeRegisterPage(int x, int y, int w, int h, ToolsContext& context);

// What a test asks of the page besides its widgets.
class RegisterPage : public ToolsPage {
public:
    using ToolsPage::ToolsPage;

    // Shows the register of day ("YYYY-MM-DD") of module (every module when empty), as the page's fields
    // and its "Show" button do; false, with the lecturer told why, when day is no day of the calendar.
    virtual bool showDay(const std::string& day, const std::string& module) = 0;

    // Leaves out, or shows again, the students marked present.
    virtual void onlyNotPresent(bool only) = 0;

    // The cells of the table's rows as drawn: date, time, module, group, name, ID, status.
    virtual std::vector<std::vector<std::string>> shownRows() const = 0;

    // The line under the table that counts what is shown.
    virtual std::string countsText() const = 0;

    // Writes the register shown to file through the work of the window, as "Save workbook…" does once
    // a file is chosen.
    virtual void saveWorkbook(const std::string& file) = 0;
};
