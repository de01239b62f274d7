// SPDX-License-Identifier: Apache-2.0
#include "phrase/phrase_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../data_files/file_size_limit.h"
#include "../settings/recording_log.h"
#include "data_files/file_transaction.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Data rows are appended straight to this in the tests, and a file with no phrases must equal it
// exactly, so the constant has to carry its own line break.
const std::string kHeader(kPhrasesFirstLine);

// Fills the fields directly, past the trimming and lower-casing of make_phrase_entry. Expected
// values must therefore be given already normalised, such as "hi5" and not "Hi5".
PhraseEntry entry(std::string id, std::string text, std::string shortcut, std::int64_t sort_order, bool pinned = false,
                  std::int64_t last_used = 0) {
  return PhraseEntry{std::move(id), std::move(text), std::move(shortcut), sort_order, pinned, last_used};
}

// Every case passes sort order 3, so an accepted entry must carry 3. The length limits are tested
// in pairs, the longest accepted value and one character more. An empty shortcut is allowed, but
// an empty or blank id or text refuses the whole entry.
TEST(PhraseEntryRules, MakePhraseEntry) {
  struct Case {
    const char* name;
    std::string id, text, shortcut;
    std::optional<PhraseEntry> expected;
  };
  const std::string id40(40, 'x');
  // Each of these characters takes three bytes in UTF-8, so the text is 500 characters but 1500
  // bytes. Its acceptance shows that the limit counts characters; a limit on bytes would refuse
  // it.
  const std::string text500 = [] {
    std::string t;
    for (int i = 0; i < 500; ++i) t += "字";
    return t;
  }();
  // The first case shows that trimming also takes the ideographic space U+3000, and that the
  // shortcut is lower-cased. An id may hold printable ASCII but may not begin with #, since a row
  // starting with # would be read back as a comment.
  const std::vector<Case> cases = {
      {"trimmed", "  a1 ", "\u3000hello\t", " Hi5 ", entry("a1", "hello", "hi5", 3)},
      {"id of 40", id40, "t", "", entry(id40, "t", "", 3)},
      {"id of 41", id40 + "x", "t", "", std::nullopt},
      {"id with a space", "a b", "t", "", std::nullopt},
      {"id with a tab", "a\tb", "t", "", std::nullopt},
      {"id not ascii", "é", "t", "", std::nullopt},
      {"empty id", "   ", "t", "", std::nullopt},
      {"id of punctuation", "!~\\", "t", "", entry("!~\\", "t", "", 3)},
      {"id beginning with #", "#a", "t", "", std::nullopt},
      {"# later in the id", "a#", "t", "", entry("a#", "t", "", 3)},
      {"blank text", "a", " \n ", "", std::nullopt},
      {"text of 500 characters", "a", text500, "", entry("a", text500, "", 3)},
      {"text of 501 characters", "a", text500 + "x", "", std::nullopt},
      {"text not UTF-8", "a", "ok\xff", "", std::nullopt},
      {"shortcut of 16", "a", "t", "abcdefghij012345", entry("a", "t", "abcdefghij012345", 3)},
      {"shortcut of 17", "a", "t", "abcdefghij0123456", std::nullopt},
      {"shortcut with -", "a", "t", "ab-x", std::nullopt},
      {"shortcut not ascii", "a", "t", "ä", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(make_phrase_entry(c.id, c.text, c.shortcut, 3), c.expected);
  }
}

TEST(PhraseEntryRules, EscapesRoundTrip) {
  EXPECT_EQ(escape_phrase_text("a\\b\tc\nd"), "a\\\\b\\tc\\nd");
  // Carriage returns are dropped and not escaped, so a text holding one does not come back
  // unchanged. The round-trip texts below therefore have none.
  EXPECT_EQ(escape_phrase_text("a\r\nb\r"), "a\\nb");
  struct Case {
    const char* field;
    const char* text;
  };
  // Unescaping goes once from left to right. An escaped backslash followed by n gives a backslash
  // and the letter n, not a line break. Unknown escapes and a lone backslash at the end stay as
  // they are: of three backslashes, the first two become one and the third is kept, which leaves
  // two.
  const Case cases[] = {
      {"a\\\\b\\tc\\nd", "a\\b\tc\nd"}, {"\\x", "\\x"},       {"end\\", "end\\"},
      {"\\\\n", "\\n"},                 {"\\\\\\", "\\\\"}, {"\\N", "\\N"},
  };
  for (const Case& c : cases) EXPECT_EQ(unescape_phrase_field(c.field), c.text) << c.field;
  // These texts already look escaped or end in a backslash. They would come back changed if
  // escaping did not double each backslash.
  for (std::string text : {"a\\b\tc\nd", "\\n literally", "trailing\\", "\\\\t"}) {
    EXPECT_EQ(unescape_phrase_field(escape_phrase_text(text)), text);
  }
}

// One data row after a valid first row "first\tone", so that the accepted-rows count is 1.
TEST(PhrasesText, CurrentFormRows) {
  struct Case {
    const char* name;
    std::string row;
    std::optional<PhraseEntry> expected;  // under its id; nothing: the row is skipped
  };
  // A sort order that is missing or does not parse falls back to the number of rows accepted so
  // far, here 1, and the row is kept. An explicit 0 stays 0, and 9223372036854775808, one above
  // the 64-bit maximum, falls back to 1. Bad pinned and last_used fields become false and 0. By
  // contrast, a refused id, text or shortcut skips the whole row.
  const std::vector<Case> cases = {
      {"id and text only", "b\tTwo", entry("b", "Two", "", 1)},
      {"all fields", "b\tTwo\tHi5\t-12\t1\t1700000000000", entry("b", "Two", "hi5", -12, true, 1700000000000)},
      {"sort +7", "b\tTwo\t\t+7", entry("b", "Two", "", 7)},
      {"sort 7x", "b\tTwo\t\t7x", entry("b", "Two", "", 1)},
      {"sort +", "b\tTwo\t\t+", entry("b", "Two", "", 1)},
      {"sort +-3", "b\tTwo\t\t+-3", entry("b", "Two", "", 1)},
      {"sort empty", "b\tTwo\t\t", entry("b", "Two", "", 1)},
      {"sort out of range", "b\tTwo\t\t9223372036854775808", entry("b", "Two", "", 1)},
      {"sort with spaces", "b\tTwo\t\t 5 ", entry("b", "Two", "", 5)},
      {"pinned true", "b\tTwo\t\t0\ttrue", entry("b", "Two", "", 0)},
      {"pinned 1 with spaces", "b\tTwo\t\t0\t 1 ", entry("b", "Two", "", 0, true)},
      {"last_used invalid", "b\tTwo\t\t0\t0\tsoon", entry("b", "Two", "", 0)},
      {"fields after the sixth", "b\tTwo\t\t0\t0\t5\tmore\tstill", entry("b", "Two", "", 0, false, 5)},
      {"escaped text", "b\tx\\ty\\\\z", entry("b", "x\ty\\z", "", 1)},
      {"carriage returns at the end", "b\tTwo\r\r", entry("b", "Two", "", 1)},
      {"shortcut normalised", "b\tTwo\tHi5", entry("b", "Two", "hi5", 1)},
      {"shortcut refused", "b\tTwo\tab-x", std::nullopt},
      {"one field", "b", std::nullopt},
      {"id of 41", std::string(41, 'b') + "\tTwo", std::nullopt},
      {"id with a space", "b c\tTwo", std::nullopt},
      {"blank text", "b\t  ", std::nullopt},
      {"text of 501", "b\t" + std::string(501, 't'), std::nullopt},
      {"# after a space", " #b\tTwo", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhrasesText parsed = parse_phrases_text(kHeader + "first\tone\n" + c.row + "\n");
    EXPECT_FALSE(parsed.old_form);
    EXPECT_EQ(parsed.skipped, c.expected ? 0u : 1u);
    // Stops the case when the size is wrong, because at() below would throw for a row that was not
    // accepted.
    ASSERT_EQ(parsed.table.size(), c.expected ? 2u : 1u);
    if (c.expected) {
      EXPECT_EQ(parsed.table.at(c.expected->id), *c.expected);
    }
  }
}

// Blank lines and lines whose first character is # are passed over without being counted as
// skipped, even when they contain a TAB. Only "bad", which has no text field, adds to the count.
TEST(PhrasesText, LinesPassedOverAndRepeatedIds) {
  const PhrasesText parsed = parse_phrases_text(kHeader +
                                                "\n"
                                                "   \t \n"
                                                "# a comment\tx\n"
                                                "#b\tlooks like a row\n"
                                                "a\tfirst\n"
                                                "bad\n"
                                                "a\tsecond\n");
  EXPECT_EQ(parsed.skipped, 1u);
  ASSERT_EQ(parsed.table.size(), 1u);
  // The second row wins, with the accepted-rows count it met.
  EXPECT_EQ(parsed.table.at("a"), entry("a", "second", "", 1));
}

// The first line is matched by its beginning, so a carriage return or further words after "v2" do
// no harm, but a space before the # does. Empty content has no such line and counts as the old
// form.
TEST(PhrasesText, FormIsTakenFromTheFirstLine) {
  EXPECT_FALSE(parse_phrases_text("# tavn-phrases v2\r\na\tb\n").old_form);
  EXPECT_FALSE(parse_phrases_text("# tavn-phrases v2 and more").old_form);
  EXPECT_TRUE(parse_phrases_text("# tavn-phrases v1\n").old_form);
  EXPECT_TRUE(parse_phrases_text(" # tavn-phrases v2\n").old_form);
  EXPECT_TRUE(parse_phrases_text("").old_form);
}

// An old row is a shortcut, a TAB and the text, and its id is "c:" plus the normalised shortcut.
// Rows without a TAB or a valid shortcut take no place in the order; the row with blank text does.
// So the first "hello" has place 0, "blank" 1, "Two" 2 and the second "hello" 3, and that last one
// replaces the first.
TEST(PhrasesText, OldFormRows) {
  const PhrasesText parsed = parse_phrases_text(
      "hello\tGood morning\n"
      "no tab here\n"
      "ab-x\trefused shortcut\n"
      "\tno shortcut\n"
      "blank\t   \n"          // refused by the entry rules: still counted in the order
      "Two\ta\\tb\tc\n"       // everything after the first TAB is the text
      "hello\tGood evening\r\n");
  EXPECT_TRUE(parsed.old_form);
  EXPECT_EQ(parsed.skipped, 4u);
  ASSERT_EQ(parsed.table.size(), 2u);
  EXPECT_EQ(parsed.table.at("c:hello"), entry("c:hello", "Good evening", "hello", 3));
  EXPECT_EQ(parsed.table.at("c:two"), entry("c:two", "a\tb\tc", "two", 2));
}

// "m" comes first with -5, then "z" with 1; "a" and "b" share 2 and are ordered by id. All six
// fields are written even when empty or zero, so the columns keep their positions.
TEST(PhrasesText, RowsAreWrittenBySortOrderThenId) {
  PhraseTable table;
  for (PhraseEntry e : {entry("b", "B", "", 2), entry("z", "Z\\\tz", "zz", 1, true, 9), entry("a", "A", "", 2),
                        entry("m", "M", "", -5, false, 1700000000123)}) {
    table.emplace(e.id, e);
  }
  EXPECT_EQ(phrases_file_text(table), kHeader +
                                          "m\tM\t\t-5\t0\t1700000000123\n"
                                          "z\tZ\\\\\\tz\tzz\t1\t1\t9\n"
                                          "a\tA\t\t2\t0\t0\n"
                                          "b\tB\t\t2\t0\t0\n");
  // Reading the text back must give an equal table, which covers negative orders, the pinned flag,
  // last use and escapes together.
  EXPECT_EQ(parse_phrases_text(phrases_file_text(table)).table, table);
}

// Gives each test its own folder and a log that keeps its lines, so a test can check both what is
// on disk and what was reported.
class PhrasesFile : public testdata::TempDirTest {
 protected:
  fs::path path() const { return dir_ / "phrases.tsv"; }
  RecordingLog log_;
};

// A missing file is not created by reading it. Bytes that are not UTF-8 would otherwise count as
// the old form and be rewritten, which would lose them; here they stay, and neither case logs a
// line.
TEST_F(PhrasesFile, MissingOrNotUtf8GivesAnEmptyTableAndTouchesNothing) {
  EXPECT_TRUE(read_phrases_file(path(), log_).empty());
  EXPECT_TRUE(entries().empty());
  write_file(path(), "hello\tG\xffood\n");
  EXPECT_TRUE(read_phrases_file(path(), log_).empty());
  EXPECT_EQ(read_file(path()), "hello\tG\xffood\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"phrases.tsv"});
  EXPECT_TRUE(log_.lines.empty());
}

// "bad" has no text field and "b" has a blank text, which makes two skipped rows but a single
// warning carrying the count.
TEST_F(PhrasesFile, SkippedLinesAreCountedInOneWarning) {
  write_file(path(), kHeader + "a\tA\nbad\nb\t \nc\tC\n");
  EXPECT_EQ(read_phrases_file(path(), log_).size(), 2u);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0], std::make_pair(LogLevel::Warn, std::string("短语库有 2 行无法解析，已跳过")));
}

// The read itself migrates the file: the old row gets the id "c:hello" and place 0, and the
// current form is on disk when the call returns. A successful migration logs nothing.
TEST_F(PhrasesFile, OldFormIsRewrittenAtOnce) {
  write_file(path(), "hello\tGood morning\n");
  const PhraseTable table = read_phrases_file(path(), log_);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("c:hello"), entry("c:hello", "Good morning", "hello", 0));
  EXPECT_EQ(read_file(path()), kHeader + "c:hello\tGood morning\thello\t0\t0\t0\n");
  EXPECT_TRUE(log_.lines.empty());
  // Read again: the current form, nothing rewritten.
  EXPECT_EQ(read_phrases_file(path(), log_), table);
}

