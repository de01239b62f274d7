// SPDX-License-Identifier: Apache-2.0
#pragma once
// MultiByteToWideChar and WideCharToMultiByte for the code pages a native editor may hold its
// text in: 65001 (UTF-8) and the system's code pages by number (1252, 936, ...), 0 (CP_ACP)
// being the system's ANSI page, 1252 here. A code page this system cannot convert gives none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn::tip {

inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// MultiByteToWideChar with MB_ERR_INVALID_CHARS when refuse_invalid: none for bytes the page does
// not define (for UTF-8 also overlong forms, surrogates and cut sequences). Without it each
// byte that starts nothing the page defines becomes U+FFFD.
std::optional<std::u16string> multi_byte_to_wide(std::uint32_t code_page, std::string_view bytes, bool refuse_invalid);

// WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS): none for a lone surrogate.
std::optional<std::string> wide_to_utf8_strict(std::u16string_view text);

// WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, ..., &used_default): a character the
// page cannot hold is written as "?" rather than as a look-alike, and said so.
struct NoBestFitBytes {
  std::string bytes;
  bool used_default = false;
};
std::optional<NoBestFitBytes> wide_to_code_page_no_best_fit(std::uint32_t code_page, std::u16string_view text);

}  // namespace tavn::tip
