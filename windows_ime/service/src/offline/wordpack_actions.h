// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control actions of the word packs and hot words: list, download, switch on or off, remove
// and refresh the hot words, each for one language. Every reply but that of an unknown language
// carries the language's word-pack snapshot as its text.
#include <cstdint>
#include <functional>
#include <string_view>

#include "data_files/wall_clock.h"
#include "ipc/messages.h"

namespace tavn {

class SettingsStore;
class EngineManager;

inline constexpr std::string_view kWordPackUnknownLanguage = "未知语种：";
inline constexpr std::string_view kWordPackNotDownloaded = "词包未下载";
inline constexpr std::string_view kWordPackCheckFailed = "词包校验失败，请重试";
inline constexpr std::string_view kWordPackEmpty = "词包内容为空";

// The clock a download's record takes its time from; tests set their own.
struct WordPackActionEnv {
  std::function<std::uint64_t()> now_ms = [] { return unix_time_ms(); };
};

response::ControlResult wordpack_list_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                             bool refresh, const WordPackActionEnv& env = {});
response::ControlResult wordpack_download_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                                 std::string_view pack_id, const WordPackActionEnv& env = {});
response::ControlResult wordpack_enable_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                               std::string_view pack_id, bool enabled,
                                               const WordPackActionEnv& env = {});
response::ControlResult wordpack_remove_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                               std::string_view pack_id, const WordPackActionEnv& env = {});
response::ControlResult hotwords_action(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                        const WordPackActionEnv& env = {});

}  // namespace tavn
