// The attendance program: one full-screen window over the class files of the working folder.
#include "app/main_window.h"
#include "app/screen_scale.h"
#include "platform/os_files.h"

#include <FL/Fl.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Window.H>

int main(int, char**) {
    // Without a settings folder (no HOME or APPDATA) the zoom holds for this run only.
    Result<std::string> settings = os::userSettingsFolder();
    setUpScreenScale(settings.ok() ? *settings : std::string());
    Fl_Clock clock(25, 85, 100, 100);
    buildMainWindow(clock)->show();
    return Fl::run();
}
