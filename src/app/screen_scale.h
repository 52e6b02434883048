// The window's scale: FLTK's own for the screen's density (with FLTK_SCALING_FACTOR), times the zoom
// the user chose with Ctrl +/- and kept in their settings, shrunk until the whole layout fits the screen.
#pragma once

#include <string>

// The layout's size in FLTK units; at scale S it covers S times as many pixels.
constexpr int layoutWidth = 1024;
constexpr int layoutHeight = 733;

// wanted, or, when a layoutWidth x layoutHeight layout would not fit a screen of the given size in
// pixels at it, the largest scale (in thousandths) at which it does.
float fittingScale(float wanted, int screenPixelWidth, int screenPixelHeight);

// Opens the display and sets each screen's scale to FLTK's own times the zoom kept in settingsFolder,
// made to fit. From then on Ctrl + and Ctrl - zoom in FLTK's steps (never past the fitting scale),
// Ctrl 0 goes back to FLTK's own scale, and each new zoom is kept there. With settingsFolder empty
// nothing is read or kept.
void setUpScreenScale(const std::string& settingsFolder);

// The scale of the screen that shows the main window (of screen 0 before there is one).
float windowScale();

// The zoom over FLTK's own scale in effect on the main window's screen.
float currentZoom();
