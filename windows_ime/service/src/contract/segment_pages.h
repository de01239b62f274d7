// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pages of one chosen segment of a contract scenario: fetched for the segment's keys with a
// desired count that grows by a fixed step until the wanted row shows, each page extending the one
// before, and the keys the chosen row leaves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "session/chinese_page.h"

namespace tavn {

// The page the wanted row showed on, and the row's index there.
struct ShownRow {
  ChinesePage page;
  std::size_t index = 0;
};

// Fetches pages of step, 2 step, 3 step, ... rows for the request until exactly one row carries the
// text and the reading; every page fetched is appended to pages as its record. Fails with
// "<id> 选择动作不唯一：<text>/<reading>" for two or more such rows, "<id> 缺少可选择动作：..." when
// none shows and the engine has no more, "扩页改变已发布候选前缀" for a page that does not extend the
// one before and "候选需求溢出" when the count would reach 2^32.
Result<ShownRow> fetch_until_shown(const std::shared_ptr<NativeEngine>& engine, const ChineseKeysRequest& request,
                                   std::uint32_t step, std::string_view id, std::string_view text,
                                   std::string_view reading, std::vector<JsonValue>& pages);

// The keys after the first consumed bytes; "候选消费超出UTF-8按键范围" past the end or inside a
// character.
Result<std::string> keys_after_row(std::string_view keys, std::uint64_t consumed);

}  // namespace tavn
