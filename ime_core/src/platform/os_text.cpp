// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/os_text.h"

#include <string>
#include <system_error>

namespace tavn {

// Turns an errno into the system's message; os_error_text adds the number, as in "(os error 2)".
std::string os_text(int error) { return std::system_category().message(error); }

std::string os_error_text(int error) { return os_text(error) + " (os error " + std::to_string(error) + ")"; }

}  // namespace tavn
