// The "Lessons held" page of Attendance Tools.
#pragma once

#include "tools/tools_page.h"

ToolsPage* makeLessonsPage(int x, int y, int w, int h, ToolsContext& context);
