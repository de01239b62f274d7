#pragma once
// A service core for restores: a settings store over a temporary data folder, and an engine
// manager whose mvf slot holds a loaded engine (empty lexicon, a user model in the folder) with its
// own model writer. The engine is made on demand, so that a test can fork before any thread runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/model_creation.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/user_model/model_reader.h"
#include "phrase/phrase_file.h"
#include "settings/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

class RestoreCoreTest : public TempDirTest {
 protected:
  std::filesystem::path settings_path() const { return dir_ / "settings.json"; }
  std::filesystem::path phrases_path() const { return dir_ / "phrases.tsv"; }
  std::filesystem::path model_path() const { return dir_ / ".user" / "mvf_user.json"; }

  // The store as start-up builds it from the files on disk now.
  SettingsStore& open_store() {
    NullLogSink quiet;
    auto loaded = load_settings(settings_path(), false, quiet);
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    store_.emplace(data_paths_in(dir_), loaded.value_or(LoadedSettings{}), log_);
    store_->phrases.replace(read_phrases_file(phrases_path(), quiet));
    return *store_;
  }

  // The manager with a loaded mvf engine whose writer runs the given steps (the real ones when
  // none are given) and acknowledges every job but the close with edit applied.
  EngineManager& open_manager(std::function<void(WriterResult&)> edit = {}) {
    manager_ = std::make_shared<EngineManager>(PackDirs{dir_ / "bundle", dir_ / "packs"}, EngineManagerEnv{});
    std::filesystem::create_directories(model_path().parent_path());
    auto model = create_user_model("mvf", std::nullopt, false, false);
    model->attachment = ModelAttachment{model_path(), 0};
    EngineHandle parts = make_engine_handle(std::make_shared<const Engine>());
    parts.user_model = std::move(model);
    WriterSetup setup;
    if (edit) {
      setup.calls.acknowledge = [real = setup.calls.acknowledge, edit](EngineOwner* owner, FinalizedWork** work,
                                                                       WriterResult** out) {
        const std::int32_t status = real(owner, work, out);
        if (status == 0 && *out != nullptr && (*out)->outcome != kCloseJobKind) edit(**out);
        return status;
      };
    }
    auto link = model_writer_loop_spawn(std::move(parts), (dir_ / ".local-installation").string(), std::move(setup));
    EXPECT_TRUE(link.has_value()) << (link ? "" : link.error());
    if (link) {
      auto engine = std::make_shared<NativeEngine>(1, nullptr, std::move(*link), true, Language::Mvf);
      auto slot = std::make_shared<EngineSlot>(0);
      **slot->engine_state.lock() = EngineState{EngineStateKind::Loaded, std::move(engine)};
      (**manager_->slots.lock())[Language::Mvf] = std::move(slot);
    }
    return *manager_;
  }

  // The words of the model file on disk, sorted; none when there is no file.
  std::optional<std::vector<std::string>> model_words() const {
    if (!std::filesystem::exists(model_path())) return std::nullopt;
    auto empty = create_user_model("mvf", std::nullopt, false, false);
    auto parsed = parse_user_model(*empty, read_file(model_path()));
    EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
    if (!parsed) return std::nullopt;
    std::vector<std::string> words;
    for (const auto& [word, count] : (*parsed)->unigrams) words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
  }

  void TearDown() override {
    manager_.reset();  // closes the engine and joins its writer
    store_.reset();
    TempDirTest::TearDown();
  }

  NullLogSink log_;
  std::optional<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
};

// A user model text of mvf holding the words, each counted once.
inline std::string mvf_model_text(const std::vector<std::string>& words) {
  std::string uni;
  for (const std::string& word : words) uni += (uni.empty() ? "\"" : ",\"") + word + "\":1";
  return R"({"v":1,"lang":"mvf","n":)" + std::to_string(words.size()) + R"(,"uni":{)" + uni + R"(},"bi":{}})";
}

}  // namespace tavn::testdata
