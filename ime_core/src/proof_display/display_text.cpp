// SPDX-License-Identifier: Apache-2.0
#include "ime_core/proof_display/display_text.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

// Converts text by longest match against a table's s2t_map, also when the text comes in pieces.
// convert_display_text queues characters in the caller's pending list and runs
// display_convert_step once the longest key could fit, so a key may span two pieces.
// flush_display_text converts what still waits and belongs after the last piece. The same table
// and pending list have to serve a text from its first piece to the flush. A raised cancel flag
// ends the work with the failure "cancelled".
Result<void> cancelled() { return fail("cancelled"); }

// A table without entries converts nothing, so it is handled as an absent one.
bool converts(const DisplayConversionTable* table) { return table != nullptr && !table->s2t_map.empty(); }

// Appends text, checking the cancel flag before each character.
bool append_checked(std::string& out, std::string_view text, const CancelFlag* cancel) {
  // The walk only polls the flag; the text goes in whole afterwards, so a cancel leaves out as it
  // was.
  std::string_view rest = text;
  while (!rest.empty()) {
    if (is_cancelled(cancel)) return false;
    rest.remove_prefix(char_length_at(rest));
  }
  out.append(text);
  return true;
}

std::size_t utf8_length(char32_t code_point) {
  return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

}  // namespace

// Takes the longest matching key off the front of pending, or else one character unchanged. Each
// success on a non-empty list therefore shortens it, which the callers' loops need in order to
// end.
Result<void> display_convert_step(const DisplayConversionTable& table, PendingCodePoints& pending, std::string& out,
                                  const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  if (pending.empty()) return {};
  // At least one character is tried even if the table gives 0 as its longest key.
  const std::size_t n = std::min(std::max<std::size_t>(table.s2t_max_key_chars, 1), pending.size());
  std::string prefix;
  for (std::size_t i = 0; i < n; ++i) {
    if (is_cancelled(cancel)) return cancelled();
    append_utf8(prefix, pending[i]);
  }
  if (!table.s2t_map.empty()) {
    std::size_t length = prefix.size();  // bytes of the first m code points
    for (std::size_t m = n; m >= 1; --m) {
      const auto hit = table.s2t_map.find(std::string_view(prefix).substr(0, length));
      // Shortened before the hit is tested, ready for the next round: with two 3-byte characters
      // the lookups see 6 bytes, then 3.
      length -= utf8_length(pending[m - 1]);
      if (!hit) continue;
      if (!append_checked(out, *hit, cancel)) return cancelled();
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(m));
      return {};
    }
  }
  append_utf8(out, pending.front());
  pending.erase(pending.begin());
  if (is_cancelled(cancel)) return cancelled();
  return {};
}

Result<std::string> convert_display_text(const DisplayConversionTable* table, PendingCodePoints& pending,
                                         std::string_view text, const CancelFlag* cancel) {
  if (!converts(table)) {
    if (is_cancelled(cancel)) return fail("cancelled");
    return std::string(text);
  }
  const std::size_t longest = std::max<std::size_t>(table->s2t_max_key_chars, 1);
  std::string out;
  out.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    if (is_cancelled(cancel)) return fail("cancelled");
    std::string_view bytes;
    const char32_t c = take_code_point(rest, bytes);
    if (c == kNoCodePoint) {
      // No key holds a byte that begins no character: what is pending converts before it, and the
      // byte is copied as it stands.
      while (!pending.empty()) {
        if (auto step = display_convert_step(*table, pending, out, cancel); !step) return fail(step.error());
      }
      out.append(bytes);
      continue;
    }
    pending.push_back(c);
    // Leaves at most longest - 1 characters waiting. With longest 3 and no matching key, "abcd"
    // sends out a and b, while c and d wait for the next piece or the flush.
    while (pending.size() >= longest) {
      if (auto step = display_convert_step(*table, pending, out, cancel); !step) return fail(step.error());
    }
  }
  return out;
}

Result<std::string> flush_display_text(const DisplayConversionTable* table, PendingCodePoints& pending,
                                       const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail("cancelled");
  std::string out;
  // Without a usable table convert_display_text passes text straight through and queues nothing.
  if (!converts(table)) return out;
  while (!pending.empty()) {
    if (auto step = display_convert_step(*table, pending, out, cancel); !step) return fail(step.error());
  }
  if (is_cancelled(cancel)) return fail("cancelled");
  return out;
}

Result<std::string> resolve_candidate_text(const DisplayConversionTable* table, std::string_view text,
                                           const CancelFlag* cancel) {
  PendingCodePoints pending;
  auto first = convert_display_text(table, pending, text, cancel);
  if (!first) return first;
  auto rest = flush_display_text(table, pending, cancel);
  if (!rest) return rest;
  if (!append_checked(*first, *rest, cancel) || is_cancelled(cancel)) return fail("cancelled");
  return first;
}

}  // namespace tavn
