// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small operations on a session and on language codes that the key handlers, the dispatcher and
// the control handlers share.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/embedded_layouts.h"
#include "language/language.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kRemoveLexiconFailed = "删除 {} 词库失败：{}";

// The session's key layout for the key, then its mirrored bracket; none without a layout.
std::optional<std::string> session_rule_lookup(const InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                               std::uint32_t mods);

// Whether a typed character keeps an inline calculation alive.
bool session_push_codepoint(const InputSession& session, char32_t code_point);

// Whether a typed character must wait for the candidates still pending.
bool session_key_is_commit_trigger(const InputSession& session, char32_t character, std::uint32_t mods);

// The segments' texts in order, an apostrophe between two neighbours when neither is of kind 4 or 5.
std::string collect_text_segments(std::span<const SessionSegment> segments);

// "删除 <code> 词库失败：<error>".
std::string format_control_message(Language language, std::string_view error);

// The languages, in the given order, whose "<code>.imp" is a plain file in the folder.
std::vector<Language> list_language_codes(const std::filesystem::path& directory, std::span<const Language> languages);

// Names in log lines (the Tibetan layouts' in keymap/embedded_layouts.h).
std::string_view role_name(SessionRole role);

}  // namespace tavn
