// SPDX-License-Identifier: Apache-2.0
// Phrase TSV import and export: how the importer reads a file's lines (both forms, comments, the
// byte-order mark, malformed lines), how imported phrases merge into the list, the exported
// bytes, and the file operations: what they read and write, what they refuse, and that an import
// waits for another program's change of phrases.tsv instead of undoing it.
#include "phrase/phrase_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "data_files/file_transaction.h"
#include "phrase/phrase_file.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// PhraseEntry and not in the unnamed one below. It makes a failed comparison of entries or tables
// show readable fields.
void PrintTo(const PhraseEntry& p, std::ostream* out) {
  *out << "{" << p.id << " \"" << p.text << "\" " << p.shortcut << " @" << p.sort_order << (p.pinned ? " pinned" : "")
       << " used " << p.last_used << "}";
}

// The step is a scoped enumeration, which has no stream output of its own, so it is printed as its
// number.
void PrintTo(const PhraseFileError& error, std::ostream* out) {
  *out << "step " << static_cast<int>(error.step) << ": " << error.text;
}

namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// The list and an exported file begin with different first lines. Both constants include their
// line break, so rows can follow directly and a file without phrases equals the constant alone.
const std::string kStoreHeader(kPhrasesFirstLine);
const std::string kExportHeader(kPhrasesExportFirstLine);
// The largest sort order there is, used to check that adding after it does not overflow.
constexpr std::int64_t kMaxOrder = std::numeric_limits<std::int64_t>::max();

// Fills the fields as given, without normalising them, so expected shortcuts must be written in
// lower case.
PhraseEntry phrase(std::string id, std::string text, std::string shortcut, std::int64_t sort_order, bool pinned = false,
                   std::int64_t last_used = 0) {
  return PhraseEntry{std::move(id), std::move(text), std::move(shortcut), sort_order, pinned, last_used};
}

// Keys each phrase by its own id; if an id is repeated, the later phrase wins.
PhraseTable table_of(std::vector<PhraseEntry> phrases) {
  PhraseTable table;
  for (PhraseEntry& p : phrases) {
    // The key is a copy because the entry needs its id too; moving it out would leave the stored
    // entry without one.
    std::string id = p.id;
    table.insert_or_assign(std::move(id), std::move(p));
  }
  return table;
}

// Ids "n1", "n2", … in the order they are asked for.
class CountingIds {
 public:
  // The returned function points back to this object, which must outlive it. Sources taken from
  // the same object share one count, so a second import in a test goes on where the first stopped.
  PhraseIdSource source() {
    return [this] { return "n" + std::to_string(++given_); };
  }

 private:
  int given_ = 0;
};

