// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of an OS failure. Every error that comes from the OS reaches the user through this one
// function, so the same errno reads the same wherever it was met.
#include <string>

namespace tavn {

// The system's message for an errno value, e.g. "No such file or directory".
std::string os_text(int error);

// os_text with the number after it, "No such file or directory (os error 2)": the form of the
// service's data-file errors, which name the code so a report can be matched to its cause.
std::string os_error_text(int error);

}  // namespace tavn
