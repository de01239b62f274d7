// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/last_error.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Per thread: a caller reads the text of its own failed call, never another thread's.
thread_local std::optional<std::string> last_error;

}  // namespace

void set_engine_last_error(std::string text) {
  // A NUL would cut the text short for every reader: the reader's own default is better.
  if (text.find('\0') != std::string::npos) {
    last_error.reset();
    return;
  }
  last_error = std::move(text);
}

std::optional<std::string> engine_last_error() { return last_error; }

Result<std::string_view> extern_text_argument(const char* text) {
  if (text == nullptr) return fail("null UTF-8 string");
  const std::string_view view(text);
  if (!is_valid_utf8(view)) return fail("invalid UTF-8 string");
  return view;
}

char* make_extern_string(const std::string& text) {
  // malloc, so that a caller in another language can release it with free as well.
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

char* to_c_text_escaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '\0') {
      escaped += "\\0";
    } else {
      escaped += c;
    }
  }
  return make_extern_string(escaped);
}

char* text_result_or_last_error(Result<std::string> text) {
  if (!text) {
    set_engine_last_error(std::move(text.error()));
    return nullptr;
  }
  return make_extern_string(*text);
}

void free_extern_string(char* text) {
  if (text == nullptr) return;
  // Nothing that still holds the pointer reads the old text.
  text[0] = '\0';
  std::free(text);
}

}  // namespace tavn
