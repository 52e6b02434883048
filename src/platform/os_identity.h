// Who runs the program and where: the names the audit of corrections records.
#pragma once

#include <string>

namespace os {

// The login name of the user running the program; empty when the system cannot tell.
std::string userName();

// The name of this machine on the network; empty when the system cannot tell.
std::string machineName();

}  // namespace os
