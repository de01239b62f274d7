// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ime_core/sha256/sha256.h"
#include "recording_log.h"
#include "settings_fixture/settings_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Hashes the exact bytes with SHA-256, so a test works out the fingerprint it expects from the
// file's content, without trusting the value the loader or writer returned.
SettingsFingerprint digest(std::string_view bytes) { return sha256_bytes(as_bytes(bytes)); }

// Built from the path the compiler saw for this source, so the golden file is looked up in the
// source tree and that tree must still be reachable when the test binary runs.
fs::path golden_path() { return fs::path(__FILE__).parent_path() / "golden" / "default_settings.json"; }

// googletest builds a new fixture object for each test, so log_ starts empty each time, while the
// loads made within one test share it.
class SettingsFile : public testdata::TempDirTest {
 protected:
  // Gives just the path; nothing exists there until a test writes it. The writer's temporary is
  // expected beside it under the name settings.json.tmp.
  fs::path settings() const { return dir_ / "settings.json"; }
  RecordingLog log_;
};

TEST_F(SettingsFile, DefaultRecordIsWrittenByteForByteAndReadsBackEqual) {
  auto written = write_settings_file(settings(), Settings{});
  ASSERT_TRUE(written) << written.error();
  const std::string bytes = read_file(settings());
  // With the variable set, the golden file is replaced by the current output first, so the
  // comparison below passes by construction. In such a run the checks on the first and last lines
  // are what still pin the layout.
  if (std::getenv("TAVN_GOLDEN_WRITE") != nullptr) write_file(golden_path(), bytes);
  EXPECT_EQ(bytes, read_file(golden_path()));
  EXPECT_TRUE(bytes.starts_with("{\n  \"input_language\": \"zh\",\n"));
  // The text ends at the closing brace with no newline after it. Adding one would change the bytes
  // and with them the fingerprint.
  EXPECT_TRUE(bytes.ends_with("\"phrases\": \"Ctrl+Shift+U\"\n  }\n}"));
  // The writer reports the hash of what is now on disk, so a caller can recognise its own write
  // without reading the file again.
  EXPECT_EQ(written->fingerprint, digest(bytes));
  EXPECT_EQ(written->settings, Settings{});
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  // The modes may differ on damaged files alone; a file the writer produced has to load
  // identically in both, and without a log line, which is checked after the loop.
  for (bool strict : {true, false}) {
    auto loaded = load_settings(settings(), strict, log_);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_TRUE(settings_equal(loaded->settings, Settings{}));
    EXPECT_EQ(loaded->fingerprint, written->fingerprint);
  }
  EXPECT_TRUE(log_.lines.empty());
}

// Starts from a record whose keys differ from their defaults. A key that the writer left out or
// the reader ignored would come back as its default and break the equality.
TEST_F(SettingsFile, EveryKeyAwayFromItsDefaultReadsBackAsWritten) {
  const Settings full = testdata::full_settings_record();
  auto written = write_settings_file(settings(), full);
  ASSERT_TRUE(written) << written.error();
  auto loaded = load_settings(settings(), true, log_);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->settings, full);
  EXPECT_EQ(loaded->fingerprint, written->fingerprint);
  // And the text it writes is the same again.
  EXPECT_EQ(settings_file_text(loaded->settings), read_file(settings()));
}

// Works on the text alone, without a file. An empty list stays on one line as [], while a filled
// list puts one element on a line, indented by four spaces.
TEST(SettingsFileText, ListsPositionsAndStringsAreLaidOutAsTheFileHolds) {
  Settings s;
  s.offline_ai_languages = {"mvf", "mn_cyrl"};
  s.status_bar_origin = StatusBarPosition{-12, 40};
  // Holds a newline, a quote and the three UTF-8 bytes of U+1820. The first two have to come out
  // escaped and the last unchanged, as raw UTF-8.
  s.voice_mic_id = "a\nb\"c\xe1\xa0\xa0";
  const std::string text = settings_file_text(s);
  EXPECT_NE(text.find("\n  \"phrase_presets_seeded\": [],\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"offline_ai_languages\": [\n    \"mvf\",\n    \"mn_cyrl\"\n  ],\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"status_bar_origin\": [\n    -12,\n    40\n  ],\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"voice_mic_id\": \"a\\nb\\\"c\xe1\xa0\xa0\",\n"), std::string::npos);
  // Nested objects indent their members by four spaces; this looks at the first member of recall
  // and the next check at its last one, which has no comma after it.
  EXPECT_NE(text.find("\n  \"recall\": {\n    \"typo_correction\": true,\n"), std::string::npos);
  EXPECT_NE(text.find("\n    \"phrase_assoc\": true\n  },\n"), std::string::npos);
  // A position that is not set is written as null rather than left out, so the key stays in the
  // file.
  Settings absent;
  EXPECT_NE(settings_file_text(absent).find("\n  \"status_bar_origin\": null,\n"), std::string::npos);
}

