// The "Marks" page of Attendance Tools.
#pragma once

#include "tools/tools_page.h"

ToolsPage* makeMarksPage(int x, int y, int w, int h, ToolsContext& context);
