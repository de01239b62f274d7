// SPDX-License-Identifier: Apache-2.0
#pragma once
// The key layouts compiled into the programs: one per language that types through a layout, and
// the three Tibetan layouts the `bo_layout` setting chooses from (the first is bo's own).
#include <optional>
#include <string_view>

#include "keymap/key_layout.h"
#include "language/language.h"
#include "log/log_sink.h"
#include "settings/settings_values.h"

namespace tavn {

inline constexpr std::string_view kLayoutLoadFailed = "键位资源装载失败：{}";
inline constexpr std::string_view kTibetanLayoutFallback = "藏文 {} 键位装载失败，回落 Monlam：{}";

// "Monlam", "Sambhota", "Microsoft", for log lines.
std::string_view tibetan_layout_name(BoLayout layout);

// The resource text of a language's layout; none for latin.
std::optional<std::string_view> embedded_layout_text(Language language);
// The resource text of a Tibetan layout.
std::string_view tibetan_layout_text(BoLayout layout);

// The language's embedded layout, loaded; none for latin (nothing logged) and, with a WARN line,
// when the resource does not load.
std::optional<KeyLayout> layout_json_for(Language language, LogSink& log);

// The Tibetan layout of the keyboard preview; one that does not load falls back to Monlam with a
// WARN line. None only when Monlam does not load either.
std::optional<KeyLayout> load_keymap(BoLayout layout, LogSink& log);

// The same loads over given resource texts, for callers that check the fallbacks.
std::optional<KeyLayout> layout_from_resource(std::optional<std::string_view> text, Language language, LogSink& log);
std::optional<KeyLayout> keymap_from_resource(std::string_view text, BoLayout layout, LogSink& log);

}  // namespace tavn
