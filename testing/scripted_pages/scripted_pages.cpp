// SPDX-License-Identifier: Apache-2.0
#include "scripted_pages/scripted_pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "asset_builder/asset_builder.h"
#include "engine_mgr/model_writer.h"
#include "ime_core/choice_event/choice_rows.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/zh_composition/input_progress.h"

namespace tavn::testdata {
namespace {

// The request as the engine's page call reads it from its arguments.
PageQueryInput page_request(const char* keys, std::uint32_t layout, std::int32_t fuzzy_mask, std::uint32_t flags,
                            const char* context, std::uint32_t desired, std::uint32_t extra_count) {
  // desired_count and extra_count are carried apart from each other, so the page assembly sees the
  // caller's own numbers and not the capped row count.
  PageQueryInput input;
  input.keys = keys;
  const std::string_view joined = context;
  // An empty context leaves the field at its default and never reaches the splitter; any other
  // text is split into its units here.
  if (!joined.empty()) input.context = split_unit_separated(joined);
  input.extra_count = extra_count;
  input.desired_count = desired;
  input.layout = layout;
  input.fuzzy_mask = fuzzy_mask;
  input.flags = flags;
  return input;
}

// The fields of the request a native choice is bound to.
RealtimeQuery sealing_query(const PageQueryInput& input) {
  // The row counts are left out on purpose: asking for 10 rows or for 20 of the same keys gives
  // the same query, so a row's choice is bound to the input and not to the page size.
  RealtimeQuery query;
  query.keys = input.keys;
  query.context = input.context;
  query.layout = static_cast<ChineseInputLayout>(input.layout);
  // The mask arrives signed and the cast keeps its bits, so -1 becomes 0xFFFFFFFF.
  query.fuzzy_mask = static_cast<std::uint32_t>(input.fuzzy_mask);
  query.traditional = (input.flags & kPageTraditional) != 0;
  query.character_mode = (input.flags & kPageCharacters) != 0;
  return query;
}

// A whole-word choice over all the keys, sealed to the request as the engine seals its own.
Result<NativeChoice> sealed_choice(const PublishedCandidate& display, const RealtimeQuery& query) {
  // The display row supplies the text and score, the query supplies the keys. Every field is
  // filled before the digest call at the end, which takes the finished choice; a field changed
  // after it would no longer be the one the digest was made over.
  NativeChoice choice;
  choice.display = display;
  SegmentText arc;
  arc.text = display.text;
  arc.reading = query.keys;
  // The single segment runs to the end of the keys in both counts: for "nihao" end and raw_end are
  // 5. The sizes are in bytes of the key string.
  arc.end = query.keys.size();
  arc.raw_end = static_cast<std::int32_t>(query.keys.size());
  choice.segments.push_back(std::move(arc));
  // One trace list goes with the one segment; it is empty but not a null pointer.
  choice.input_traces.push_back(std::make_shared<const std::vector<InputTrace>>());
  choice.characters_only = query.character_mode;
  choice.origin = ChoiceOrigin::whole;
  choice.raw_score = choice.ranking_score = display.ui_score;
  if (auto bound = native_choice_digest(choice, query); !bound) return fail(std::move(bound.error()));
  return choice;
}

// The script's rows for the request, native and sealed, with a preview of raw spans over the keys.
Result<RealtimeProduct> scripted_product(const ChineseScript& script, const PageQueryInput& input,
                                         std::uint64_t count) {
  // One query serves all rows. The first row that cannot be sealed fails the whole product, so a
  // partly filled one is never returned.
  const RealtimeQuery query = sealing_query(input);
  auto preview = check_input_progress(input.keys, std::span<const InputSegment>(), nullptr);
  if (!preview) return fail(std::move(preview.error()));
  RealtimeProduct product;
  product.preview = std::move(*preview);
  // The caller has already capped count at total: with a total of 40, a request for 10 rows leaves
  // more to come, while one for 50 gives count 40 and has_more false.
  product.has_more = count < script.total;
  for (std::uint64_t i = 0; i < count; ++i) {
    PublishedCandidate row;
    row.text = i == 0 && !script.first_row.empty() ? script.first_row : fmt::format("{}{}", script.prefix, i);
    row.readings = input.keys;
    // Scores fall by one per row (100.5, 99.5, 98.5 and so on), so there are no ties and
    // descending score keeps the script's order.
    row.ui_score = 100.5 - static_cast<double>(i);
    row.key_count = input.keys.size();
    // The choice copies the row, so it has to be made before the row is moved into the product.
    // The three vectors filled below run in parallel: index i in each belongs to the same row.
    auto choice = sealed_choice(row, query);
    if (!choice) return fail(std::move(choice.error()));
    product.candidates.push_back(std::move(row));
    product.candidate_flags.push_back(static_cast<std::uint8_t>(CandidateSource::native));
    product.native_choices.push_back(std::move(*choice));
  }
  return product;
}

}  // namespace

// Opens the hold for all waiting calls at once, and later calls pass straight through until a test
// sets hold again. The flag changes under the mutex, so a call about to wait cannot miss the
// wake-up.
void ChineseScript::release() {
  std::lock_guard guard(mutex);
  hold = false;
  changed.notify_all();
}

// A timeout is not reported: the function just returns, so a test that depends on the count has to
// check it itself. A call that finds hold false raises and lowers waiting without giving up the
// mutex, so it is never counted here.
void ChineseScript::wait_for_waiting(int count) {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting >= count; });
}

