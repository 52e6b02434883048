// The "Import roster" page of Attendance Tools.
#pragma once

#include "tools/tools_page.h"

ToolsPage* makeRosterPage(int x, int y, int w, int h, ToolsContext& context);