std::string repeated(std::string_view unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Reading starts in the older form, shortcut then text, and changes to text, shortcut, pinned at
// the first comment that contains "v2" in either case. The change holds for the lines after it, so
// one file can have lines of both forms.
TEST(ImportedPhrases, LinesOfBothForms) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<PhraseEntry> phrases;
    std::size_t malformed;
  };
  const std::string text500 = repeated("字", 500);
  // Older lines get "c:" plus the shortcut as id; current ones ask the id source. A malformed
  // current line uses up an id but no place: "x", a line with empty text, then "y" give n1 at 0
  // and n3 at 1. A repeated shortcut does use a place: "k", "j", "k" leave "j" at 1 and "k" at 2.
  const std::vector<Case> cases = {
      {"older form: shortcut, text", "abc\t你好\n", {phrase("c:abc", "你好", "abc", 0)}, 0},
      {"older form: three fields are malformed", "abc\t你好\t1\nab\tx\n", {phrase("c:ab", "x", "ab", 0)}, 1},
      {"older form: the shortcut normalised, and required",
       " AB \tx\n\ty\na-b\tz\n",
       {phrase("c:ab", "x", "ab", 0)},
       2},
      {"\"V2\" in capitals selects the current form", "# V2\nx\tABC\n", {phrase("n1", "x", "abc", 0)}, 0},
      {"\"v2\" anywhere in a later comment", "ab\tfirst\n# now in form v2!\nsecond\tcd\n",
       {phrase("c:ab", "first", "ab", 0), phrase("n1", "second", "cd", 1)}, 0},
      {"spaces before # make a data line", "# v2\n  # x\n", {phrase("n1", "# x", "", 0)}, 0},
      {"the same line under the older form", "  # x\n", {}, 1},
      {"escapes, capitals and the pinned flag", "# v2\na\\nb\tABC\t1\n", {phrase("n1", "a\nb", "abc", 0, true)}, 0},
      {"pinned only for a trimmed \"1\"; later fields passed over",
       "# v2\na\t\t 1 \tmore\nb\tb\t2\nc\t\t1x\nd\n",
       {phrase("n1", "a", "", 0, true), phrase("n2", "b", "b", 1), phrase("n3", "c", "", 2), phrase("n4", "d", "", 3)},
       0},
      {"the last line of a shortcut wins, in its place, counted once", "k\tfirst\nj\tmid\nk\tlast\n",
       {phrase("c:j", "mid", "j", 1), phrase("c:k", "last", "k", 2)}, 0},
      {"comments and blanks alone", "# a comment\n\n   \n\t\n#v1\n", {}, 0},
      {"text of 501, empty text, shortcut of 17",
       "# v2\n" + text500 + "x\n\tab\nt\tabcdefghij0123456\n" + text500 + "\n",
       {phrase("n4", text500, "", 0)},
       3},
      {"malformed lines take no place", "# v2\nx\n\tab\ny\n", {phrase("n1", "x", "", 0), phrase("n3", "y", "", 1)}, 1},
      {"a byte-order mark before the header",
       "\xEF\xBB\xBF" + kExportHeader + "t\tab\t1\n",
       {phrase("n1", "t", "ab", 0, true)},
       0},
      {"only one byte-order mark is passed over", "\xEF\xBB\xBF\xEF\xBB\xBF# v2\nt\tab\n", {phrase("c:t", "ab", "t", 0)}, 1},
      {"CR before LF and at the line's end", "# v2\r\nx\tab\t1\r\r\ny\r\n", {phrase("n1", "x", "ab", 0, true), phrase("n2", "y", "", 1)}, 0},
      {"no LF at the end", "# v2\nlast", {phrase("n1", "last", "", 0)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that the expected ids begin at n1 again.
    CountingIds ids;
    const ImportedPhrases read = read_imported_phrases(c.text, ids.source());
    EXPECT_EQ(read.phrases, table_of(c.phrases));
    EXPECT_EQ(read.malformed, c.malformed);
  }
}

// The order may be negative, so -3 comes before 1, and the two phrases at 1 are ordered by id.
TEST(ImportedPhrases, ListOrderIsSortOrderThenId) {
  const PhraseTable table = table_of({phrase("b", "B", "", 1), phrase("a", "A", "", 1), phrase("z", "Z", "", -3)});
  std::vector<std::string> ids;
  for (const PhraseEntry* p : phrases_in_list_order(table)) ids.push_back(p->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"z", "a", "b"}));
}

