#pragma once
// The text that names this user in the names of the service's socket and locks.
#include <string>
#include <string_view>

namespace tavn {

// Every character (of UTF-8 text) but an ASCII letter, a digit, "_", "-" and "." becomes one "_",
// so that the text is safe inside a file name.
std::string user_identity_text(std::string_view identity);

// The effective user id in decimal, through user_identity_text.
std::string current_user_sid_string();

}  // namespace tavn
