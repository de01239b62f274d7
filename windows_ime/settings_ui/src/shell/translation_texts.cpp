// SPDX-License-Identifier: Apache-2.0
#include "shell/translation_texts.h"

#include "dirs/install_dirs.h"
#include "ime_core/base/utf8.h"
#include "model/navigation_target.h"
#include "store/translation_recents_file.h"

namespace tavn::settings_shell {
namespace {

// The text of one source line wrapped by width; a character wider than a line still gets one.
void wrap_line(std::string_view line, std::vector<std::string>& out) {
  std::string current;
  int width = 0;
  while (!line.empty()) {
    std::string_view bytes;
    const char32_t c = take_code_point(line, bytes);
    const int char_width = c < 128 ? kNarrowCharWidth : kWideCharWidth;
    if (width + char_width > kTranslationLineWidth && !current.empty()) {
      out.push_back(std::move(current));
      current.clear();
      width = 0;
    }
    current.append(bytes);
    width += char_width;
  }
  out.push_back(std::move(current));
}

}  // namespace

std::optional<std::string> edit_phrase_text(std::string_view request) {
  if (!settings_model::is_edit_phrase_target(request)) return std::nullopt;
  return std::string(request.substr(settings_model::kEditPhrasePrefix.size()));
}

std::optional<std::size_t> translation_language_index(std::string_view code) {
  for (std::size_t i = 0; i < std::size(kTranslationLanguages); ++i) {
    if (kTranslationLanguages[i] == code) return i;
  }
  return std::nullopt;
}

std::vector<std::string> split_translation_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    wrap_line(line, lines);
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
  }
  if (lines.size() > kTranslationMaxLines) {
    lines.resize(kTranslationMaxLines);
    lines.back().append(kTranslationMoreMark);
  }
  return lines;
}

std::filesystem::path translate_recent_path() { return resolve_data_root() / kRecentsFileName; }

}  // namespace tavn::settings_shell