// An imported phrase matches a current one with the same id, or with the same text and shortcut.
// The match keeps its id, place and last use and takes the text, shortcut and pinned flag. Without
// a match the phrase is added one place after the largest: after -2 and -9 the new ones get -1 and
// 0.
TEST(ImportedPhrases, MergeIntoTheList) {
  struct Case {
    const char* name;
    std::vector<PhraseEntry> current;
    std::vector<PhraseEntry> imported;
    std::vector<PhraseEntry> merged;
    // Phrases added, then phrases replaced. A match counts as replaced even if nothing in it
    // changes.
    PhraseMergeCounts counts;
  };
  // Imported phrases are taken in list order, and each sees the result of those before it, so two
  // equal new lines give one added and one replaced. Current phrases are searched in id order and
  // the first match of either kind wins: "a" with the same text is found before "c:k" with the
  // same id. At the largest possible place, additions share that place because there is no next
  // one.
  const std::vector<Case> cases = {
      {"into an empty list, from place 0 in the imported order",
       {},
       {phrase("y", "Y", "", 5, true), phrase("x", "X", "x", 2)},
       {phrase("x", "X", "x", 0), phrase("y", "Y", "", 1, true)},
       {2, 0}},
      {"the same id keeps id, place and last use; takes text, shortcut and pinned",
       {phrase("c:k", "old", "k", 7, false, 1234)},
       {phrase("c:k", "new", "k", 0, true)},
       {phrase("c:k", "new", "k", 7, true, 1234)},
       {0, 1}},
      {"the same text and shortcut under another id",
       {phrase("p_1", "Hi", "hi", -2, true, 99)},
       {phrase("n1", "Hi", "hi", 0, false)},
       {phrase("p_1", "Hi", "hi", -2, false, 99)},
       {0, 1}},
      {"the same text with another shortcut is new, after the largest place",
       {phrase("p_1", "Hi", "hi", -2), phrase("p_2", "Yo", "", -9)},
       {phrase("n1", "Hi", "h", 0), phrase("n2", "Hi", "", 1)},
       {phrase("p_1", "Hi", "hi", -2), phrase("p_2", "Yo", "", -9), phrase("n1", "Hi", "h", -1),
        phrase("n2", "Hi", "", 0)},
       {2, 0}},
      {"the first match in id order: a same text before the same id",
       {phrase("a", "X", "", 0), phrase("c:k", "Y", "k", 1), phrase("b", "X", "", 2)},
       {phrase("c:k", "X", "", 0)},
       {phrase("a", "X", "", 0), phrase("c:k", "Y", "k", 1), phrase("b", "X", "", 2)},
       {0, 1}},
      {"the first match in id order: the same id before a same text",
       {phrase("b", "X", "", 0), phrase("a", "Y", "k", 1)},
       {phrase("a", "X", "", 0, true)},
       {phrase("b", "X", "", 0), phrase("a", "X", "", 1, true)},
       {0, 1}},
      {"two equal lines: one new, then that one replaced",
       {phrase("p_1", "Z", "", 4)},
       {phrase("n1", "Same", "s", 0), phrase("n2", "Same", "s", 1, true)},
       {phrase("p_1", "Z", "", 4), phrase("n1", "Same", "s", 5, true)},
       {1, 1}},
      {"a phrase changed by the merge is matched by its new text",
       {phrase("c:a", "old", "a", 0)},
       {phrase("c:a", "new", "a", 0), phrase("n1", "new", "a", 1, true)},
       {phrase("c:a", "new", "a", 0, true)},
       {0, 2}},
      {"the largest place taken: what is added shares it",
       {phrase("m", "M", "", kMaxOrder)},
       {phrase("n1", "A", "", 0), phrase("n2", "B", "", 1)},
       {phrase("m", "M", "", kMaxOrder), phrase("n1", "A", "", kMaxOrder), phrase("n2", "B", "", kMaxOrder)},
       {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhraseTable current = table_of(c.current);
    // The merge changes the table in place and returns the counts, so it has to run before the
    // table is compared.
    EXPECT_EQ(merge_imported_phrases(current, table_of(c.imported)), c.counts);
    EXPECT_EQ(current, table_of(c.merged));
  }
}

// Ids, places and last uses are left out of an export; the places show only in the order of the
// lines. "a" and "b" share place 3, so "a" comes first by id.
TEST(ExportedPhrases, HeaderThenTextShortcutPinnedInListOrder) {
  const PhraseTable table = table_of({phrase("b", "two\tcols\\ and\nlines", "ab", 3, true, 77),
                                      phrase("a", "first", "", 3), phrase("z", "顶", "d1", -1, false, 5)});
  // The first line is spelled out here and not taken from the constant, so a change to the
  // exported format makes this test fail.
  EXPECT_EQ(phrases_export_text(table), "# TavnType phrases v2\ttext\tshortcut\tpinned\n"
                                        "顶\td1\t0\n"
                                        "first\t\t0\n"
                                        "two\\tcols\\\\ and\\nlines\tab\t1\n");
  EXPECT_EQ(phrases_export_text({}), kExportHeader);
}

// Sets up two paths in one temporary folder, the phrase list and the file chosen for import or
// export. The id source and log belong to the fixture, so repeated imports in a test continue the
// same ids.
class PhraseTransferFile : public testdata::TempDirTest {
 protected:
  fs::path phrases() const { return dir_ / "phrases.tsv"; }
  fs::path chosen() const { return dir_ / "chosen.tsv"; }
  std::expected<PhraseImportCounts, PhraseFileError> import_chosen() {
    return import_phrases_file(phrases(), chosen(), ids_.source(), log_);
  }
  std::expected<std::size_t, PhraseFileError> export_chosen() { return export_phrases_file(phrases(), chosen(), log_); }

  CountingIds ids_;
  RecordingLog log_;
};

// An exported line has no id, so the import finds each phrase again by its text and shortcut. That
// is how ids, places and last uses survive although the file does not hold them.
TEST_F(PhraseTransferFile, ExportThenImportReplacesEveryLineAndKeepsIdsPlacesAndUses) {
  const std::string list = kStoreHeader +
                           "p_aaaaaaaaaaaa\tHello\\nthere\thi\t-1\t0\t1700000000123\n"
                           "c:k\tK text\tk\t0\t1\t0\n"
                           "p_bbbbbbbbbbbb\tno shortcut\t\t4\t0\t42\n";
  write_file(phrases(), list);
  const auto exported = export_chosen();
  ASSERT_TRUE(exported) << exported.error().text;
  EXPECT_EQ(*exported, 3u);
  EXPECT_EQ(read_file(chosen()), kExportHeader + "Hello\\nthere\thi\t0\nK text\tk\t1\nno shortcut\t\t0\n");
  EXPECT_EQ(read_file(phrases()), list) << "an export leaves the list as it is";

  // Pinned is taken from the file: flip two flags there.
  write_file(chosen(), kExportHeader + "Hello\\nthere\thi\t1\nK text\tk\t0\nno shortcut\t\t0\n");
  const auto imported = import_chosen();
  ASSERT_TRUE(imported) << imported.error().text;
  // None added, three replaced, none malformed. The unchanged third line counts as replaced too.
  EXPECT_EQ(*imported, (PhraseImportCounts{0, 3, 0}));
  EXPECT_EQ(read_file(phrases()), kStoreHeader +
                                      "p_aaaaaaaaaaaa\tHello\\nthere\thi\t-1\t1\t1700000000123\n"
                                      "c:k\tK text\tk\t0\t0\t0\n"
                                      "p_bbbbbbbbbbbb\tno shortcut\t\t4\t0\t42\n");
}

// "New" is the first line and gets n1 and place 3, one after the 2 of "p_1". "Old" matches "p_1"
// and just pins it, keeping last use 9. The line that starts with a TAB has an empty text and is
// the one malformed line.
TEST_F(PhraseTransferFile, ImportAddsAfterTheListAndCountsMalformedLines) {
  write_file(phrases(), kStoreHeader + "p_1\tOld\told\t2\t0\t9\n");
  write_file(chosen(), "# TavnType phrases v2\nNew\tNEW\nOld\told\t1\n\tbad\n");
  const auto imported = import_chosen();
  ASSERT_TRUE(imported) << imported.error().text;
  EXPECT_EQ(*imported, (PhraseImportCounts{1, 1, 1}));
  EXPECT_EQ(read_file(phrases()), kStoreHeader + "p_1\tOld\told\t2\t1\t9\nn1\tNew\tnew\t3\t0\t0\n");
}

// An import without any phrase is a success and still writes the list.
TEST_F(PhraseTransferFile, OnlyCommentsStillWritesTheList) {
  write_file(chosen(), "# nothing here\n\n# v2\n");
  const auto imported = import_chosen();
  ASSERT_TRUE(imported) << imported.error().text;
  EXPECT_EQ(*imported, (PhraseImportCounts{0, 0, 0}));
  EXPECT_EQ(read_file(phrases()), kStoreHeader) << "created when missing";
  // An older form is written in the current one.
  write_file(phrases(), "hi\tHello\n");
  // The chosen file still has comments alone, so the new content of the list comes entirely from
  // migrating its older row.
  ASSERT_TRUE(import_chosen());
  EXPECT_EQ(read_file(phrases()), kStoreHeader + "c:hi\tHello\thi\t0\t0\t0\n");
}

// All the chosen file is checked before the list is touched: "ok" in the first case is a good
// line, but the bad byte after it stops the import.
TEST_F(PhraseTransferFile, AChosenFileThatCannotBeReadChangesNothing) {
  const std::string list = kStoreHeader + "a\tA\t\t0\t0\t0\n";
  write_file(phrases(), list);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string text;
  };
  // The index in the message counts bytes from the start of the file. "# v2" and "ok" with their
  // line breaks take 8 bytes and "G" is at 8, so the bad byte is at 9. In the second case the file
  // ends after two bytes of a three-byte character that begins at 3.
  const std::vector<Case> cases = {
      {"not UTF-8", [&] { write_file(chosen(), "# v2\nok\nG\xFFood\n"); },
       "invalid utf-8 sequence of 1 bytes from index 9"},
      {"cut inside a character", [&] { write_file(chosen(), "ab\t\xE5\xAD"); }, "incomplete utf-8 byte sequence from index 3"},
      {"missing", [&] { fs::remove(chosen()); }, "No such file or directory (os error 2)"},
      {"a folder", [&] { fs::create_directory(chosen()); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, which may be a file or nothing at all; a path that does
    // not exist is no error here.
    fs::remove_all(chosen());
    c.make();
    const auto imported = import_chosen();
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), (PhraseFileError{PhraseFileStep::ReadChosen, c.text}));
    EXPECT_EQ(read_file(phrases()), list);
  }
}

// The same unreadable list is reported under different steps: an import fails at WritePhrases,
// since reading the list is part of changing it, and an export fails at ReadPhrases.
TEST_F(PhraseTransferFile, AListThatCannotBeReadKeepsItsBytes) {
  const std::string not_utf8 = kStoreHeader + "a\tA\xFF\t\t0\t0\t0\n";
  write_file(phrases(), not_utf8);
  write_file(chosen(), "# v2\nNew\n");
  const auto imported = import_chosen();
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error(), (PhraseFileError{PhraseFileStep::WritePhrases, "写短语库失败：短语库文件不是 UTF-8，未改动"}));
  EXPECT_EQ(read_file(phrases()), not_utf8);

  // Nor is an earlier export replaced by an empty list.
  const std::string earlier = kExportHeader + "kept\t\t0\n";
  write_file(chosen(), earlier);
  const auto exported = export_chosen();
  ASSERT_FALSE(exported);
  // Three bytes of the row, "a", the TAB and "A", stand between the first line and the bad byte.
  const std::string fault = "invalid utf-8 sequence of 1 bytes from index " + std::to_string(kStoreHeader.size() + 3);
  EXPECT_EQ(exported.error(), (PhraseFileError{PhraseFileStep::ReadPhrases, fault}));
  EXPECT_EQ(read_file(chosen()), earlier);
}

