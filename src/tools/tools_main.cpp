// Attendance Tools: everything beyond the roll call (the class, its roster and photos, the lessons
// held, the marks and the summary) in a window, on the class folder given or the working folder.
#include "platform/os_arguments.h"
#include "tools/tools_window.h"

#include <FL/Fl.H>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = os::commandLineArguments(argc, argv);
    ToolsWindow window;
    // A folder that cannot be opened has been said; the working folder is shown instead.
    if (arguments.empty() || !window.openFolder(arguments.front())) window.openFolder(".");
    window.show();
    return Fl::run();
}
