// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation and AI window is made of: the kinds of its child controls, the texts it
// shows in the current UI language; one row of its recents list is a history entry (`Recent`).
#include <array>
#include <cstdint>
#include <string>

#include "store/translation_recent.h"

namespace tavn {

// The kind of a child control; the AI action buttons also carry an index, the input-mode
// segments a sub-index.
enum class TranslationControl : std::uint8_t {
  close = 0,
  tab_translate = 1,
  tab_ai = 2,
  input_mode = 3,  // sub 0 text, 1 voice, 2 image
  source_language = 4,
  swap = 5,
  target_language = 6,
  mic = 7,
  screenshot = 8,
  clear_input = 9,
  auto_hint = 10,
  translate = 11,
  ai_action = 12,  // index 0 to 7
  ai_run = 13,
  sign_in = 14,
  copy = 15,
  insert = 16,
  input = 17,
  result = 18,
  recents = 19,
  recents_hint = 20,
  clear_recents = 21,
  cancel_clear = 22,
};

// How text comes into the translate mode's input.
enum class TranslationInputMode : std::uint8_t { text = 0, voice = 1, image = 2 };

inline constexpr std::size_t kTranslationAiActionCount = 8;

// The window's texts for the current state, already looked up in the UI language. An empty
// clear_recents or cancel_clear means that button is not shown.
struct TranslationStrings {
  std::string title;
  std::string tab_translate;
  std::string tab_ai;
  std::string mode_text;
  std::string mode_voice;
  std::string mode_image;
  std::string source_label;
  std::string target_label;
  std::string swap;
  std::string close;
  std::string mic;
  std::string screenshot;
  std::string clear;
  std::string auto_hint;
  std::string translate;
  std::array<std::string, kTranslationAiActionCount> ai_actions;
  std::string ai_run;
  std::string sign_in;
  std::string account_badge;
  std::string ai_input_label;
  std::string ai_result_label;
  std::string recognized_label;
  std::string result_placeholder;
  std::string copy;
  std::string insert;
  std::string recents_title;
  std::string recents_hint;
  std::string clear_recents;
  std::string cancel_clear;
  std::string status;
  friend bool operator==(const TranslationStrings&, const TranslationStrings&) = default;
};

}  // namespace tavn
