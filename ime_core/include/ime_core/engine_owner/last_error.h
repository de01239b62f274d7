#pragma once
// The call surface's per-thread last error: a failing call leaves its text here, and the caller
// reads it on the same thread. Texts the surface hands out are released through it too.
#include <optional>
#include <string>

namespace tavn {

// Replaces the calling thread's last error.
void set_engine_last_error(std::string text);

// The calling thread's last error, if one was set; it stays set.
std::optional<std::string> engine_last_error();

// A NUL-terminated copy that the caller releases with free_extern_string.
char* make_extern_string(const std::string& text);

// Releases a text the call surface returned; null is ignored.
void free_extern_string(char* text);

}  // namespace tavn
