/*
 * Asks the password database for the effective user, then the USER variable, and gethostname for
 * the machine; failure yields an empty string.
 */
#include "platform/os_identity.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace os {

std::string userName() {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
        return found->pw_name;
    const char* fromEnvironment = std::getenv("USER");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

std::string machineName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte stays zero, so a truncated name is still terminated.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace os
