// SPDX-License-Identifier: Apache-2.0
// settings.json text as the settings reader takes it: any text reads as a record or fails with a
// description, never more than one warning per lenient key; a record that reads is normalised into
// one that keeps every invariant, that normalising again leaves alone and that the writer's text
// gives back. The same bytes as a hot key's text must give a shortcut whose text form reads back
// as itself, and as a protected blob they never open under a key that did not make them. As a
// backup's settings object the bytes read as they do as settings.json text, and merge into a
// record only as a normal record that keeps this device's own keys.
#include <cstdlib>
#include <string>

#include "ime_core/base/utf8.h"
#include "log/log_sink.h"
#include "platform/dpapi.h"
#include "settings/settings.h"
#include "settings/settings_backup.h"
#include "settings/settings_file.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

class CountingLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override {
    CHECK(level == LogLevel::Warn);
    CHECK(std::string_view(text).starts_with(kUnusableSettingValueWarning));
    ++lines;
  }
  std::size_t lines = 0;
};

void check_normal(const Settings& s) {
  CHECK(s.input_language == "zh" || s.input_language == "mn_cyrl" || s.input_language == "mvf");
  CHECK(s.ui_language == UiLanguage::System || s.ui_language == UiLanguage::Zh || s.ui_language == UiLanguage::En ||
        s.ui_language == UiLanguage::MnCyrl);
  CHECK(s.win_font_size >= 12 && s.win_font_size <= 32);
  CHECK(s.panel_padding >= 4 && s.panel_padding <= 20);
  CHECK(s.panel_corner_radius <= 16);
  CHECK(s.key_sound_volume >= 10 && s.key_sound_volume <= 100);
  CHECK(s.clipboard_limit == 20 || s.clipboard_limit == 50 || s.clipboard_limit == 100);
  CHECK(s.zh_fuzzy_mask < 2048);
  CHECK(!s.api_base_url.empty() && s.api_base_url.back() != '/' && api_base_url_acceptable(s.api_base_url));
  CHECK(trim_unicode_white_space(s.api_base_url) == s.api_base_url);
  CHECK(trim_unicode_white_space(s.voice_mic_id) == s.voice_mic_id);
  for (std::size_t i = 0; i < s.offline_ai_languages.size(); ++i) {
    CHECK(s.offline_ai_languages[i] == "mvf" || s.offline_ai_languages[i] == "mn_cyrl");
    for (std::size_t j = 0; j < i; ++j) CHECK(s.offline_ai_languages[i] != s.offline_ai_languages[j]);
  }
  for (std::size_t i = 0; i < s.win_english_apps.size(); ++i) {
    const std::string& app = s.win_english_apps[i];
    CHECK(!app.empty() && app.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
    CHECK(trim_unicode_white_space(app) == app);
    if (i > 0) CHECK(s.win_english_apps[i - 1] < app);
  }
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
    const Shortcut& shortcut = s.shortcuts.at(i);
    CHECK(shortcut_registrable(shortcut));
    for (std::size_t j = 0; j < i; ++j) CHECK(shortcut.is_off() || !(shortcut == s.shortcuts.at(j)));
  }
}

// A normal record whose device-local keys are away from their defaults.
Settings device_record() {
  Settings s;
  s.input_language = "mn_cyrl";
  s.api_base_url = "https://api.example.com";
  s.backdrop = Backdrop::Mist;
  s.status_bar_origin = StatusBarPosition{3, 4};
  s.voice_mic_id = "mic";
  s.phrase_presets_seeded = {"zh"};
  return s;
}

const std::filesystem::path& key_file() {
  static tavn::fuzz::ScratchDir scratch;
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = scratch.path() / "dpapi.key";
    CHECK(dpapi_protect_with_key_file(file, ByteSpan()).has_value());
    return file;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);

  CountingLog log;
  Result<Settings> read = read_settings_text(text, log);
  // Only skin and backdrop warn, once each, and the positional form repeats no key either.
  CHECK(log.lines <= 2);
  if (read) {
    Settings settings = std::move(*read);
    normalize_settings(settings);
    check_normal(settings);
    Settings again = settings;
    normalize_settings(again);
    CHECK(again == settings);
    // What the writer makes of a record reads back as that record, and is written the same again.
    const std::string written = settings_file_text(settings);
    NullLogSink quiet;
    Result<Settings> reread = read_settings_text(written, quiet);
    CHECK(reread.has_value());
    CHECK(*reread == settings);
    CHECK(settings_file_text(*reread) == written);
  } else {
    CHECK(!read.error().empty());
  }

  if (auto tree = parse_json(text); tree && tree->is_object()) {
    CountingLog text_log;
    CountingLog tree_log;
    Result<Settings> from_text = settings_text_visit_map(tree->members, text_log);
    Result<Settings> from_tree = settings_visit_map(tree->members, tree_log);
    // The same members read the same way; only which fault is told may differ with the order.
    CHECK(from_text.has_value() == from_tree.has_value());
    if (from_text) {
      CHECK(*from_text == *from_tree);
      CHECK(text_log.lines == tree_log.lines);
      CHECK(settings_visit_map(serialize_settings(*from_tree).members, tree_log) == *from_tree);
    }
    const Settings device = device_record();
    Settings merged = device;
    NullLogSink quiet;
    Result<bool> changed = settings_from_json_value(merged, *tree, quiet);
    if (changed) {
      check_normal(merged);
      CHECK(*changed == !(merged == device));
      CHECK(merged.input_language == device.input_language && merged.api_base_url == device.api_base_url &&
            merged.backdrop == device.backdrop && merged.status_bar_origin == device.status_bar_origin &&
            merged.voice_mic_id == device.voice_mic_id && merged.phrase_presets_seeded == device.phrase_presets_seeded);
    } else {
      CHECK(changed.error().starts_with(kBackupSettingsInvalid));
      CHECK(merged == device);
    }
  }

  if (auto shortcut = parse_shortcut(text)) {
    const std::string written = shortcut_text(*shortcut);
    CHECK(parse_shortcut(written) == shortcut);
  }

  CHECK(!dpapi_unprotect_with_key_file(key_file(), tavn::fuzz::as_bytes(data, size)).has_value());
  return 0;
}
