// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/staging_names.h"

#include <algorithm>
#include <charconv>

namespace tavn {
namespace {

// Reads the pid back out of a staging name built as prefix, pid, dash, digits and .tmp; a name of
// another shape gives nullopt.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::int64_t> staging_pid(std::string_view digits) {
  // Eighteen digits fit int64, so from_chars cannot overflow; a lone 0 is refused too.
  if (!all_digits(digits) || digits.size() > 18 || digits.front() == '0') return std::nullopt;
  std::int64_t pid = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return pid;
}

std::optional<std::int64_t> numbered_staging_pid(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kTail = ".tmp";
  // The size test keeps prefix and tail from sharing bytes, which would wrap the length below.
  if (!name.starts_with(prefix) || !name.ends_with(kTail) || name.size() < prefix.size() + kTail.size()) {
    return std::nullopt;
  }
  const std::string_view numbers = name.substr(prefix.size(), name.size() - prefix.size() - kTail.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !all_digits(numbers.substr(dash + 1))) return std::nullopt;
  return staging_pid(numbers.substr(0, dash));
}

}  // namespace tavn
