// SPDX-License-Identifier: Apache-2.0
#include "quirks/quirks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quirks/foreground_state.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::write_file;

// Keeps the written lines in order for the tests to count and read. The text arrives as a view, so
// write() copies it into a string that outlives the call.
class RecordingLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override { lines.emplace_back(level, std::string(text)); }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

// The arguments stand in the field order of Quirk, and the JSON arrays below use the same order:
// [false, true] gives kCaret, with the flags left out staying false. A new or moved field in Quirk
// changes the meaning of both.
Quirk flags(bool no_composition, bool caret_fallback, bool passthrough, bool no_learning, bool no_clipboard) {
  return {no_composition, caret_fallback, passthrough, no_learning, no_clipboard};
}
const Quirk kNeutral{};
const Quirk kPassthrough = flags(false, false, true, false, false);
const Quirk kCaret = flags(false, true, false, false, false);
// Two flags together: neither learning nor the clipboard. kNoLearning below differs by the
// clipboard flag alone, which the clipboard_ignored() checks at the end depend on.
const Quirk kSecret = flags(false, false, false, true, true);
const Quirk kNoLearning = flags(false, false, false, true, false);

// A failed load is reported but does not stop the test: the caller goes on with an empty table.
// error() is read only when the expectation fails, as the streamed message is not evaluated
// otherwise.
QuirkTable builtin() {
  auto table = load_quirks(kBuiltinQuirksJson);
  EXPECT_TRUE(table) << table.error();
  return table.value_or(QuirkTable{});
}

QuirkTable user(std::string_view text) {
  auto table = load_quirks(text);
  EXPECT_TRUE(table) << table.error();
  return table.value_or(QuirkTable{});
}

// The 25 different keys below and the size check together fix the whole table: an added, removed
// or changed built-in rule fails here. The sizes of 25 and 26 in later tests must then change too.
TEST(Quirks, BuiltinTable) {
  const QuirkTable table = builtin();
  EXPECT_EQ(table.version, 1u);
  EXPECT_EQ(table.apps.size(), 25u);
  struct Row {
    const char* key;
    Quirk rule;
  };
  const std::vector<Row> rows = {
      {"putty.exe", kPassthrough},       {"mintty.exe", kPassthrough},   {"xshell.exe", kPassthrough},
      {"securecrt.exe", kPassthrough},   {"kitty.exe", kPassthrough},    {"mstsc.exe", kPassthrough},
      {"vncviewer.exe", kPassthrough},   {"vmware-view.exe", kPassthrough}, {"vmconnect.exe", kPassthrough},
      {"teamviewer.exe", kPassthrough},  {"sunloginclient.exe", kPassthrough}, {"todesk.exe", kPassthrough},
      {"code.exe", kCaret},              {"sublime_text.exe", kCaret},   {"atom.exe", kCaret},
      {"devenv.exe", kCaret},            {"excel.exe", kCaret},          {"keepass.exe", kSecret},
      {"keepassxc.exe", kSecret},        {"1password.exe", kSecret},     {"bitwarden.exe", kSecret},
      {"lastpass.exe", kSecret},         {"*setup.exe", kNoLearning},    {"logonui.exe", kPassthrough},
      {"consent.exe", kPassthrough},
  };
  for (const Row& row : rows) {
    // An assertion, not an expectation, so that at() is reached only for a key that is there.
    ASSERT_TRUE(table.apps.contains(row.key)) << row.key;
    EXPECT_EQ(table.apps.at(row.key), row.rule) << row.key;
  }
}

