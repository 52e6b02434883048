// The user's own settings of the window, kept outside every class folder (os::userSettingsFolder):
// window.txt holds one line, "zoom F", the factor chosen with Ctrl +/- over the screen's own scale.
#pragma once

#include "platform/status.h"

#include <string>

constexpr const char* windowSettingsFile = "window.txt";
constexpr float zoomMin = 0.5f;
constexpr float zoomMax = 3.0f;

// The zoom kept in folder's window.txt: 1 when there is none or it does not read as "zoom F" with F
// from zoomMin to zoomMax.
float readZoom(const std::string& folder);

// Keeps zoom in folder's window.txt, replacing the file whole; the folder, and the one it sits in, are
// made when missing.
[[nodiscard]] Status writeZoom(const std::string& folder, float zoom);