// The reader may find the old form first, but it must read the file again once it holds the lock.
// Rewriting from its first read would drop the row "new" that was added in between.
TEST_F(PhrasesFile, TheRewriteTakesTheFileAsItIsUnderTheLock) {
  write_file(path(), "hello\tGood morning\n");
  FileTransactionOutcome held = lock_file_transaction(path(), false);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
  PhraseTable read;
  std::thread reader([&] { read = read_phrases_file(path(), log_); });
  // Gives the reader time to see the old form and reach the lock. If the thread starts later, it
  // finds the current form and the checks hold all the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Another program migrates and edits the file meanwhile.
  const std::string theirs = kHeader + "c:hello\tGood morning\thello\t0\t0\t0\nnew\tTheirs\t\t1\t0\t0\n";
  write_file(path(), theirs);
  // Assigning another alternative destroys the lock held in the variant and so releases it. This
  // has to come before join(), or the reader would wait for a lock that this thread keeps.
  held = FileTransactionBusy{};
  reader.join();
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(read_file(path()), theirs);
}

// Unlike a missing file, an empty one exists and counts as the old form, so it is migrated
// although it has no rows.
TEST_F(PhrasesFile, EmptyFileIsRewrittenAsTheFirstLineAlone) {
  write_file(path(), "");
  EXPECT_TRUE(read_phrases_file(path(), log_).empty());
  EXPECT_EQ(read_file(path()), kHeader);
}

