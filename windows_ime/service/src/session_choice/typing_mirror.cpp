// SPDX-License-Identifier: Apache-2.0
#include "session_choice/typing_mirror.h"

#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/host_text.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"
#include "session/recent_text.h"
#include "session_choice/composition_key.h"

namespace tavn {
namespace {

// The text before the last caret_back UTF-16 units of text: what ends up before the caret.
std::string_view before_caret(std::string_view text, std::uint32_t caret_back) {
  std::size_t end = text.size();
  std::uint64_t units = 0;
  while (end > 0 && units < caret_back) {
    std::size_t start = end - 1;
    while (start > 0 && !is_char_boundary(text, start)) --start;
    units += utf16_length_of_utf8(text.substr(start, end - start));
    end = start;
  }
  return text.substr(0, end);
}

bool changes_nothing(std::uint32_t vk) {
  return (vk >= 0x10 && vk <= 0x12) || vk == 0x14 || vk == 0x5B || vk == 0x5C || vk == 0x90 ||
         (vk >= 0xA0 && vk <= 0xA5);
}

void drop_last_recent(SessionComposition& session) {
  if (!session.recent_chars.empty()) session.recent_chars.pop_back();
  if (!session.recent_text.empty()) {
    std::size_t start = session.recent_text.size() - 1;
    while (start > 0 && !is_char_boundary(session.recent_text, start)) --start;
    session.recent_text.erase(start);
  }
  pop_word_char(session);
}

void reset_mirror(SessionComposition& session) {
  session.recent_text.clear();
  session.recent_chars.clear();
  session.word_buffer.reset();
  session.enter_text.reset();
  session.undo_mark = false;
  session.undo_mark_length = 0;
  session.space_pending = false;
  session.fvs_pending = false;
}

}  // namespace

void update_typing_mirror(InputSession& session, const KeyOutcome& outcome, std::uint32_t vk, std::uint32_t scan,
                          std::uint32_t mods) {
  if (outcome.delete_before > 0) forget_host_deleted(session, outcome.delete_before);
  if (outcome.commit_text) {
    std::string_view text = before_caret(*outcome.commit_text, outcome.caret_back);
    while (!text.empty()) {
      const char32_t c = next_code_point(text);
      if (c != kNoCodePoint) push_recent_char(session, c);
    }
  }
  if (outcome.eaten) return;
  if (vk == kVkBack) {
    drop_last_recent(session);
  } else if (vk == kVkReturn) {
    session.recent_text.clear();
    session.recent_chars.clear();
    session.word_buffer = std::string();
    session.word_count = 0;
  } else if (vk == kVkSpace) {
    push_recent_char(session, U' ');
  } else if (is_main_digit_vk(vk)) {
    push_recent_char(session, U'0' + (vk - kVkDigit0));
  } else if (is_numpad_digit_vk(vk)) {
    push_recent_char(session, U'0' + (vk - kVkNumpad0));
  } else if (changes_nothing(vk)) {
    return;
  } else if (auto c = us_layout_char(vk, scan, mods)) {
    push_recent_char(session, *c);
  } else {
    reset_mirror(session);
  }
}

}  // namespace tavn