// The old file has mode 0600 and the result must have 0644, so the permissions are not carried
// over from the file that is replaced.
TEST_F(PhraseTransferFile, ExportReplacesTheChosenFileWholeAs0644) {
  // The mask belongs to the whole process. It is fixed here so that the expected mode does not
  // depend on who runs the test, and put back straight after the export, before the result is
  // checked.
  const mode_t previous_mask = ::umask(022);
  write_file(phrases(), kStoreHeader + "a\tA\t\t0\t0\t0\n");
  write_file(chosen(), "old bytes");
  ASSERT_EQ(::chmod(chosen().c_str(), 0600), 0);
  // A second name of the old file: a new file renamed into place leaves it with the old bytes.
  fs::create_hard_link(chosen(), dir_ / "second-name");
  const auto exported = export_chosen();
  ::umask(previous_mask);
  ASSERT_TRUE(exported) << exported.error().text;
  EXPECT_EQ(read_file(chosen()), kExportHeader + "A\t\t0\n");
  EXPECT_EQ(read_file(dir_ / "second-name"), "old bytes");
  struct stat info {};
  ASSERT_EQ(::stat(chosen().c_str(), &info), 0);
  // The mask 07777 removes the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  // Nothing else is left in the folder: no temporary, no lock.
  EXPECT_EQ(entries(), (std::vector<std::string>{"chosen.tsv", "phrases.tsv", "second-name"}));
}

