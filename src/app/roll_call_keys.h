// The roll call from the keyboard: 1-4 (or P, A, L, E) turn on a status; Enter and Space act on the
// focused button (a radio button turns on, a push button is pressed) and press "Next" when no button
// has the focus. F2 opens Attendance Tools on the class folder.
#pragma once

class Fl_Window;

// FLTK's event dispatch with the roll call's keys: while the main window has no text input in focus
// and no dialog is open, those keys act on the status buttons, the focused button and "Next" (a key held
// down presses once); on a focused status button they also press "Next", and Enter on a focused group
// button hands the focus to "Start Roll Call". F2 opens Attendance Tools whatever has the focus (once
// for a key held down), and leaves the roll call as it is. Every other event goes on as usual.
int dispatchRollCallKeys(int event, Fl_Window* window);
