// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text of a CF_UNICODETEXT block as the clipboard capture takes it. The block comes from any
// program on the desktop, so nothing in it is trusted: no terminating NUL, lone surrogates.
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// The units up to the first NUL (all of them when there is none) as UTF-8, each unpaired surrogate
// replaced by U+FFFD; nothing when that leaves no text.
std::optional<std::string> clipboard_unicode_text(std::u16string_view units);

}  // namespace tavn