// "k" mixes a real line break with a literal backslash and n, which must stay distinct on disk.
// "r" loses its carriage return in writing, so only its text is compared, in the shortened form.
TEST_F(PhrasesFile, TextsReadBackAsWritten) {
  PhraseTable table;
  table.emplace("k", entry("k", "a\\b\tc\nd \\n", "", 0));
  table.emplace("r", entry("r", "one\r\ntwo", "", 1));
  ASSERT_TRUE(write_phrases_file(table, path()));
  const PhraseTable read = read_phrases_file(path(), log_);
  EXPECT_EQ(read.at("k"), table.at("k"));
  EXPECT_EQ(read.at("r").text, "one\ntwo");
}

TEST_F(PhrasesFile, AFailedWriteKeepsTheOldFile) {
  fs::create_directory(path());  // nothing can be renamed over a folder
  auto written = write_phrases_file({}, path());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "写短语库失败：Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(path()));
}

// The table comes from the rows already read, so a failed rewrite costs a warning and not the
// phrases. The old file is in place before the limit of 16 bytes applies, and the new content,
// first line and row together, is longer than that.
TEST_F(PhrasesFile, AFailedMigrationWarnsAndStillGivesTheTable) {
  write_file(path(), "hello\tGood morning\n");
  // The rewrite fails: the file size limit is below the new content.
  EXPECT_TRUE(testdata::holds_with_file_size_limit(16, [&] {
    RecordingLog log;
    const PhraseTable table = read_phrases_file(path(), log);
    return table.size() == 1 && table.contains("c:hello") && log.lines.size() == 1 &&
           log.lines[0] == std::make_pair(LogLevel::Warn, std::string("短语库 v1→v2 搬迁写回失败：写短语库失败：File "
                                                                      "too large (os error 27)"));
  }));
  // The old form stays, to be migrated at the next read.
  EXPECT_EQ(read_file(path()), "hello\tGood morning\n");
}

