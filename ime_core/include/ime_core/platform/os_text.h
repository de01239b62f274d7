#pragma once
// The text of an OS failure. Every error that comes from the OS reaches the user through this one
// function, so the same errno reads the same wherever it was met.
#include <string>

namespace tavn {

// The system's message for an errno value, e.g. "No such file or directory".
std::string os_text(int error);

}  // namespace tavn
