// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner_ffi/call_arguments.h"

#include <string_view>

#include "ime_core/engine_owner/last_error.h"

namespace tavn {

std::optional<std::string> read_c_string_arg(const char* text) {
  auto read = extern_text_argument(text);
  if (!read) {
    set_engine_last_error(std::move(read.error()));
    return std::nullopt;
  }
  // An owned copy, so the result does not depend on the caller's buffer.
  return std::string(*read);
}

std::optional<std::vector<std::string>> read_text_arg(const char* const* array, std::uint64_t count) {
  // A null array passes only with a count of 0, which gives an empty list and not a failure.
  if (count > kTokenArrayLimit || (array == nullptr && count != 0)) {
    set_engine_last_error("invalid token array");
    return std::nullopt;
  }
  std::vector<std::string> texts;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::optional<std::string> text = read_c_string_arg(array[i]);
    if (!text) return std::nullopt;
    // split_context cuts at U+001F, so a token holding that character could not be told from two
    // tokens once joined.
    if (text->empty() || text->find('\x1F') != std::string::npos) {
      set_engine_last_error("invalid token");
      return std::nullopt;
    }
    texts.push_back(std::move(*text));
  }
  return texts;
}

// Refusing a slot that already holds a handle keeps a call from overwriting the only pointer to
// it.
bool output_slot_is_empty(const void* slot_pointer, const void* held) {
  if (slot_pointer != nullptr && held == nullptr) return true;
  set_engine_last_error("output must point to an empty handle slot");
  return false;
}

}  // namespace tavn