// Copies the engine's table of calls and replaces one entry. The lambda keeps a reference to the
// script, which therefore lives at least as long as the source.
PageSourceRef chinese_source(std::shared_ptr<ChineseScript> script) {
  // Only the query is scripted: the page is the engine's own, so every later call on it (its
  // texts, the choice traces that read its rows, its release) is the engine's too.
  auto source = std::make_shared<PageSource>(*native_page_source());
  source->query_page = [script](QueryHandle** query_slot, const char* keys, std::uint32_t layout,
                                std::int32_t fuzzy_mask, std::uint32_t flags, const char* context,
                                std::uint32_t desired, std::uint32_t extra_count, const CancelFlag* cancel,
                                CompositionMemo*, CandidatePage** out) -> std::int32_t {
    // Checked before the query is taken, so a refused call leaves the handle in the caller's slot
    // and does not count in the script.
    if (query_slot == nullptr || *query_slot == nullptr || keys == nullptr || context == nullptr || desired == 0) {
      set_engine_last_error("scripted page: invalid arguments");
      return kCallInvalidArgument;
    }
    // From here the call owns the query: the caller's slot is null and the handle is destroyed on
    // every return, failures included.
    const std::unique_ptr<QueryHandle> query(std::exchange(*query_slot, nullptr));
    const PageQueryInput input = page_request(keys, layout, fuzzy_mask, flags, context, desired, extra_count);
    // Held to the end of the call except while waiting below, so the counters, the product map and
    // the page assembly are used by one call at a time.
    std::unique_lock lock(script->mutex);
    // The arrival is recorded before the hold, so a test can see a call that has not returned yet;
    // the notification is what wakes wait_for_waiting().
    ++script->calls;
    script->desired.push_back(desired);
    ++script->waiting;
    script->changed.notify_all();
    // Waiting gives up the mutex, which lets release() and further calls in. Tests and page calls
    // share this one condition variable, hence notify_all on both sides.
    script->changed.wait(lock, [&] { return !script->hold; });
    --script->waiting;
    // Read after the hold, so a cancel raised while the call was held is recorded. Entries follow
    // the order of return, which can differ from the order of arrival in desired when several
    // calls are held; a null flag is recorded as 0.
    script->cancelled_on_return.push_back(cancel != nullptr ? cancel->load() : 0);
    const std::uint64_t count = std::min<std::uint64_t>(desired, script->total);
    // Made once per script and request: the benchmark times the session, not the script.
    const std::string key =
        fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", input.keys, context, count, script->total,
                    layout, fuzzy_mask, flags, script->prefix, script->first_row);
    // The key holds the capped count and the script's own texts: with a total of 40, requests for
    // 50 and 60 rows share one product, while a changed prefix or first_row makes a new one.
    auto made = script->made.find(key);
    if (made == script->made.end()) {
      auto product = scripted_product(*script, input, count);
      if (!product) {
        // Nothing is stored on failure, so the same request is tried afresh next time.
        set_engine_last_error(product.error());
        return kCallInvalidArgument;
      }
      made = script->made.emplace(key, std::move(*product)).first;
    }
    // The script answers whatever the cancel flag says; the test reads what it said above.
    auto page = assemble_candidate_page(*query, input, made->second, nullptr);
    if (!page) return report_owner_error(page.error());
    *out = page->release();
    // Only this path writes out; the failures above leave it as the caller set it.
    return kCallOk;
  };
  return source;
}

// Assets, loaded engine, writer loop and identity are made in that order, each needing the one
// before or following its success. Each checked failure puts its message in error and returns
// null; error is left untouched on success.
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
  // The loaded engine moves into the writer loop, so handle must not be used after this line; the
  // engine below reaches it through the link.
  auto link = model_writer_loop_spawn(std::move(*handle), (folder / ".local-installation").string(), std::move(setup));
  if (!link) {
    error = link.error();
    return nullptr;
  }
  // Drawn only after loading and spawning have succeeded, so those failures use up no identity.
  auto identity = next_owner_identity();
  if (!identity) {
    error = "owner identities exhausted";
    return nullptr;
  }
  auto engine = std::make_shared<NativeEngine>(*identity, nullptr, std::move(*link), true, Language::Zh);
  // Set before the engine is handed out, so the caller never sees it with another page source.
  engine->page_source = std::move(source);
  return engine;
}

}  // namespace tavn::testdata
