#include "app/main_window.h"
#include <gtest/gtest.h>
TEST(MainWindowTest, Placeholder) {}
