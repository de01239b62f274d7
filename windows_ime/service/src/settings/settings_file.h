// SPDX-License-Identifier: Apache-2.0
#pragma once
// settings.json on disk: reading it into a normalised record with the digest of its bytes, and
// writing a record back in the one layout both programs write, through "<path>.tmp".
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "settings/settings.h"

namespace tavn {

// The SHA-256 digest of the exact bytes of settings.json, compared byte for byte; no text form.
using SettingsFingerprint = std::array<std::uint8_t, 32>;

// A record with the fingerprint of the bytes it came from or went to; no fingerprint when there
// was no file.
struct LoadedSettings {
  Settings settings;
  std::optional<SettingsFingerprint> fingerprint;
};

// What a strict read refuses, with the digest of the bytes when the file was read but its content
// is at fault (not UTF-8, not a settings object), so that a watcher can tell one broken content
// from the next.
struct SettingsReadFault {
  std::string text;
  std::optional<SettingsFingerprint> content_fingerprint;
};

inline constexpr std::string_view kSettingsReadFailed = "读设置文件失败：";
inline constexpr std::string_view kSettingsNotUtf8 = "设置文件不是 UTF-8：";
inline constexpr std::string_view kSettingsParseRefused = "设置文件解析失败，未覆盖原文件：";
inline constexpr std::string_view kSettingsParseDefaulted = "设置文件解析失败，按默认值运行：";
inline constexpr std::string_view kSettingsTempWriteFailed = "写设置临时文件失败：";
inline constexpr std::string_view kSettingsReplaceFailed = "替换设置文件失败：";
inline constexpr std::string_view kSettingsSerializeFailed = "序列化设置失败：";

// Reads settings.json once, takes no lock. A missing file is the default record without a
// fingerprint. With fail_on_parse_error a text that is no settings record is an error (the caller
// then leaves the file alone); without, it logs a WARN and gives the defaults with the digest of
// the bytes read. An unreadable file and bytes that are not UTF-8 are errors in both modes. The
// record is normalised; the file is never rewritten here.
Result<LoadedSettings> load_settings(const std::filesystem::path& path, bool fail_on_parse_error, LogSink& log);

// load_settings with the digest of broken content kept beside the error text.
std::expected<LoadedSettings, SettingsReadFault> load_settings_detailed(const std::filesystem::path& path,
                                                                        bool fail_on_parse_error, LogSink& log);

// The whole text of settings.json for a record: two-space indentation, every key in the record's
// order, no line feed after the last brace.
std::string settings_file_text(const Settings& settings);

// A JSON string as settings.json writes it: quote and backslash escaped, \b \t \n \f \r, other
// controls as \u00xx, everything else (the solidus and non-ASCII too) as its bytes.
void append_settings_json_string(std::string& out, std::string_view text);

// "<path>.tmp": where the record is written before it moves over path. Only a holder of the file's
// transaction lock writes it.
std::filesystem::path settings_temporary_path(const std::filesystem::path& path);

// Writes the record to "<path>.tmp", flushes it, moves it over path and flushes the folder; answers
// the record with the digest of the bytes written. Takes no lock: callers hold the store's write
// mutex and the file's transaction lock.
Result<LoadedSettings> write_settings_file(const std::filesystem::path& path, const Settings& settings);

// The same with a call between the flushed temporary and the move, where a test ends the writer.
Result<LoadedSettings> write_settings_file(const std::filesystem::path& path, const Settings& settings,
                                           const std::function<void()>& before_replace);

// A deep copy.
Settings settings_clone(const Settings& settings);

// All 76 keys equal: texts by their bytes, lists in order, every value, recall and shortcut, and
// the status-bar position (both absent, or both present and equal).
bool settings_equal(const Settings& a, const Settings& b);

}  // namespace tavn
