// Times Attendance Tools on a class folder as a lecturer meets it, in one process: the window opened
// until its Class page is shown and idle, the Marks page shown until its table of every mark is ready,
// a filter of the marks (one module, in order by name), and the longest of some jumps of the whole
// table's scroll position, each until the window has drawn. Prints the four times in seconds on one
// line. Needs an X display.
//   tools_time FOLDER MODULE
#include "tools/marks_page.h"
#include "tools/tools_window.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits until no work of the window is under way and all it drew is on screen.
void settle(ToolsWindow& window) {
    window.work().waitUntilIdle();
    for (int i = 0; i < 5; ++i) Fl::check();
    Fl::flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tools_time FOLDER MODULE\n");
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) {
        std::fprintf(stderr, "tools_time: no X display (DISPLAY is not set)\n");
        return 1;
    }
    auto start = Clock::now();
    ToolsWindow window;
    if (!window.openFolder(argv[1])) return 1;
    window.show();
    while (!window.shown()) Fl::wait(0.01);
    settle(window);
    const double classPage = since(start);

    MarksPage* marks = nullptr;
    for (ToolsPage* page : window.pages())
        if (auto* found = dynamic_cast<MarksPage*>(page)) marks = found;
    if (marks == nullptr) return 1;
    start = Clock::now();
    window.showPage(marks);
    settle(window);
    const double marksPage = since(start);
    if (marks->rowCount() == 0) {
        std::fprintf(stderr, "tools_time: the Marks page shows no marks\n");
        return 1;
    }

    double scroll = 0;
    const int rows = marks->rowCount();
    for (int jump = 0; jump < 20; ++jump) {
        const int row = jump % 2 ? rows - 1 - jump : rows / 20 * jump;
        start = Clock::now();
        marks->table()->row_position(std::max(0, row));
        settle(window);
        scroll = std::max(scroll, since(start));
    }
    start = Clock::now();
    for (int item = 1; item < marks->moduleFilter()->size() - 1; ++item)
        if (marks->moduleFilter()->text(item) == std::string(argv[2])) marks->moduleFilter()->value(item);
    if (marks->moduleFilter()->value() <= 0) {
        std::fprintf(stderr, "tools_time: the Marks page lists no module %s\n", argv[2]);
        return 1;
    }
    marks->sortBy(nameColumn);
    settle(window);
    const double filter = since(start);

    std::printf("%.6f %.6f %.6f %.6f\n", classPage, marksPage, filter, scroll);
    window.hide();
    return 0;
}