TEST(SettingsFileText, StringEscapes) {
  struct Case {
    std::string text;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"\"", "\"\\\"\""},
      {"\\", "\"\\\\\""},
      {"/", "\"/\""},
      {std::string("\b\t\n\f\r"), "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"\x0b", "\"\\u000b\""},
      {"\x7f", "\"\x7f\""},
      {"\xe4\xb8\xad", "\"\xe4\xb8\xad\""},
  };
  for (const Case& c : cases) {
    std::string out;
    // The function appends the surrounding quotes as well as the content, which is why the
    // expected texts include them.
    append_settings_json_string(out, c.text);
    EXPECT_EQ(out, c.written) << c.text;
  }
}

// What a read answers, by mode.
enum class Outcome { DefaultsNoFingerprint, DefaultsWithFingerprint, Parsed, ReadError, Utf8Error, ParseError };

TEST_F(SettingsFile, ReadingTableInBothModes) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no file
    Outcome strict;
    Outcome lenient;
  };
  // The value 20 differs from the default font size, so a row that expects Parsed can tell a real
  // read from a fall back to defaults.
  const std::string object = R"({"win_font_size": 20})";
  // Lenient mode forgives text that is valid UTF-8 but does not parse, and answers with defaults.
  // Bytes that are not UTF-8 fail in both modes. A byte-order mark is valid UTF-8, so it counts as
  // a parse error. The utf-16 row gives its length of 6 because the text contains NUL bytes.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, Outcome::DefaultsNoFingerprint, Outcome::DefaultsNoFingerprint},
      {"empty", "", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"blank", " \n\r\n\t ", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"bom", "\xef\xbb\xbf" + object, Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"utf-16", std::string("\xff\xfe{\0}\0", 6), Outcome::Utf8Error, Outcome::Utf8Error},
      {"latin-1", "{\"voice_mic_id\": \"\xe9\"}", Outcome::Utf8Error, Outcome::Utf8Error},
      {"second object", object + "{}", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"trailing text", object + " x", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"trailing blanks", object + " \r\n\n", Outcome::Parsed, Outcome::Parsed},
      {"repeated key", R"({"win_font_size": 20, "win_font_size": 20})", Outcome::ParseError,
       Outcome::DefaultsWithFingerprint},
      {"null", "null", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"string", "\"zh\"", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"number", "18", Outcome::ParseError, Outcome::DefaultsWithFingerprint},
      {"positional", "[\"mvf\"]", Outcome::Parsed, Outcome::Parsed},
  };
  for (const Case& c : cases) {
    // Clears the previous row's file; otherwise the missing row would read stale bytes.
    fs::remove(settings());
    if (c.bytes) write_file(settings(), *c.bytes);
    for (bool strict : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (strict ? " strict" : " lenient"));
      // A fresh log for each load, since the lenient warnings of earlier rows would otherwise
      // upset the checks for an empty log.
      RecordingLog log;
      auto loaded = load_settings(settings(), strict, log);
      const Outcome expected = strict ? c.strict : c.lenient;
      switch (expected) {
        case Outcome::DefaultsNoFingerprint:
          ASSERT_TRUE(loaded) << loaded.error();
          EXPECT_EQ(loaded->settings, Settings{});
          // No fingerprint means there was no file. That sets this case apart from a damaged file,
          // which gives the same default settings.
          EXPECT_FALSE(loaded->fingerprint);
          EXPECT_TRUE(log.lines.empty());
          break;
        case Outcome::DefaultsWithFingerprint:
          ASSERT_TRUE(loaded) << loaded.error();
          EXPECT_EQ(loaded->settings, Settings{});
          // The fingerprint belongs to the damaged bytes on disk, not to the defaults handed back,
          // so the caller still knows which content was there.
          EXPECT_EQ(loaded->fingerprint, digest(*c.bytes));
          ASSERT_EQ(log.lines.size(), 1u);
          EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
          EXPECT_TRUE(log.lines[0].second.starts_with("设置文件解析失败，按默认值运行：")) << log.lines[0].second;
          // The warning must go on after its fixed opening, so that the log also carries a reason.
          EXPECT_GT(log.lines[0].second.size(), std::string_view("设置文件解析失败，按默认值运行：").size());
          break;
        case Outcome::Parsed:
          ASSERT_TRUE(loaded) << loaded.error();
          EXPECT_NE(loaded->settings, Settings{});
          EXPECT_EQ(loaded->fingerprint, digest(*c.bytes));
          EXPECT_TRUE(log.lines.empty());
          break;
        case Outcome::Utf8Error:
          ASSERT_FALSE(loaded);
          EXPECT_TRUE(loaded.error().starts_with("设置文件不是 UTF-8：")) << loaded.error();
          // A failure is returned to the caller and not logged as well.
          EXPECT_TRUE(log.lines.empty());
          break;
        case Outcome::ParseError:
          ASSERT_FALSE(loaded);
          EXPECT_TRUE(loaded.error().starts_with("设置文件解析失败，未覆盖原文件：")) << loaded.error();
          EXPECT_TRUE(log.lines.empty());
          break;
        case Outcome::ReadError:
          ASSERT_FALSE(loaded);
          EXPECT_TRUE(loaded.error().starts_with("读设置文件失败：")) << loaded.error();
          break;
      }
      // Never rewritten by a read.
      if (c.bytes) {
        EXPECT_EQ(read_file(settings()), *c.bytes);
      } else {
        EXPECT_FALSE(fs::exists(settings()));
      }
    }
  }
}

