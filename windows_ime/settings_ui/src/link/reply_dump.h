// SPDX-License-Identifier: Apache-2.0
#pragma once
// A reply as one line for the log, when it is not the one a sender expected: the variant's name,
// then each field as name and value in declaration order, nested records, lists, optional values
// and enumerations the same way. Texts the user typed or will see (commit and composing texts,
// candidates, result texts, event texts) show as "<N bytes>", never as they are.
#include <string>

#include "ipc/messages.h"

namespace tavn::settings_link {

std::string reply_debug_dump(const Response& reply);

}  // namespace tavn::settings_link
