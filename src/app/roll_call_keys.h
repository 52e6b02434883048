// The roll call from the keyboard: 1-4 (or P, A, L, E) turn on a status, Enter and Space press "Next".
#pragma once

class Fl_Window;

// FLTK's event dispatch with the roll call's keys: while the main window has no text input in focus
// and no dialog is open, those keys act on the status buttons and "Next" (a key held down presses "Next"
// once); every other event goes on as usual.
int dispatchRollCallKeys(int event, Fl_Window* window);
