// The attendance program: one full-screen window over the class files of the working folder.
#include "app/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Clock.H>
#include <FL/Fl_Window.H>

int main(int, char**) {
    Fl_Clock clock(25, 85, 100, 100);
    buildMainWindow(clock)->show();
    return Fl::run();
}
