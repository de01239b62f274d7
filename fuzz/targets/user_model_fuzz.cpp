// SPDX-License-Identifier: Apache-2.0
// The user model file: any text read into a model of a language, loaded from the store's file
// (a damaged one is moved aside), and imported into a live model, merged and replacing. A model
// that reads must read back the same from its own writer's text, an import's result must be one
// its commit can write and read back, and the indexes of both must agree with their tables.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ime_core/base/utf8.h"
#include "ime_core/model_storage/model_file_load.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/user_model/model_import.h"
#include "ime_core/user_model/model_reader.h"
#include "ime_core/user_model/model_writer.h"
#include "support/fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using tavn::UserModel;



std::chrono::system_clock::time_point fixed_time() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'780'000'000));
}

// The open-time tables that import consults: a blocked word and a blocked pair.
UserModel template_model() {
  UserModel model;
  model.language = "zh";
  model.blocked_words = {"屏蔽"};
  model.blocked_association_pairs["你好"] = {"再见"};
  return model;
}

// A live model with something in every table, for the import to merge into.
std::shared_ptr<const UserModel> live_model() {
  const std::string text =
      R"({"v": 2, "lang": "zh", "ts": "2026-01-01 00:00:00", "n": 3.0, "uni": {"你好": 2.0, "世界": 1.0}, )"
      R"("bi": {"你好\u001f世界": 1.0}, "display": {"ni": "你"}, "zw": {"字": {"c": {"zi": 1.0}, "t": 3.0}}, )"
      R"("choice": {"featureContract":"tavn.choice.word-pair.v1","modelRevision":"4","actors":{"alpha":)"
      R"({"revision":"2","words":{"你好":{"coefficient":"3","exponent":"-2"}},"pairs":{"你好":{"世界":)"
      R"({"coefficient":"-1","exponent":"-1"}}}}},"registeredReadings":{"你好":{"nihao":1}},)"
      R"("rejectedCandidates":{"世界":1},"lastCommit":{"owner":"alpha","sequence":"9"}}})";
  auto model = tavn::parse_user_model(template_model(), text);
  CHECK(model.has_value());
  return *model;
}

// Everything the file carries and everything derived from it. The unigram total is a sum taken in
// hash order, so it may differ in its last bits.
void check_same_content(const UserModel& a, const UserModel& b) {
  CHECK(a.language == b.language);
  CHECK(a.total == b.total);
  CHECK(a.unigrams == b.unigrams);
  CHECK(a.bigrams == b.bigrams);
  CHECK(a.display == b.display);
  CHECK(a.user_words == b.user_words);
  CHECK(a.choice == b.choice);
  CHECK(a.registered_reading_table == b.registered_reading_table);
  CHECK(std::fabs(a.unigram_total - b.unigram_total) <= 1e-9 * a.unigram_total);
}

void read_through(const UserModel& model) {
  for (const tavn::UserWordRow& row : model.user_words.rows) CHECK(model.user_words.find(row.word) == &row);
  for (const auto& [reading, position] : model.user_words.reading_index) {
    CHECK(position < model.user_words.rows.size() && !reading.empty());
  }
  for (const auto& [key, count] : model.bigrams.counts) {
    auto halves = tavn::split_pair_key(key);
    if (!halves) continue;
    (void)tavn::is_excluded_pair(model, halves->first, halves->second);
    if (!(std::isfinite(count) && count > 0)) continue;
    auto row = model.bigrams.successors.find(halves->first);
    CHECK(row != model.bigrams.successors.end());
    auto found = row->second.find(halves->second);
    CHECK(found != row->second.end() && found->second == count);
  }
  for (const auto& [word, row] : model.choice.combined_pairs) {
    for (const auto& [next_word, weight] : row) {
      CHECK(tavn::choice_pair_lookup(model.choice, word, next_word) == weight);
    }
  }
  for (const auto& [word, readings] : model.choice.registered_readings) {
    CHECK(model.registered_reading_table.find(word) != nullptr);
    CHECK(!readings.empty());
  }
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavn::fuzz::ScratchDir scratch;
  static const UserModel kTemplate = template_model();
  static const std::shared_ptr<const UserModel> kLive = live_model();
  const std::string_view text = tavn::fuzz::as_text(data, size);

  auto parsed = tavn::parse_user_model(kTemplate, text);
  if (parsed) {
    read_through(**parsed);
    const std::string written = tavn::write_user_model(**parsed, fixed_time);
    auto again = tavn::parse_user_model(kTemplate, written);
    CHECK(again.has_value());
    check_same_content(**parsed, **again);
  }

  // The store's load: a model that reads is taken, anything else moved aside whole.
  UserModel attached = kTemplate;
  const fs::path path = scratch.write("zh.model", tavn::fuzz::as_bytes(data, size));
  attached.attachment = tavn::ModelAttachment{path, 0};
  auto loaded = tavn::load_model_file(attached, nullptr, fixed_time);
  CHECK(loaded.has_value());
  if (parsed && tavn::is_valid_utf8(text)) {
    CHECK(!loaded->quarantined);
    check_same_content(*loaded->model, **parsed);
  } else {
    CHECK(loaded->quarantined.has_value());
    CHECK(!fs::exists(path));
    CHECK(file_text(*loaded->quarantined) == text);
    CHECK(loaded->model->unigrams.empty() && loaded->model->user_words.rows.empty());
  }

  for (bool merge : {true, false}) {
    auto imported = tavn::import_user_model_json(kLive, text, merge);
    if (!imported) continue;
    CHECK(parsed.has_value());
    CHECK((*imported)->choice.model_revision == kLive->choice.model_revision + 1);
    for (const auto& [word, count] : (*imported)->unigrams) CHECK(!kTemplate.blocked_words.contains(word));
    read_through(**imported);
    // What an import commits: written and read back (in memory, the live model has no file).
    CHECK(tavn::commit_model_text(*imported, tavn::TransactionPurpose::Import, fixed_time).has_value());
  }
  return 0;
}