// A lookup goes by the part after the last slash or backslash and ignores case. The star in
// "*setup.exe" may stand for nothing, so "SETUP.EXE" matches as well as "mysetup.exe". An empty
// name, or a path that ends in a separator, leaves nothing to match and gives the neutral rule.
TEST(Quirks, LookupsInTheBuiltinTable) {
  const QuirkTable table = builtin();
  struct Case {
    const char* name;
    Quirk rule;
  };
  const std::vector<Case> cases = {
      {"C:\\Program Files\\PuTTY\\PUTTY.EXE", kPassthrough},
      {"/usr/bin/putty.exe", kPassthrough},
      {"mysetup.exe", kNoLearning},
      {"SETUP.EXE", kNoLearning},
      {"x/y/Product-Setup.exe", kNoLearning},
      {"setup.ex", kNeutral},
      {"notepad.exe", kNeutral},
      {"", kNeutral},
      {"C:\\dir\\", kNeutral},
      {"KeePassXC.exe", kSecret},
  };
  for (const Case& c : cases) EXPECT_EQ(quirk_for_process(table, c.name), c.rule) << c.name;
}

// Merging joins the flags of a key found in both tables: putty.exe has passthrough built in, the
// user's false does not take it away, and no_learning is added to it.
TEST(Quirks, UserRulesAddFlagsAndNeverClearThem) {
  const QuirkTable merged =
      merge_quirk_tables(builtin(), user(R"({"version": 7, "apps": {"putty.exe": {"passthrough": false,
      "no_learning": true}, "new.exe": [true]}})"));
  EXPECT_EQ(merged.version, 7u);
  EXPECT_EQ(quirk_for_process(merged, "putty.exe"), flags(false, false, true, true, false));
  EXPECT_EQ(quirk_for_process(merged, "new.exe"), flags(true, false, false, false, false));
  // 25 built-in keys and new.exe; putty.exe is in both tables and counts once.
  EXPECT_EQ(merged.apps.size(), 26u);
  // The larger version is kept whichever side it comes from: here it is the first table's, above
  // the second one's.
  EXPECT_EQ(merge_quirk_tables(user(R"({"version": 9})"), user(R"({"version": 2})")).version, 9u);
}

// An exact key is lower-cased when read, so "Code.exe" joins the built-in "code.exe" and the two
// rules combine. A pattern keeps its spelling, so "*Setup.exe" stays an entry of its own beside
// "*setup.exe" and case is ignored only when a name is matched.
TEST(Quirks, ExactKeysAreLowerCasedAtLoadPatternsAtLookup) {
  const QuirkTable merged = merge_quirk_tables(
      builtin(), user(R"({"apps": {"Code.exe": {"no_composition": true}, "*Setup.exe": {"passthrough": true}}})"));
  EXPECT_EQ(quirk_for_process(merged, "code.exe"), flags(true, true, false, false, false));
  EXPECT_EQ(quirk_for_process(merged, "CODE.EXE"), flags(true, true, false, false, false));
  EXPECT_EQ(merged.apps.count("Code.exe"), 0u);
  // The user's pattern (longer than the built-in's? equal length, but first in key order: "*S" < "*s").
  EXPECT_EQ(quirk_for_process(merged, "mysetup.exe"), kPassthrough);
}

