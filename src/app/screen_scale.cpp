#include "app/screen_scale.h"

#include "app/alert.h"
#include "app/main_window.h"
#include "app/roll_call_callbacks.h"
#include "rollcall/window_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
// Last: under X11 it defines Status as a macro, so this file names the program's Status by auto only.
#include <FL/platform.H>

namespace {

// FLTK's own zoom steps.
constexpr float zoomSteps[] = {0.5f, 2.f / 3, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 4.f / 3, 1.5f, 1.7f, 2.0f, 2.4f, 3.0f};

std::string settingsFolder;
std::vector<float> screenOwnScale;  // FLTK's scale of each screen, before any zoom
bool zoomNotKeptSaid = false;

struct ScreenPixels {
    int width, height;
};

// The screen's size in pixels: its size in FLTK units at its present scale, times that scale.
ScreenPixels screenPixels(int screen) {
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, screen);
    const float scale = Fl::screen_scale(screen);
    return {static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale))};
}

int windowScreen() {
    return mainWindow != nullptr && mainWindow->shown() ? mainWindow->screen_num() : 0;
}

float ownScale(int screen) {
    return screen < static_cast<int>(screenOwnScale.size()) ? screenOwnScale[static_cast<std::size_t>(screen)] : 1.0f;
}

// A new scale leaves FLTK's full-screen window as large as before in FLTK units: zoomed out it would
// no longer cover its screen (the desktop shows beside and below it), zoomed in it would reach past
// it. It is made the screen's size in the new units.
void coverWindowScreen() {
    if (mainWindow == nullptr || !mainWindow->shown() || !mainWindow->fullscreen_active()) return;
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, mainWindow->screen_num());
    mainWindow->resize(x, y, w, h);
}

// Sets every screen's scale to its own times zoom, made to fit; false when the window's screen would
// not show the layout whole at that zoom (nothing is changed then, if onlyWhole).
bool applyZoom(float zoom, bool onlyWhole) {
    const int shown = windowScreen();
    const ScreenPixels pixels = screenPixels(shown);
    const float wanted = ownScale(shown) * zoom;
    const bool whole = fittingScale(wanted, pixels.width, pixels.height) == wanted;
    if (onlyWhole && !whole) return false;
    for (int screen = 0; screen < Fl::screen_count(); ++screen) {
        const ScreenPixels size = screenPixels(screen);
        Fl::screen_scale(screen, fittingScale(ownScale(screen) * zoom, size.width, size.height));
    }
    coverWindowScreen();
    return whole;
}

void keepZoom(float zoom) {
    if (settingsFolder.empty()) return;
    const auto kept = writeZoom(settingsFolder, zoom);
    // The zoom still applies to this run; the lecturer hears once that it will not be remembered.
    if (!kept.ok() && !zoomNotKeptSaid) {
        zoomNotKeptSaid = true;
        showAlert("The zoom will not be remembered for the next start: " + kept.message());
    }
}

// The step after (direction 1) or before (-1) the zoom in effect, or 1 for direction 0.
float nextZoom(float zoom, int direction) {
    if (direction == 0) return 1.0f;
    if (direction > 0) {
        for (float step : zoomSteps)
            if (step > zoom + 1e-3f) return step;
        return zoom;
    }
    for (auto step = std::rbegin(zoomSteps); step != std::rend(zoomSteps); ++step)
        if (*step < zoom - 1e-3f) return *step;
    return zoom;
}

// Ctrl + (or Ctrl =), Ctrl - and Ctrl 0, on the main keyboard or the keypad: 1, -1, 0, or 2 for another key.
int zoomDirection() {
    if ((Fl::event_state() & (FL_CTRL | FL_META)) == 0 || (Fl::event_state() & FL_ALT) != 0) return 2;
    const int key = Fl::event_key();
    const char typed = Fl::event_length() > 0 ? Fl::event_text()[0] : '\0';
    if (key == '+' || key == '=' || key == FL_KP + '+' || typed == '+') return 1;
    if (key == '-' || key == FL_KP + '-' || typed == '-') return -1;
    if (key == '0' || key == FL_KP + '0') return 0;
    return 2;
}

int zoomKeys(int event) {
    if (event != FL_SHORTCUT || Fl::modal() != nullptr) return 0;
    const int direction = zoomDirection();
    if (direction == 2) return 0;
    const float zoom = nextZoom(currentZoom(), direction);
    // Zooming in stops where the layout would no longer fit; the zoom kept is always one in effect.
    const float before = windowScale();
    if (applyZoom(zoom, direction > 0)) keepZoom(zoom);
    // The photo is read again for the new size only when there is one.
    if (windowScale() != before) refreshStudentPhoto();
    return 1;
}

}  // namespace

float fittingScale(float wanted, int screenPixelWidth, int screenPixelHeight) {
    const float fits = std::min(static_cast<float>(screenPixelWidth) / layoutWidth,
                                static_cast<float>(screenPixelHeight) / layoutHeight);
    if (wanted <= fits) return wanted;
    return std::max(std::floor(fits * 1000) / 1000, 0.1f);
}

void setUpScreenScale(const std::string& folder) {
    settingsFolder = folder;
    // FLTK's own Ctrl +/- leaves a full-screen window alone; zoomKeys takes those keys instead.
    Fl::keyboard_screen_scaling(0);
    fl_open_display();
    screenOwnScale.clear();
    for (int screen = 0; screen < Fl::screen_count(); ++screen) screenOwnScale.push_back(Fl::screen_scale(screen));
    applyZoom(folder.empty() ? 1.0f : readZoom(folder), false);
    Fl::add_handler(zoomKeys);
}

float windowScale() {
    return Fl::screen_scale(windowScreen());
}

float currentZoom() {
    const int screen = windowScreen();
    return Fl::screen_scale(screen) / ownScale(screen);
}
