#include "tools/roster_page.h"

#include <FL/Fl_Box.H>

namespace {

// Under construction: the page's title only.
class Page : public ToolsPage {
public:
    Page(int x, int y, int w, int h, ToolsContext& context) : ToolsPage(x, y, w, h, "Import roster", context) {
        new Fl_Box(x + 10, y + 10, w - 20, 30, "Import roster");
    }
    void load() override {}
};

}  // namespace

ToolsPage* makeRosterPage(int x, int y, int w, int h, ToolsContext& context) {
    return new Page(x, y, w, h, context);
}