// The list is reached by its own path, by a path with an extra "." and through a symbolic link.
// Comparing the paths as strings would catch just the first. The refusal must come before anything
// is written, as an export would replace ids, places and last uses.
TEST_F(PhraseTransferFile, ExportOntoTheListItselfIsRefused) {
  const std::string list = kStoreHeader + "a\tA\tab\t0\t0\t0\n";
  write_file(phrases(), list);
  fs::create_symlink(phrases(), dir_ / "link.tsv");
  for (const fs::path& target : {phrases(), dir_ / "." / "phrases.tsv", dir_ / "link.tsv"}) {
    SCOPED_TRACE(target.string());
    const auto exported = export_phrases_file(phrases(), target, log_);
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error(), (PhraseFileError{PhraseFileStep::WriteChosen, std::string(kExportOverPhrasesList)}));
    EXPECT_EQ(read_file(phrases()), list);
  }
}

// A missing list counts as empty and not as a failure: the export succeeds with 0 phrases and
// writes the first line alone.
TEST_F(PhraseTransferFile, ExportWithoutAListAndIntoAMissingFolder) {
  const auto empty = export_chosen();
  ASSERT_TRUE(empty) << empty.error().text;
  EXPECT_EQ(*empty, 0u);
  EXPECT_EQ(read_file(chosen()), kExportHeader);
  EXPECT_FALSE(fs::exists(phrases())) << "an export makes no list";

  const auto nowhere = export_phrases_file(phrases(), dir_ / "missing" / "out.tsv", log_);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), (PhraseFileError{PhraseFileStep::WriteChosen, "No such file or directory (os error 2)"}));
  EXPECT_FALSE(fs::exists(dir_ / "missing")) << "no folder is made outside the chosen file";
}

