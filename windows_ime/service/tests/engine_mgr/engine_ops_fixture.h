// SPDX-License-Identifier: Apache-2.0
#pragma once
// Engines for the NativeEngine operations: the small zh asset folder with 你好 added, loaded through
// the manager from its shipped pack or made directly over an engine owner, and a scripted page
// source that answers what a test tells it, for pages that break the page contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine_mgr/native_engine_ops.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/json/json.h"
#include "manager_fixture.h"

namespace tavn::testdata {

inline AssetFolderOptions nihao_words() {
  AssetFolderOptions options;
  options.extra_words = {{"你好", 40, "nihao"}, {"你", 25, "ni"}, {"好", 22, "hao"}, {"你们", 12, "nimen"}};
  return options;
}

// What the scripted source answers, and what it was asked.
struct PageScript {
  std::string rows = "[]";
  std::string syllables = "[]";
  std::string composition = R"({"keys":"","spans":[]})";
  std::uint64_t row_count = 0;
  std::uint64_t syllable_count = 0;
  std::uint8_t has_more = 0;
  std::uint64_t skipped_personal_counts = 0;
  std::int32_t query_status = 0;
  std::int32_t info_status = 0;
  std::string association_rows = "[]";
  std::string association_evidence = "[]";
  std::uint32_t prediction_status = kPredictionDone;
  std::string failure = "scripted failure";

  int page_calls = 0;
  int prediction_calls = 0;
  int pages_freed = 0;
  std::uint32_t desired_count = 0;
  std::uint32_t switches = 0;
  std::string context;
};

// Pages are the script's; the query handle is freed as the real call frees it.
inline PageSourceRef scripted_source(std::shared_ptr<PageScript> script) {
  // Never read: the scripted page_info answers for it.
  static char page_mark;
  static CandidatePage* const kScriptedPage = reinterpret_cast<CandidatePage*>(&page_mark);
  auto source = std::make_shared<PageSource>();
  source->query_page = [script](QueryHandle** query, const char*, std::uint32_t, std::int32_t, std::uint32_t switches,
                                const char* context, std::uint32_t desired, std::uint32_t, const CancelFlag*, CompositionMemo*,
                                CandidatePage** out) -> std::int32_t {
    ++script->page_calls;
    script->desired_count = desired;
    script->switches = switches;
    script->context = context;
    free_query_handle(query);
    if (script->query_status != 0) {
      set_engine_last_error(script->failure);
      return script->query_status;
    }
    *out = kScriptedPage;
    return 0;
  };
  source->page_info = [script](const CandidatePage*, PageInfo* info) -> std::int32_t {
    if (script->info_status != 0) {
      set_engine_last_error(script->failure);
      return script->info_status;
    }
    info->rows_json = script->rows.c_str();
    info->syllables_json = script->syllables.c_str();
    info->preview_json = script->composition.c_str();
    info->row_count = script->row_count;
    info->syllable_count = script->syllable_count;
    info->has_more = script->has_more;
    info->skipped_personal_counts = script->skipped_personal_counts;
    return 0;
  };
  source->free_page = [script](CandidatePage** slot) {
    if (*slot != nullptr) ++script->pages_freed;
    *slot = nullptr;
  };
  source->predict_json = [script](const EngineHandle*, const char16_t*, std::uint64_t, std::uint32_t, std::uint32_t,
                                  std::uint32_t desired, const CancelFlag*, PredictionCallResult* out) {
    ++script->prediction_calls;
    script->desired_count = desired;
    out->rows_json = make_extern_string(script->association_rows);
    out->metadata_json = make_extern_string(script->association_evidence);
    out->has_more = 1;
    if (script->prediction_status != kPredictionDone) set_engine_last_error(script->failure);
    out->status = script->prediction_status;
    return script->prediction_status;
  };
  return source;
}

class EngineOpsTest : public ManagerTest {
 protected:
  // The zh engine loaded by the manager from its shipped pack, with its Chinese input handle.
  std::shared_ptr<NativeEngine> loaded_zh() {
    ship(language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, nihao_words()));
    return loaded(Language::Zh);
  }
  std::shared_ptr<NativeEngine> loaded(Language language) {
    if (!manager_) manager_ = make_manager();
    auto slot = load_now(manager_, language);
    if (slot == nullptr) return nullptr;
    EngineState state = engine_state_of(slot);
    EXPECT_EQ(state.kind, EngineStateKind::Loaded) << testing::PrintToString(log_->lines(LogLevel::Error));
    return state.engine;
  }
  // An engine made here over an owner of the zh folder's engine, with no user model and no
  // Chinese input handle, whose pages come from the source.
  std::shared_ptr<NativeEngine> direct_zh(PageSourceRef source = native_page_source()) {
    const auto folder = build_asset_folder(AssetLanguage::zh_v5, dir_ / "direct-zh", nihao_words());
    auto handle = load_engine_assets(folder.lexicon, {.verify_lexicon = true, .write_caches = false});
    EXPECT_TRUE(handle.has_value()) << handle.error();
    if (!handle) return nullptr;
    WriterSetup setup;
    setup.log = log_;
    auto link = model_writer_loop_spawn(std::move(*handle), (dir_ / ".local-installation").string(), std::move(setup));
    EXPECT_TRUE(link.has_value()) << link.error();
    if (!link) return nullptr;
    auto engine = std::make_shared<NativeEngine>(next_owner_identity().value(), nullptr, std::move(*link), true,
                                                 Language::Zh);
    engine->page_source = std::move(source);
    return engine;
  }
  // A page asked for against the engine's current view.
  static Result<engine_mgr::CandidatePage> page_now(const NativeEngine& engine, const CandidateRequest& request,
                                                    std::uint64_t desired = 9, const CancelFlag* cancel = nullptr) {
    auto view = engine_owner_view_revision(engine);
    if (!view) return fail(std::move(view.error()));
    return engine_candidate_page(engine, request, desired, view->owner_identity, view->revision, cancel);
  }
  // The words of the language's user model file's unigram table, in byte order; none before the
  // file is first written.
  std::vector<std::string> learned_words(std::string_view language = "zh") {
    const std::filesystem::path path = user_model_path(packs(), language);
    if (!std::filesystem::exists(path)) return {};
    const std::string text = read_file(path);
    auto model = parse_json(text);
    EXPECT_TRUE(model.has_value()) << text;
    std::vector<std::string> words;
    const JsonValue* uni = model ? model->find("uni") : nullptr;
    if (uni == nullptr) return words;
    for (const JsonMember& member : uni->members) words.push_back(member.key);
    std::sort(words.begin(), words.end());
    return words;
  }
  // Leaves a lock broken, as a holder that ended by a fault would.
  template <class Lock>
  static void break_lock(Lock&& take) {
    try {
      auto guard = take();
      throw 1;
    } catch (int) {
    }
  }

  std::shared_ptr<EngineManager> manager_;
};

}  // namespace tavn::testdata
