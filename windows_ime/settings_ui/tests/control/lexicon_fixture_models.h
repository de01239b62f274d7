// SPDX-License-Identifier: Apache-2.0
#pragma once
// Personal dictionaries in a test's packs folder, written and read through the model store the
// service uses: a model made with the engine's writer imported whole, and the stored text taken
// as its snapshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine_mgr/model_writer.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/json/json.h"
#include "ime_core/user_model/model_writer.h"
#include "language/language.h"
#include "log/log_sink.h"

namespace tavn::settings_control::testing {

struct FixtureWord {
  FixtureWord(std::string w, double c, std::optional<std::string> s = std::nullopt)
      : word(std::move(w)), count(c), shown(std::move(s)) {}
  std::string word;
  double count = 1.0;
  std::optional<std::string> shown;  // its display entry
};

// The model's text as the engine writes it.
inline std::string fixture_model_text(Language language, const std::vector<FixtureWord>& words) {
  UserModel model;
  model.language = std::string(language_code(language));
  for (const FixtureWord& word : words) {
    model.unigrams[word.word] = word.count;
    model.unigram_total += word.count;
    if (word.shown) model.display[word.word] = *word.shown;
  }
  model.total = model.unigram_total;
  return write_user_model(model);
}

// The language's store holds exactly these words.
inline void store_words(const std::filesystem::path& packs, Language language, const std::vector<FixtureWord>& words,
                        LogSink& log) {
  auto store = user_model_dir(packs, language_code(language), false, log);
  ASSERT_TRUE(store.has_value()) << store.error();
  const std::string text = fixture_model_text(language, words);
  ASSERT_EQ(model_store_import(store->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
}

// The stored model's text; none when the language has no model.
inline std::optional<std::string> stored_text(const std::filesystem::path& packs, Language language, LogSink& log) {
  auto store = user_model_dir(packs, language_code(language), false, log);
  EXPECT_TRUE(store.has_value());
  if (!store) return std::nullopt;
  auto snapshot = export_model_snapshot(store->get());
  EXPECT_TRUE(snapshot.has_value()) << snapshot.error();
  return snapshot ? *snapshot : std::nullopt;
}

// The words of the stored model's "uni" with their counts.
inline std::map<std::string, std::string> stored_words(const std::filesystem::path& packs, Language language,
                                                       LogSink& log) {
  std::map<std::string, std::string> out;
  const std::optional<std::string> text = stored_text(packs, language, log);
  if (!text) return out;
  const auto parsed = parse_json(*text);
  EXPECT_TRUE(parsed.has_value());
  const JsonValue* uni = parsed ? parsed->find("uni") : nullptr;
  if (uni == nullptr) return out;
  for (const JsonMember& member : uni->members) out[member.key] = member.value.text;
  return out;
}

}  // namespace tavn::settings_control::testing