// Waits until the other process sends a byte. Returns false when the pipe is closed at the other
// end without one, or when the read fails.
bool read_byte(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// The service appends a phrase while the settings program imports: the import waits for the
// service's lock and merges into the list with that phrase in it.
TEST_F(PhraseTransferFile, APhraseAnotherProcessWritesDuringTheImportStays) {
  write_file(phrases(), kStoreHeader + "a\tA\t\t0\t0\t0\n");
  write_file(chosen(), "# v2\nImported\tim\n");
  const std::string appended = "svc\tFrom the service\tfs\t1\t0\t5\n";
  // One pipe for each direction: the child reports that it holds the lock, and the parent then
  // tells it to go on.
  int to_child[2];
  int to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  // After the fork both processes hold both ends of each pipe, and each closes those it does not
  // use. If the parent kept its own writing end of to_parent, it would never see the end of the
  // pipe when the child stops early, and would wait forever.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_child[1]);
    ::close(to_parent[0]);
    // Taken after the fork, so the lock belongs to the child alone and the parent has to compete
    // for it.
    Result<FileTransactionLock> lock = take_file_transaction_lock(phrases(), false);
    // The child leaves through _exit, so it does not run the test's clean-up or flush output
    // copied from the parent. Each failure has its own code, which the status check in the parent
    // shows.
    if (!lock) ::_exit(2);
    if (::write(to_parent[1], "L", 1) != 1) ::_exit(3);
    if (!read_byte(to_child[0])) ::_exit(4);
    // The parent's import is under way by now, waiting for this lock.
    ::usleep(200 * 1000);
    // Opened without O_CREAT, so a missing list is a failure. The row is appended in place, as a
    // change the import could not have seen before it got the lock.
    const int fd = ::open(phrases().c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) ::_exit(5);
    const bool whole = ::write(fd, appended.data(), appended.size()) == static_cast<ssize_t>(appended.size());
    ::close(fd);
    ::_exit(whole ? 0 : 6);  // the lock goes with the process
  }
  ::close(to_child[0]);
  ::close(to_parent[1]);
  // The import must not start before the child has the lock, or it could finish first and the test
  // would show nothing.
  ASSERT_TRUE(read_byte(to_parent[0]));
  ASSERT_EQ(::write(to_child[1], "g", 1), 1);
  // Blocks until the child exits and its lock is released.
  const auto imported = import_chosen();
  int status = 0;
  // The child is collected and its status checked before the import's result, so a fault in the
  // child is reported as such and not as a wrong merge.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(to_child[1]);
  ::close(to_parent[0]);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(imported) << imported.error().text;
  EXPECT_EQ(*imported, (PhraseImportCounts{1, 0, 0}));
  // The imported phrase gets place 2, one after the 1 of the appended row. An import working from
  // the list as it was before the lock would lose the "svc" row and give place 1.
  EXPECT_EQ(read_file(phrases()), kStoreHeader + "a\tA\t\t0\t0\t0\n" + appended + "n1\tImported\tim\t2\t0\t0\n");
}

}  // namespace
}  // namespace tavn
