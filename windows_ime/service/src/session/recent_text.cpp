// SPDX-License-Identifier: Apache-2.0
#include "session/recent_text.h"

#include <string>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Keeps two records of the text before the caret, one as UTF-8 and one as code points, plus a
// short buffer of the current word. A pushed character goes into all of them within their limits,
// and a line break empties them. A host deletion is counted in UTF-16 units and taken off the end
// of both records, after which the word is unknown.
std::uint64_t utf16_units_of(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// The byte where the last character of text starts.
std::size_t last_char_start(const std::string& text) {
  // The text must not be empty: size() - 1 would wrap around.
  std::size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::size_t first_char_end(const std::string& text) {
  std::size_t at = 1;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

char32_t char_at(const std::string& text, std::size_t start) {
  std::string_view rest = std::string_view(text).substr(start);
  return next_code_point(rest);
}

std::string cut_to_chars(const std::string& text, std::uint64_t count) {
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count && at < text.size(); ++i) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

}  // namespace

void push_recent_char(SessionComposition& session, char32_t c) {
  if (c == U'\r' || c == U'\n') {
    session.recent_chars.clear();
    session.recent_text.clear();
    // An empty buffer, not a missing one: characters are appended only while a buffer exists.
    session.word_buffer = std::string();
    session.word_count = 0;
    return;
  }
  session.recent_chars.push_back(c);
  if (session.recent_chars.size() > kRecentCharsLimit) session.recent_chars.pop_front();
  std::string bytes;
  append_utf8(bytes, c);
  session.recent_text += bytes;
  // One push adds one character, so dropping one from the front is enough to return to the limit.
  if (count_chars(session.recent_text) > kRecentTextLimit) session.recent_text.erase(0, first_char_end(session.recent_text));
  if (session.word_buffer && session.word_count < kWordBufferLimit) *session.word_buffer += bytes;
  if (session.word_count != UINT64_MAX) ++session.word_count;
}

void pop_word_char(SessionComposition& session) {
  if (session.word_count == 0) {
    session.word_buffer.reset();
    return;
  }
  --session.word_count;
  // The buffer holds just the first eight characters. Going from 10 to 9 leaves it alone; going
  // from 8 to 7 cuts it to seven.
  if (session.word_count + 1 <= kWordBufferLimit && session.word_buffer) {
    *session.word_buffer = cut_to_chars(*session.word_buffer, session.word_count);
  }
}

void forget_host_deleted(SessionComposition& session, std::uint64_t units) {
  std::uint64_t left = units;
  while (left > 0 && !session.recent_text.empty()) {
    const std::size_t start = last_char_start(session.recent_text);
    const std::uint64_t size = utf16_units_of(char_at(session.recent_text, start));
    // A character above U+FFFF takes two units, so a deletion of one unit ends inside it.
    if (size > left) {
      // The host deleted part of a character: what is left of the text is no longer known.
      session.recent_text.clear();
      break;
    }
    session.recent_text.erase(start);
    left -= size;
  }
  // Starts again from the full count, because the two records have different lengths and are
  // walked separately.
  left = units;
  while (left > 0 && !session.recent_chars.empty()) {
    const std::uint64_t size = utf16_units_of(session.recent_chars.back());
    if (size > left) {
      session.recent_chars.clear();
      break;
    }
    session.recent_chars.pop_back();
    pop_word_char(session);
    left -= size;
  }
  session.word_buffer.reset();
  session.word_count = 0;
  session.enter_text.reset();
  session.undo_mark = false;
  session.undo_mark_length = 0;
}

}  // namespace tavn
