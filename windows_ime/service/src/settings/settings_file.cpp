// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <vector>

#include "data_files/read_data_file.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

namespace {

template <class E>
concept SettingEnumType = requires { SettingEnum<E>::kNames; };

SettingsFingerprint fingerprint_of(std::string_view bytes) { return sha256_bytes(as_bytes(bytes)); }

// Where the first ill-formed sequence starts.
std::string describe_invalid_utf8(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t n = utf8_sequence_length(text.substr(offset));
    if (n == 0) break;
    offset += n;
  }
  const auto byte = offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0;
  return fmt::format("invalid UTF-8 sequence at byte {} (0x{:02X})", offset, byte);
}

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void append_value(std::string& out, bool value, int) { out += value ? "true" : "false"; }
void append_value(std::string& out, std::uint8_t value, int) { fmt::format_to(std::back_inserter(out), "{}", value); }
void append_value(std::string& out, std::uint32_t value, int) { fmt::format_to(std::back_inserter(out), "{}", value); }
void append_value(std::string& out, const std::string& value, int) { append_settings_json_string(out, value); }

template <SettingEnumType E>
void append_value(std::string& out, E value, int) {
  append_settings_json_string(out, setting_enum_name(value));
}

// "[", one element a line one level deeper, "]" at the member's indentation; "[]" when empty.
template <class T, class Each>
void append_list(std::string& out, const std::vector<T>& items, int level, Each each) {
  if (items.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    indent(out, level + 1);
    each(items[i]);
    if (i + 1 < items.size()) out += ',';
    out += '\n';
  }
  indent(out, level);
  out += ']';
}

void append_value(std::string& out, const std::vector<std::string>& value, int level) {
  append_list(out, value, level, [&](const std::string& item) { append_settings_json_string(out, item); });
}

void append_value(std::string& out, const std::optional<StatusBarPosition>& value, int level) {
  if (!value) {
    out += "null";
    return;
  }
  const std::vector<std::int32_t> xy{value->x, value->y};
  append_list(out, xy, level, [&](std::int32_t n) { fmt::format_to(std::back_inserter(out), "{}", n); });
}

// An object of members each on its own line one level deeper.
template <class Each>
void append_object(std::string& out, std::size_t count, int level, Each each) {
  out += "{\n";
  for (std::size_t i = 0; i < count; ++i) {
    indent(out, level + 1);
    each(i);
    if (i + 1 < count) out += ',';
    out += '\n';
  }
  indent(out, level);
  out += '}';
}

void append_key(std::string& out, std::string_view key) {
  append_settings_json_string(out, key);
  out += ": ";
}

void append_value(std::string& out, const Recall& recall, int level) {
  const bool values[] = {recall.typo_correction, recall.morph,     recall.abbrev,
                         recall.translit_fuzzy,  recall.num_assoc, recall.phrase_assoc};
  append_object(out, kRecallFields.size(), level, [&](std::size_t i) {
    append_key(out, kRecallFields[i]);
    append_value(out, values[i], level + 1);
  });
}

void append_value(std::string& out, const Shortcuts& shortcuts, int level) {
  append_object(out, kShortcutActionCount, level, [&](std::size_t i) {
    append_key(out, kShortcutActions[i]);
    append_settings_json_string(out, shortcut_text(shortcuts.at(i)));
  });
}

using FieldWriter = void (*)(std::string&, const Settings&);

#define TAVN_KEY_WRITER(key) +[](std::string& out, const Settings& s) { append_value(out, s.key, 1); },
constexpr FieldWriter kFieldWriters[kSettingsKeyCount] = {TAVN_SETTINGS_KEYS(TAVN_KEY_WRITER)};
#undef TAVN_KEY_WRITER


}  // namespace

