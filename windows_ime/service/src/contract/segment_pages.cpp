// SPDX-License-Identifier: Apache-2.0
#include "contract/segment_pages.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "contract/scenario_replay.h"
#include "ime_core/base/utf8.h"
#include "session/candidate_rows.h"

namespace tavn {
namespace {

constexpr std::uint64_t kCountLimit = std::uint64_t{1} << 32;

}  // namespace

Result<ShownRow> fetch_until_shown(const std::shared_ptr<NativeEngine>& engine, const ChineseKeysRequest& request,
                                   std::uint32_t step, std::string_view id, std::string_view text,
                                   std::string_view reading, std::vector<JsonValue>& pages) {
  std::uint64_t desired = step;
  std::optional<ChinesePage> previous;
  for (;;) {
    auto query = prepare_engine_query(*engine);
    if (!query) return fail(std::move(query.error()));
    const std::uint64_t revision = query->revision;
    auto filled = fill_candidate_page(std::move(*query), request, desired, engine->owner_identity, revision, nullptr,
                                      engine->page_source);
    if (!filled) return fail(std::move(filled.error()));
    ChinesePage page{std::move(*filled), engine, engine->chinese_input};
    if (previous && !chinese_page_continues(page, *previous)) return fail("扩页改变已发布候选前缀");
    auto record = analysis_page_json(page.page, request.keys, request.context);
    if (!record) return fail(std::move(record.error()));
    pages.push_back(std::move(*record));

    const std::vector<std::size_t> rows = find_selection_rows(page.page.candidates, text, reading);
    if (rows.size() > 1) return fail(fmt::format("{} 选择动作不唯一：{}/{}", id, text, reading));
    if (rows.size() == 1) return ShownRow{std::move(page), rows.front()};
    if (!page.has_more()) return fail(fmt::format("{} 缺少可选择动作：{}/{}", id, text, reading));
    if (desired + step >= kCountLimit) return fail("候选需求溢出");
    desired += step;
    previous = std::move(page);
  }
}

Result<std::string> keys_after_row(std::string_view keys, std::uint64_t consumed) {
  if (consumed > keys.size() || !is_char_boundary(keys, consumed)) return fail("候选消费超出UTF-8按键范围");
  return std::string(keys.substr(consumed));
}

}  // namespace tavn
