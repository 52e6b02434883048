#include "app/alert.h"

#include <FL/fl_ask.H>

namespace {

void alertDialog(const std::string& message) {
    fl_alert("%s", message.c_str());
}

int choiceDialog(const std::string& question, const char* escapeButton, const char* enterButton,
                 const char* otherButton) {
    return fl_choice("%s", escapeButton, enterButton, otherButton, question.c_str());
}

}  // namespace

void (*showAlert)(const std::string& message) = alertDialog;
int (*askChoice)(const std::string& question, const char* escapeButton, const char* enterButton,
                 const char* otherButton) = choiceDialog;
