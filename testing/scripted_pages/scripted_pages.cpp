#include "scripted_pages/scripted_pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "asset_builder/asset_builder.h"
#include "engine_mgr/model_writer.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine_owner_ffi/page_calls.h"

namespace tavn::testdata {
namespace {

struct ScriptedPage {
  std::string rows;
  std::string composition;
  std::uint64_t count = 0;
  bool more = false;
};

std::string page_rows(const ChineseScript& script, std::string_view keys, std::uint64_t count) {
  std::string rows = "[";
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string text =
        i == 0 && !script.first_row.empty() ? script.first_row : fmt::format("{}{}", script.prefix, i);
    rows += fmt::format(R"({}{{"w":"{}","s":{}.5,"n":{},"p":"{}","source":"native"}})", i == 0 ? "" : ",", text,
                        100 - static_cast<int>(i), keys.size(), keys);
  }
  return rows + "]";
}

}  // namespace

void ChineseScript::release() {
  std::lock_guard guard(mutex);
  hold = false;
  changed.notify_all();
}

void ChineseScript::wait_for_waiting(int count) {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting >= count; });
}

std::string raw_composition(std::string_view keys) {
  if (keys.empty()) return R"({"keys":"","spans":[]})";
  return fmt::format(R"({{"keys":"{0}","spans":[{{"start":0,"end":{1},"kind":"raw","text":"{0}"}}]}})", keys,
                     keys.size());
}

PageSourceRef chinese_source(std::shared_ptr<ChineseScript> script) {
  auto source = std::make_shared<PageSource>();
  source->query_page = [script](QueryHandle** query, const char* keys, std::uint32_t, std::int32_t, std::uint32_t,
                                const char*, std::uint32_t desired, std::uint32_t, const CancelFlag* cancel, CompositionMemo*,
                                CandidatePage** out) -> std::int32_t {
    free_query_handle(query);
    std::unique_lock lock(script->mutex);
    ++script->calls;
    script->desired.push_back(desired);
    ++script->waiting;
    script->changed.notify_all();
    script->changed.wait(lock, [&] { return !script->hold; });
    --script->waiting;
    script->cancelled_on_return.push_back(cancel != nullptr ? cancel->load() : 0);
    auto page = std::make_unique<ScriptedPage>();
    page->count = std::min<std::uint64_t>(desired, script->total);
    page->more = page->count < script->total;
    // Made once per script, keys and count: the benchmark times the session, not the script.
    const std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}", keys, page->count, script->prefix, script->first_row);
    auto& made = script->made[key];
    if (made.first.empty()) made = {raw_composition(keys), page_rows(*script, keys, page->count)};
    page->composition = made.first;
    page->rows = made.second;
    *out = reinterpret_cast<CandidatePage*>(page.release());
    return 0;
  };
  source->page_info = [](const CandidatePage* made, PageInfo* info) -> std::int32_t {
    const auto* page = reinterpret_cast<const ScriptedPage*>(made);
    info->rows_json = page->rows.c_str();
    info->syllables_json = "[]";
    info->preview_json = page->composition.c_str();
    info->row_count = page->count;
    info->syllable_count = 0;
    info->has_more = page->more ? 1 : 0;
    return 0;
  };
  source->free_page = [](CandidatePage** slot) {
    delete reinterpret_cast<ScriptedPage*>(*slot);
    *slot = nullptr;
  };
  return source;
}

std::shared_ptr<NativeEngine> scripted_zh_engine(const std::filesystem::path& folder, PageSourceRef source,
                                                 std::shared_ptr<LogSink> log, std::string& error) {
  AssetFolderOptions options;
  options.extra_words = {{"你好", 40, "nihao"}, {"你", 25, "ni"}};
  const auto assets = build_asset_folder(AssetLanguage::zh_v5, folder / "scripted-zh", options);
  auto handle = load_engine_assets(assets.lexicon, {.verify_lexicon = true, .write_caches = false});
  if (!handle) {
    error = handle.error();
    return nullptr;
  }
  WriterSetup setup;
  setup.log = std::move(log);
  auto link = model_writer_loop_spawn(std::move(*handle), (folder / ".local-installation").string(), std::move(setup));
  if (!link) {
    error = link.error();
    return nullptr;
  }
  auto identity = next_owner_identity();
  if (!identity) {
    error = "owner identities exhausted";
    return nullptr;
  }
  auto engine = std::make_shared<NativeEngine>(*identity, nullptr, std::move(*link), true, Language::Zh);
  engine->page_source = std::move(source);
  return engine;
}

}  // namespace tavn::testdata
