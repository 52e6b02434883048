#include "app/main_window.h"
#include "app/screen_scale.h"
#include "gui_driver.h"
#include "rollcall/window_settings.h"
#include "scratch_folder.h"

#include <FL/Fl.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct Fit {
    const char* name;
    float wanted;
    int width, height;
    float scale;
};

const Fit fits[] = {
    {"FitsAtOne", 1.0f, 1280, 1024, 1.0f},
    {"ExactlyTheLayout", 1.0f, 1024, 733, 1.0f},
    {"TwoOn4K", 2.0f, 3840, 2160, 2.0f},
    {"FourKAtThreeIsTooTall", 3.0f, 3840, 2160, 2.946f},
    {"TwoOn1920x1080IsTooTall", 2.0f, 1920, 1080, 1.473f},
    {"ScreenOf720Lines", 1.0f, 1280, 720, 0.982f},
    {"Netbook1024x600", 1.0f, 1024, 600, 0.818f},
    {"NarrowScreen", 1.0f, 800, 1200, 0.781f},
    {"ZoomedOutFitsAnyway", 0.5f, 1280, 720, 0.5f},
};

void PrintTo(const Fit& fit, std::ostream* out) {
    *out << fit.name;
}

class FittingScale : public ::testing::TestWithParam<Fit> {};

TEST_P(FittingScale, IsTheWantedScaleOrTheLargestAtWhichTheLayoutFits) {
    const Fit& fit = GetParam();
    const float scale = fittingScale(fit.wanted, fit.width, fit.height);
    if (fit.scale == fit.wanted) {
        EXPECT_EQ(scale, fit.wanted);
    } else {
        EXPECT_NEAR(scale, fit.scale, 1e-4);
    }
    EXPECT_LE(std::floor(layoutWidth * scale), fit.width);
    EXPECT_LE(std::floor(layoutHeight * scale), fit.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, FittingScale, ::testing::ValuesIn(fits),
                         [](const ::testing::TestParamInfo<Fit>& info) { return std::string(info.param.name); });

// The test's screen in pixels, whatever scale FLTK has set on it.
void screenPixels(int& width, int& height) {
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    width = static_cast<int>(std::lround(w * Fl::screen_scale(0)));
    height = static_cast<int>(std::lround(h * Fl::screen_scale(0)));
}

Fl_Window* showWindow() {
    Fl_Window* window = buildMainWindow(*new Fl_Clock(25, 85, 100, 100));
    window->show();
    gui::settle();
    return window;
}

// FLTK opens the display, and reads its scale, once a process: each case below runs in a process of
// its own (tests/tests.cmake).

// Every widget that shows a text or takes a click, in the window's groups.
template <typename Check>
void forEachVisibleWidget(Fl_Group* group, Check check) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* widget = group->child(i);
        if (Fl_Group* inner = widget->as_group()) {
            forEachVisibleWidget(inner, check);
        } else if ((widget->label() != nullptr && *widget->label() != '\0') || dynamic_cast<Fl_Input_*>(widget) ||
                   widget->callback() != Fl_Widget::default_callback) {
            check(widget);
        }
    }
}

// FLTK's scale 2 on this screen (1280x1024 in the test runs) would cut the layout off: it shrinks to fit.
TEST(ScreenScale, ShrinksUntilEveryWidgetIsOnTheScreen) {
    static char scaleTwo[] = "FLTK_SCALING_FACTOR=2";
    putenv(scaleTwo);
    setUpScreenScale("");
    int width = 0, height = 0;
    screenPixels(width, height);
    const float expected = fittingScale(2.0f, width, height);
    ASSERT_LT(expected, 2.0f) << "the test needs a screen smaller than 2048x1466, not " << width << "x" << height;
    EXPECT_FLOAT_EQ(windowScale(), expected);
    Fl_Window* window = showWindow();
    EXPECT_TRUE(window->fullscreen_active());
    int checked = 0;
    forEachVisibleWidget(window, [&](Fl_Widget* widget) {
        ++checked;
        EXPECT_LE(std::floor((widget->x() + widget->w()) * windowScale()), width) << widget->label();
        EXPECT_LE(std::floor((widget->y() + widget->h()) * windowScale()), height) << widget->label();
    });
    EXPECT_GE(checked, 30) << "the labelled and clickable widgets of the layout";
}

// Ctrl + and Ctrl - step through FLTK's zooms from the one kept, keep each, and stop before the
// layout would no longer fit; Ctrl 0 goes back to the screen's own scale. The window covers the
// screen at every zoom.
TEST(ScreenScale, ZoomKeysStepKeepTheZoomAndNeverCutTheLayoutOff) {
    ScratchFolder settings;
    ScratchFolder::put(windowSettingsFile, "zoom 1.1\r\n");
    setUpScreenScale(settings.path());
    int width = 0, height = 0;
    screenPixels(width, height);
    ASSERT_GE(width, 1230) << "the test needs a screen on which zoom 1.2 fits and 4/3 does not";
    ASSERT_LT(width, 1365);
    ASSERT_GE(height, 880);
    const float own = windowScale() / 1.1f;
    EXPECT_FLOAT_EQ(currentZoom(), 1.1f);
    Fl_Window* window = showWindow();

    struct Step {
        int key;
        const char* text;
        float zoom;
    };
    for (const Step& step : {Step{'+', "+", 1.2f}, Step{'=', "=", 1.2f}, Step{'-', "-", 1.1f},
                             Step{FL_KP + '-', "-", 1.0f}, Step{'+', "+", 1.1f}, Step{'0', "0", 1.0f}}) {
        gui::pressKey(window, step.key, step.text, FL_CTRL);
        EXPECT_NEAR(currentZoom(), step.zoom, 1e-4) << "after Ctrl " << step.text;
        EXPECT_NEAR(windowScale(), own * step.zoom, 1e-4);
        EXPECT_FLOAT_EQ(readZoom(settings.path()), step.zoom);
        // Still full screen: to within a unit of the screen, neither short of its edges nor past them.
        EXPECT_TRUE(window->fullscreen_active());
        EXPECT_EQ(window->x(), 0);
        EXPECT_EQ(window->y(), 0);
        EXPECT_NEAR(window->w() * windowScale(), width, windowScale()) << "after Ctrl " << step.text;
        EXPECT_NEAR(window->h() * windowScale(), height, windowScale()) << "after Ctrl " << step.text;
    }
    EXPECT_STREQ(static_cast<Fl_Input*>(window->child(0)->as_group()->child(4))->value(), "")
        << "the zoom keys type nothing into the focused input";
}

}  // namespace
