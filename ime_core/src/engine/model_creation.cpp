// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/model_creation.h"

#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"

namespace tavn {
namespace {

// Builds a new user model and fills its block lists from text whose rows hold a phrase, a tab and
// a kind. create_user_model sets the language and flags, then hands the text of the block file,
// when it can be read, to read_model_block_list. That function cuts the text into trimmed lines,
// drops empty lines and those starting with '#', and passes the rest to read_block_row. Rows only
// add to the model's sets, so a second text extends what the first one left there.
bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

std::string_view trim_white_space(std::string_view text) {
  // Walk characters from the front; remember where the last non-space character ended.
  std::string_view rest = text;
  // The value text.size() stands for "no visible character yet", since no character can start
  // there. For " ab " the result is begin 1 and end 3; text of nothing but spaces keeps begin
  // above end and gives an empty view.
  std::size_t begin = text.size();
  std::size_t end = 0;
  while (!rest.empty()) {
    const std::size_t at = text.size() - rest.size();
    const char32_t c = next_code_point(rest);
    if (is_white_space(c)) continue;
    if (begin == text.size()) begin = at;
    end = text.size() - rest.size();
  }
  return begin >= end ? std::string_view() : text.substr(begin, end - begin);
}

std::vector<std::string_view> white_space_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::string_view rest = text;
  std::size_t token_start = std::string_view::npos;
  while (!rest.empty()) {
    const std::size_t at = text.size() - rest.size();
    const char32_t c = next_code_point(rest);
    if (is_white_space(c)) {
      if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start, at - token_start));
      token_start = std::string_view::npos;
    } else if (token_start == std::string_view::npos) {
      token_start = at;
    }
  }
  if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start));
  return tokens;
}

void read_block_row(std::string_view line, UserModel& model) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return;
  const std::string_view phrase = line.substr(0, tab);
  std::string_view kind = line.substr(tab + 1);
  kind = kind.substr(0, kind.find('\t'));
  if (kind == "block_word") {
    model.blocked_words.emplace(phrase);
  } else if (kind != "block_assoc") {
    // Both accepted kinds go on from here, so a blocked word also enters the association lists.
    return;
  }
  model.blocked_associations.emplace(phrase);
  const std::vector<std::string_view> tokens = white_space_tokens(phrase);
  // The phrase "a b c" stores the pairs a, b and b, c. The test i + 1 < size keeps an empty token
  // list from wrapping below zero.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    auto [set, inserted] = model.blocked_association_pairs.try_emplace(std::string(tokens[i]));
    set->second.emplace(tokens[i + 1]);
  }
}

}  // namespace

void read_model_block_list(std::string_view text, UserModel& model) {
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A tab is white space too, so a two-column row with an empty phrase or an empty kind loses
    // its tab here and is then skipped.
    line = trim_white_space(line);
    if (line.empty() || line.starts_with('#')) continue;
    read_block_row(line, model);
  }
}

std::shared_ptr<UserModel> create_user_model(std::string_view language,
                                             const std::optional<std::filesystem::path>& block_file,
                                             bool read_only, bool case_fold) {
  auto model = std::make_shared<UserModel>();
  model->language = std::string(language);
  model->read_only = read_only;
  model->case_fold = case_fold;
  if (block_file) {
    if (const std::optional<std::string> text = read_asset_text(*block_file)) read_model_block_list(*text, *model);
  }
  return model;
}

}  // namespace tavn
