// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text that names this user in the names of the service's socket and locks.
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// Every character (of UTF-8 text) but an ASCII letter, a digit, "_", "-" and "." becomes one "_",
// so that the text is safe inside a file name.
std::string user_identity_text(std::string_view identity);

// The identity from what could be learnt of the user: the account's own identifier when known,
// else the user name when it is valid UTF-8, else "unknown"; through user_identity_text, and
// "unknown" for an empty result, so that a name can always be formed and is never bare.
std::string pipe_identity(const std::optional<std::string>& account_id, const std::optional<std::string>& user_name);

// The effective user id in decimal: getuid cannot fail, so the user name is never needed here.
std::string current_user_sid_string();

}  // namespace tavn
