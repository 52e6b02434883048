// The part of the tests' operating-system interface that is the same on every platform.
#include "test_os.h"
#include "test_os_platform.h"

#include <gtest/gtest.h>

namespace testos {

namespace {

// The body of a child's role, run once the test program has started: its statics are all made by then.
class RoleEnvironment : public ::testing::Environment {
public:
    explicit RoleEnvironment(int (*body)()) : body_(body) {}
    void SetUp() override { endChild(body_()); }

private:
    int (*body_)();
};

}  // namespace

bool childRole(const char* role, int (*body)()) {
    if (roleAsked(role)) ::testing::AddGlobalTestEnvironment(new RoleEnvironment(body));
    return true;
}

}  // namespace testos
