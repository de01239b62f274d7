// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hot-word list of a language fetched from the cloud, stored and put into the loaded engine;
// with hot words switched off, taken out of the engine instead.
#include <cstdint>
#include <string_view>

namespace tavn {

struct WordPackContext;

inline constexpr std::string_view kHotwordsPathPrefix = "/api/v1/hotwords/";
inline constexpr std::string_view kHotwordsDigestMismatch = "热词校验失败";

// The stored list is fresh while it was fetched less than this long ago.
inline constexpr std::uint64_t kHotwordRefreshIntervalMs = 21'600'000;

enum class HotwordFetch { always, when_stale };

// Whether a list fetched at refreshed_at needs no fetch at now; a clock that went back counts as no
// time passed.
bool hotwords_fresh(std::uint64_t refreshed_at, std::uint64_t now);

// A failed fetch changes nothing and says nothing. A list whose "x-sha256" is given and is not its
// digest is kept neither on disk nor in the engine (a WARN line).
void refresh_hotwords(const WordPackContext& context, HotwordFetch fetch);

}  // namespace tavn
