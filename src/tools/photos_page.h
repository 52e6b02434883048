// The "Import photos" page of Attendance Tools.
#pragma once

#include "tools/tools_page.h"

ToolsPage* makePhotosPage(int x, int y, int w, int h, ToolsContext& context);
