#include "app/alert.h"

#include <FL/fl_ask.H>

namespace {

void alertDialog(const std::string& message) {
    fl_alert("%s", message.c_str());
}

}  // namespace

void (*showAlert)(const std::string& message) = alertDialog;