TEST_F(SettingsFile, FaultDescriptionsSayWhereAndWhat) {
  write_file(settings(), "{\n  \"win_font_size\": 20,\n  \"win_font_size\": 21\n}");
  auto repeated = load_settings(settings(), true, log_);
  ASSERT_FALSE(repeated);
  EXPECT_NE(repeated.error().find("win_font_size"), std::string::npos) << repeated.error();
  write_file(settings(), "{\n  \"win_font_size\": 20,\n  x\n}");
  auto syntax = load_settings(settings(), true, log_);
  ASSERT_FALSE(syntax);
  EXPECT_NE(syntax.error().find("line 3"), std::string::npos) << syntax.error();
  // Seven bytes come before the bad one: brace, quote, a, quote, colon, space, quote. Offsets
  // count from zero, so the message names byte 7.
  write_file(settings(), "{\"a\": \"\xff\"}");
  auto bad = load_settings(settings(), true, log_);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "设置文件不是 UTF-8：invalid UTF-8 sequence at byte 7 (0xFF)");
}

// Something exists at the path, so this is not the missing-file case that yields defaults. Lenient
// mode does not cover it either: leniency is about content, not about failing to read.
TEST_F(SettingsFile, AFolderInThePlaceOfTheFileIsAReadError) {
  fs::create_directory(settings());
  for (bool strict : {true, false}) {
    auto loaded = load_settings(settings(), strict, log_);
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().starts_with("读设置文件失败：")) << loaded.error();
  }
}

TEST_F(SettingsFile, NormalisedOnReadButTheFileKeepsItsBytes) {
  const std::string bytes = R"({"win_font_size": 40})";
  write_file(settings(), bytes);
  auto loaded = load_settings(settings(), true, log_);
  ASSERT_TRUE(loaded) << loaded.error();
  // The value 40 is brought down to the upper limit of 32 in memory, yet the fingerprint is still
  // that of the bytes as found, and loading does not write the correction back.
  EXPECT_EQ(loaded->settings.win_font_size, 32);
  EXPECT_EQ(loaded->fingerprint, digest(bytes));
  EXPECT_EQ(read_file(settings()), bytes);
}

TEST_F(SettingsFile, FingerprintFollowsEveryByte) {
  const std::string bytes = R"({"win_font_size": 20})";
  write_file(settings(), bytes);
  auto first = load_settings(settings(), true, log_);
  auto second = load_settings(settings(), true, log_);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->fingerprint, second->fingerprint);
  // One more space after the colon: the settings are equal but the bytes are not, so the
  // fingerprint has to change.
  write_file(settings(), R"({"win_font_size":  20})");
  auto spaced = load_settings(settings(), true, log_);
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->settings, first->settings);
  EXPECT_NE(spaced->fingerprint, first->fingerprint);
}

