// SPDX-License-Identifier: Apache-2.0
#pragma once
// The call surface's per-thread last error: a failing call leaves its text here, and the caller
// reads it on the same thread. Texts the surface is handed are read, and texts it hands out are
// released, through here too.
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// Replaces the calling thread's last error; a text holding a NUL empties the slot instead.
void set_engine_last_error(std::string text);

// The calling thread's last error, if one was set; it stays set.
std::optional<std::string> engine_last_error();

// A NUL-terminated UTF-8 argument; "null UTF-8 string" or "invalid UTF-8 string" otherwise.
Result<std::string_view> extern_text_argument(const char* text);

// A NUL-terminated copy that the caller releases with free_extern_string.
char* make_extern_string(const std::string& text);

// A text result in which every NUL is written as backslash and "0", so it is never cut short.
char* to_c_text_escaped(const std::string& text);

// The text as a text result, or null with the failure's text left as the last error.
char* text_result_or_last_error(Result<std::string> text);

// Releases a text the call surface returned; null is ignored.
void free_extern_string(char* text);

}  // namespace tavn