void append_settings_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          fmt::format_to(std::back_inserter(out), "\\u00{:02x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string settings_file_text(const Settings& settings) {
  std::string out;
  out.reserve(128);
  append_object(out, kSettingsKeyCount, 0, [&](std::size_t i) {
    append_key(out, kSettingsKeys[i]);
    kFieldWriters[i](out, settings);
  });
  return out;
}

std::expected<LoadedSettings, SettingsReadFault> load_settings_detailed(const std::filesystem::path& path,
                                                                        bool fail_on_parse_error, LogSink& log) {
  auto file_bytes = read_data_file(path);
  if (!file_bytes) return std::unexpected(SettingsReadFault{std::string(kSettingsReadFailed) + file_bytes.error(), {}});
  if (!*file_bytes) return LoadedSettings{};
  const std::string* bytes = &**file_bytes;
  const SettingsFingerprint fingerprint = fingerprint_of(*bytes);
  if (!is_valid_utf8(*bytes)) {
    return std::unexpected(
        SettingsReadFault{std::string(kSettingsNotUtf8) + describe_invalid_utf8(*bytes), fingerprint});
  }
  // A byte-order mark stays: the reader refuses it like any other text before the value.
  Result<Settings> read = read_settings_text(*bytes, log);
  if (!read) {
    if (fail_on_parse_error) {
      return std::unexpected(SettingsReadFault{std::string(kSettingsParseRefused) + read.error(), fingerprint});
    }
    log.write(LogLevel::Warn, std::string(kSettingsParseDefaulted) + read.error());
    return LoadedSettings{Settings{}, fingerprint};
  }
  normalize_settings(*read);
  return LoadedSettings{std::move(*read), fingerprint};
}

Result<LoadedSettings> load_settings(const std::filesystem::path& path, bool fail_on_parse_error, LogSink& log) {
  auto loaded = load_settings_detailed(path, fail_on_parse_error, log);
  if (!loaded) return fail(std::move(loaded.error().text));
  return std::move(*loaded);
}

std::filesystem::path settings_temporary_path(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  return temporary;
}

Result<LoadedSettings> write_settings_file(const std::filesystem::path& path, const Settings& settings) {
  return write_settings_file(path, settings, {});
}

Result<LoadedSettings> write_settings_file(const std::filesystem::path& path, const Settings& settings,
                                           const std::function<void()>& before_replace) {
  std::string text;
  try {
    text = settings_file_text(settings);
  } catch (const std::exception& e) {
    return fail(std::string(kSettingsSerializeFailed) + e.what());
  }

  const std::filesystem::path temporary = settings_temporary_path(path);
  {
    auto file = open_file(temporary, FileOpen{.access = FileAccess::Write,
                                              .creation = FileCreation::CreateOrTruncate,
                                              .permissions = 0600});
    if (!file) return fail(std::string(kSettingsTempWriteFailed) + os_error_text(file.error()));
    if (auto written = write_all_or_errno(file->get(), as_bytes(text)); !written) {
      return fail(std::string(kSettingsTempWriteFailed) + os_error_text(written.error()));
    }
    // On disk before the name moves: a power loss after the move must not leave an empty
    // settings.json that every later strict read refuses.
    if (auto flushed = flush_file(file->get()); !flushed) {
      return fail(std::string(kSettingsTempWriteFailed) + flushed.error());
    }
    if (auto closed = close_file(std::move(*file)); !closed) {
      return fail(std::string(kSettingsTempWriteFailed) + closed.error());
    }
  }
  if (before_replace) before_replace();

  std::error_code moved;
  std::filesystem::rename(temporary, path, moved);
  if (moved) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return fail(std::string(kSettingsReplaceFailed) + os_error_text(moved.value()));
  }
  // The new name on disk too. The content is in place whatever this answers, so a failure here
  // does not turn the write into one that did not happen.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  (void)flush_file(folder);
  return LoadedSettings{settings, fingerprint_of(text)};
}

Settings settings_clone(const Settings& settings) { return settings; }

bool settings_equal(const Settings& a, const Settings& b) { return a == b; }

}  // namespace tavn
