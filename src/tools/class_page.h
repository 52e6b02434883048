// The "Class" page of Attendance Tools.
#pragma once

#include "tools/tools_page.h"

ToolsPage* makeClassPage(int x, int y, int w, int h, ToolsContext& context);