// The writers of one process take turns with every other holder of the file's lock.
TEST_F(PhrasesFile, WritersWaitForTheFileLock) {
  FileTransactionOutcome held = lock_file_transaction(path(), false);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
  PhraseTable table;
  table.emplace("a", entry("a", "A", "", 0));
  // The writer has to block inside the call until the lock is free. The pause below gives it time
  // to write too early if it did not wait.
  std::thread writer([&] { EXPECT_TRUE(write_phrases_file(table, path())); });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(fs::exists(path())) << "written while another holder had the lock";
  held = FileTransactionBusy{};  // released
  writer.join();
  EXPECT_EQ(read_phrases_file(path(), log_), table);
}

// The change function is handed the table read from the file, so "a" survives although the caller
// never mentions it. The last argument receives the table that was written, before the lock is
// released, and can be left out.
TEST_F(PhrasesFile, ChangeAppliesToTheFileAsItIsNow) {
  write_file(path(), kHeader + "a\tA\t\t0\t0\t0\n");
  std::optional<PhraseTable> handed;
  auto changed = change_phrases_file(
      path(), [](PhraseTable& table) { table.emplace("b", entry("b", "B", "", 1)); }, log_,
      [&](PhraseTable written) {
        // Still under the lock.
        EXPECT_TRUE(std::holds_alternative<FileTransactionBusy>(lock_file_transaction(path(), true)));
        handed = std::move(written);
      });
  ASSERT_TRUE(changed) << changed.error();
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->size(), 2u);
  EXPECT_EQ(read_file(path()), kHeader + "a\tA\t\t0\t0\t0\nb\tB\t\t1\t0\t0\n");
  // A file that is there but cannot be read is not replaced by a change of nothing.
  fs::remove(path());
  fs::create_directory(path());
  // The change function does nothing, yet the call must still fail: taking the unreadable path for
  // an empty list would report success for phrases that were never read.
  auto refused = change_phrases_file(path(), [](PhraseTable&) {}, log_);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("写短语库失败：")) << refused.error();
}

// One byte that is not UTF-8 makes both ways of changing the file refuse, also when the edit
// function returns true. Writing what could be read would destroy the rest.
TEST_F(PhrasesFile, ChangesLeaveAFileThatIsNotUtf8AsItIs) {
  const std::string bytes = kHeader + "a\tA\xff\t\t0\t0\t0\n";
  write_file(path(), bytes);
  auto changed = change_phrases_file(
      path(), [](PhraseTable& table) { table.emplace("b", entry("b", "B", "", 1)); }, log_);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), "写短语库失败：短语库文件不是 UTF-8，未改动");
  auto edited = edit_phrases_file(path(), [](PhraseTable&) { return true; }, log_);
  ASSERT_FALSE(edited);
  EXPECT_EQ(read_file(path()), bytes);
}

}  // namespace
}  // namespace tavn