TEST_F(SettingsFile, AFailedMoveRemovesTheTemporary) {
  // A folder with something in it cannot be replaced by a file.
  fs::create_directory(settings());
  write_file(settings() / "inside", "x");
  auto written = write_settings_file(settings(), Settings{});
  ASSERT_FALSE(written);
  // The opening of the message shows that the temporary was written and the move was the step that
  // failed.
  EXPECT_TRUE(written.error().starts_with("替换设置文件失败：")) << written.error();
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  EXPECT_EQ(read_file(settings() / "inside"), "x");
}

TEST_F(SettingsFile, AnUnwritableTemporaryLeavesTheOldFile) {
  write_file(settings(), "{}");
  // A folder occupying the temporary's name stops the writer at its first step, before the old
  // file is touched.
  fs::create_directory(dir_ / "settings.json.tmp");
  auto written = write_settings_file(settings(), Settings{});
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with("写设置临时文件失败：")) << written.error();
  EXPECT_EQ(read_file(settings()), "{}");
  // The writer does not create a missing parent folder; it reports the same failure as for a
  // temporary it cannot open.
  auto missing_folder = write_settings_file(dir_ / "none" / "settings.json", Settings{});
  ASSERT_FALSE(missing_folder);
  EXPECT_TRUE(missing_folder.error().starts_with("写设置临时文件失败：")) << missing_folder.error();
}

TEST_F(SettingsFile, AWriterKilledBeforeItsMoveLeavesTheOldFile) {
  const std::string old_bytes = R"({"win_font_size": 20})";
  write_file(settings(), old_bytes);
  Settings next;
  next.win_font_size = 24;
  // The child writes with a hook that kills it just before the move. SIGKILL cannot be caught, so
  // no cleanup runs, much as in a sudden crash. Should the hook not run, _exit ends the child
  // without running the test's teardown, which belongs to the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)write_settings_file(settings(), next, [] { ::raise(SIGKILL); });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Proves that the child died in the hook. A normal exit would mean the move may have happened,
  // and the checks below would say nothing about an interrupted write.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(read_file(settings()), old_bytes);
  // The temporary is complete: it was flushed before the move was due.
  EXPECT_EQ(read_file(dir_ / "settings.json.tmp"), settings_file_text(next));
  // The next writer starts the temporary afresh.
  ASSERT_TRUE(write_settings_file(settings(), Settings{}));
  EXPECT_EQ(read_file(settings()), settings_file_text(Settings{}));
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
}

TEST(SettingsEquality, EveryKeyCounts) {
  const Settings base;
  // One change per entry, picked from different kinds of field: text, flags, nested members, an
  // optional position, a list, an enumeration and a number.
  std::vector<std::function<void(Settings&)>> changes = {
      [](Settings& s) { s.input_language = "mvf"; },
      [](Settings& s) { s.api_base_url += "x"; },
      [](Settings& s) { s.recall.phrase_assoc = false; },
      [](Settings& s) { s.shortcuts.phrases.modifiers |= kShortcutAlt; },
      [](Settings& s) { s.shortcuts.translate.key = 0x54 + 1; },
      [](Settings& s) { s.status_bar_origin = StatusBarPosition{0, 0}; },
      [](Settings& s) { s.win_english_apps = {"a.exe"}; },
      [](Settings& s) { s.latin_switch_commits_composing = false; },
      [](Settings& s) { s.skin = Skin::Sand; },
      [](Settings& s) { s.zh_fuzzy_mask = 1; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Changing a new clone keeps the entries from adding up, so a failure at index i points to
    // that single field.
    Settings changed = settings_clone(base);
    changes[i](changed);
    EXPECT_FALSE(settings_equal(base, changed)) << i;
    EXPECT_TRUE(settings_equal(changed, settings_clone(changed))) << i;
  }
  Settings a;
  Settings b;
  a.status_bar_origin = StatusBarPosition{1, 2};
  // Both positions are set and differ in the second number alone, so comparing presence or the
  // first number would not be enough.
  b.status_bar_origin = StatusBarPosition{1, 3};
  EXPECT_FALSE(settings_equal(a, b));
  b.status_bar_origin = StatusBarPosition{1, 2};
  EXPECT_TRUE(settings_equal(a, b));
}

}  // namespace
}  // namespace tavn