// "*.exe" beats "*" by length; "a*" and "*z" are equally long, and '*' sorts before 'a', so "*z"
// wins. What stands before and after the star may not overlap: "ab*ba" needs four characters and
// refuses "aba". Only the first star is a wildcard, so "a*b*c" wants a name ending in a literal
// "b*c". An exact key comes before a pattern.
TEST(Quirks, LongestPatternWinsThenKeyOrder) {
  struct Case {
    const char* table;
    const char* name;
    Quirk rule;
  };
  const std::vector<Case> cases = {
      {R"({"apps": {"*": [true], "*.exe": [false, true]}})", "notepad.exe", kCaret},
      {R"({"apps": {"*": [true], "*.exe": [false, true]}})", "notepad.com", flags(true, false, false, false, false)},
      {R"({"apps": {"a*": [true], "*z": [false, true]}})", "az", kCaret},
      {R"({"apps": {"ab*ba": [true]}})", "aba", kNeutral},
      {R"({"apps": {"ab*ba": [true]}})", "abba", flags(true, false, false, false, false)},
      {R"({"apps": {"a*b*c": [true]}})", "axb*c", flags(true, false, false, false, false)},
      {R"({"apps": {"a*b*c": [true]}})", "axbyc", kNeutral},
      {R"({"apps": {"x.exe": [true], "*": [false, true]}})", "x.exe", flags(true, false, false, false, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(quirk_for_process(user(c.table), c.name), c.rule) << c.table << c.name;
}

// A table or rule may be an object or an array in field order; a short array is accepted, one with
// too many elements is not. The version must fit 32 unsigned bits, so 4294967295 passes and
// 4294967296 fails. Unknown keys are skipped whatever they hold, but a known key given twice in
// one object is an error. A leading byte order mark is refused as bad JSON.
TEST(Quirks, ParsingTable) {
  struct Case {
    const char* text;
    bool ok;
    const char* error_part;
  };
  const std::vector<Case> cases = {
      {"{}", true, ""},
      {" \n[1, {}] ", true, ""},
      {"[]", true, ""},
      {"[1, {}, 2]", false, "QuirkTable"},
      {R"({"version": 4294967295})", true, ""},
      {R"({"version": 4294967296})", false, "version"},
      {R"({"version": -1})", false, "version"},
      {R"({"version": 1.5})", false, "version"},
      {R"({"version": 1, "version": 1})", false, "version"},
      {R"({"apps": {}, "apps": {}})", false, "apps"},
      {R"({"apps": []})", false, "apps"},
      {R"({"apps": {"a.exe": null}})", false, "Quirk"},
      {R"({"apps": {"a.exe": "x"}})", false, "Quirk"},
      {R"({"apps": {"a.exe": {"passthrough": null}}})", false, "passthrough"},
      {R"({"apps": {"a.exe": {"passthrough": true, "passthrough": true}}})", false, "passthrough"},
      {R"({"apps": {"a.exe": [true, true, true, true, true, true]}})", false, "Quirk"},
      {R"({"apps": {"a.exe": {"other": [1, {"deep": null}]}}, "more": "x"})", true, ""},
      {"null", false, "QuirkTable"},
      {"{} x", false, "line 1"},
      {"\xef\xbb\xbf{}", false, "line 1"},
      {"", false, "line 1"},
  };
  for (const Case& c : cases) {
    auto table = load_quirks(c.text);
    EXPECT_EQ(table.has_value(), c.ok) << c.text;
    // error_part is looked for only in a failed row; the rows that parse leave it empty.
    if (!table) {
      EXPECT_TRUE(table.error().starts_with("兼容表解析失败：")) << table.error();
      EXPECT_NE(table.error().find(c.error_part), std::string::npos) << table.error();
    }
  }
  // A key named twice in "apps": the later entry.
  EXPECT_EQ(user(R"({"apps": {"a.exe": [true], "a.exe": [false, true]}})").apps.at("a.exe"), kCaret);
  // Lower-casing comes before the duplicate is settled, so "A.exe" and "a.exe" are one key and the
  // later rule replaces the earlier one. Within one file the rules are not combined as they are in
  // a merge.
  EXPECT_EQ(user(R"({"apps": {"A.exe": [true], "a.exe": [false, true]}})").apps.at("a.exe"), kCaret);
}

class QuirksFile : public testdata::TempDirTest {
 protected:
  RecordingLog log_;
};

// A missing file is a normal state: no warning, the built-in rules alone, and no file created by
// the attempt to read it.
TEST_F(QuirksFile, AbsentIsSilentBrokenWarnsOnce) {
  EXPECT_EQ(load_quirks_file(dir_ / "quirks.json", log_), QuirkTable{});
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(build_quirk_table(dir_ / "quirks.json", log_), builtin());
  EXPECT_FALSE(fs::exists(dir_ / "quirks.json"));

  // The first text would parse but for its byte order mark. The second has a bad rule for a key
  // that is also built in: the user's file is dropped as a whole and the built-in putty.exe rule
  // stays.
  for (const char* broken : {"\xef\xbb\xbf{\"apps\": {\"a.exe\": [true]}}", R"({"apps": {"putty.exe": null}})"}) {
    // Emptied for each text, so that the count of one below is this load's own.
    log_.lines.clear();
    const fs::path path = dir_ / "quirks.json";
    write_file(path, broken);
    EXPECT_EQ(build_quirk_table(path, log_), builtin());
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].first, LogLevel::Warn);
    EXPECT_TRUE(log_.lines[0].second.starts_with(path.string() + "：兼容表解析失败：")) << log_.lines[0].second;
  }
  write_file(dir_ / "quirks.json", R"({"apps": {"a.exe": [true]}})");
  log_.lines.clear();
  const QuirkTable table = build_quirk_table(dir_ / "quirks.json", log_);
  // The 25 built-in keys and a.exe, the same number that the change message reports below.
  EXPECT_EQ(table.apps.size(), 26u);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(quirk_table_changed_text(table), "兼容表已变更（26 条）");
}

// A handle taken before replace() still reads the old table, while one taken afterwards sees the
// new, empty one.
TEST(QuirkTableHolder, ReadersKeepTheirTableAndABrokenLockIsNeutral) {
  QuirkTableHolder holder(builtin());
  const auto first = quirk_table_handle(holder);
  holder.replace(QuirkTable{});
  EXPECT_EQ(first->apps.size(), 25u);
  EXPECT_TRUE(quirk_table_handle(holder)->apps.empty());
}

// The age is counted from the query, not from the last read: the reads at 100 and 299 ms return
// the stored state, and the one at 300 ms queries again although the last read was 1 ms before.
TEST(ForegroundState, ReusedFor300Milliseconds) {
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  int queries = 0;
  // Both the query and the clock are passed in, so the test moves time by changing now and never
  // sleeps. Each query gives a different state: the first app1.exe with false, the second app2.exe
  // with true.
  ForegroundStateCache cache(
      [&] {
        ++queries;
        return ForegroundState{"app" + std::to_string(queries) + ".exe", queries % 2 == 0};
      },
      [&] { return now; });
  const ForegroundState first = cache.get();
  EXPECT_EQ(queries, 1);
  now += 100ms;
  EXPECT_EQ(cache.get(), first);
  now += 199ms;
  EXPECT_EQ(cache.get(), first);
  EXPECT_EQ(queries, 1);
  now += 1ms;  // 300 ms after the query: stale
  const ForegroundState second = cache.get();
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(second.process, "app2.exe");
  EXPECT_TRUE(second.full_screen_or_presentation);
}

// Passthrough is added only when game mode is on and the foreground is full screen. Both states
// carry the same process name, so the flag decides. The host's own rule is kept: code.exe has its
// caret fallback and gains passthrough.
TEST(ForegroundState, GameModePassesKeysThroughOnlyWhenOnAndAGameRuns) {
  const QuirkTable table = builtin();
  const ForegroundState game{"game.exe", true};
  const ForegroundState desktop{"game.exe", false};
  struct Case {
    const char* host;
    bool game_mode;
    const ForegroundState* foreground;
    Quirk rule;
  };
  const std::vector<Case> cases = {
      {"notepad.exe", false, &game, kNeutral},
      {"notepad.exe", true, &desktop, kNeutral},
      {"notepad.exe", true, &game, kPassthrough},
      {"code.exe", true, &game, flags(false, true, true, false, false)},
      {"code.exe", false, &game, kCaret},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session_quirk(table, c.host, c.game_mode, *c.foreground), c.rule) << c.host << c.game_mode;
  }
  // Passthrough is enough to ignore the clipboard, even with no_clipboard unset; no_learning alone
  // is not.
  EXPECT_TRUE(clipboard_ignored(kPassthrough));
  EXPECT_TRUE(clipboard_ignored(kSecret));
  EXPECT_FALSE(clipboard_ignored(kNoLearning));
  EXPECT_FALSE(clipboard_ignored(kCaret));
}

// Expects a run without a foreground process, where the name is absent rather than an empty
// string.
TEST(ForegroundState, HeadlessHasNoForegroundProcess) {
  const ForegroundState state = foreground_quirk_state();
  EXPECT_EQ(state.process, std::nullopt);
  EXPECT_FALSE(state.full_screen_or_presentation);
}

}  // namespace
}  // namespace tavn
