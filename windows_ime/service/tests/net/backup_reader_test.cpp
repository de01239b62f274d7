// SPDX-License-Identifier: Apache-2.0
// A backup archive read into a restore plan: the parts taken, and the rules of a phrase element.
#include "net/backup_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Packs a JSON text with gzip_archive and reads it back with read_backup_archive, so that a test
// can set a RestorePlan against the JSON it came from. A step that fails is recorded with EXPECT,
// and the helper then returns a default plan, so the calling test goes on to its own comparisons.
// The first test looks at the top-level parts, the second puts one phrase element at a time behind
// a fixed beginning.
RestorePlan plan_of(std::string_view document) {
  auto archive = gzip_archive(document);
  EXPECT_TRUE(archive.has_value());
  auto plan = read_backup_archive(archive.value_or(""));
  EXPECT_TRUE(plan.has_value()) << (plan ? "" : plan.error());
  return plan.value_or(RestorePlan{});
}

TEST(BackupReader, EveryPartIsTakenAsWritten) {
  const RestorePlan plan = plan_of(
      R"({"v":1,"lang":"mvf","createdAt":"2025-02-01T08:05:09Z","userModel":"{\"v\":1}","settings":{"theme":"dark"},"phrases":[{"id":"a","text":"t"}]})");
  EXPECT_EQ(plan.language, "mvf");
  EXPECT_EQ(plan.created_at, "2025-02-01T08:05:09Z");
  // userModel is a string that itself holds JSON; the snapshot is that text with its escapes
  // undone, not a parsed value.
  EXPECT_EQ(plan.lexicon_snapshot, R"({"v":1})");
  ASSERT_TRUE(plan.settings.is_object());
  ASSERT_EQ(plan.settings.members.size(), 1u);
  EXPECT_EQ(plan.settings.members[0].key, "theme");
  // With no sort_order the phrase takes its index in the array, here 0, and with no code or
  // shortcut its third member stays empty.
  EXPECT_EQ(plan.phrases, (std::vector<BackupPhrase>{{"a", "t", "", 0, false}}));

  // A lang of the wrong type reads as empty and does not fail the archive; absent settings are
  // null, which differs from an empty object.
  const RestorePlan bare = plan_of(R"({"v":1,"lang":7})");
  EXPECT_EQ(bare.language, "");
  EXPECT_EQ(bare.lexicon_snapshot, "");
  EXPECT_TRUE(bare.settings.is_null());
  EXPECT_TRUE(bare.phrases.empty());
}

TEST(BackupReader, PhraseElementsFallBackOrAreSkippedByTheirRules) {
  // An id made from a code is "c:" and the code in lower case, while the shortcut keeps the case
  // as written: AbC gives c:abc and AbC.
  const struct {
    const char* name;
    const char* element;
    // nullopt when the element must be left out of the plan.
    std::optional<BackupPhrase> phrase;
  } cases[] = {
      {"a code without an id", R"({"code":"AbC","text":"x"})", BackupPhrase{"c:abc", "x", "AbC", 3, false}},
      {"an empty id falls back to the code", R"({"id":"","code":"Q","text":"x"})", BackupPhrase{"c:q", "x", "Q", 3, false}},
      {"the shortcut over the code", R"({"code":"ab","shortcut":"cd","text":"x"})", BackupPhrase{"c:ab", "x", "cd", 3, false}},
      {"a code that is no string", R"({"id":"i","code":5,"text":"x"})", BackupPhrase{"i", "x", "", 3, false}},
      {"the text kept untrimmed", R"({"id":"i","text":" x\n"})", BackupPhrase{"i", " x\n", "", 3, false}},
      {"a negative sort order", R"({"id":"i","text":"x","sort_order":-9223372036854775808})",
       BackupPhrase{"i", "x", "", INT64_MIN, false}},
      {"a sort order written 1e3", R"({"id":"i","text":"x","sort_order":1e3})", BackupPhrase{"i", "x", "", 3, false}},
      {"a fractional sort order", R"({"id":"i","text":"x","sort_order":7.5})", BackupPhrase{"i", "x", "", 3, false}},
      {"a sort order above 2^63-1", R"({"id":"i","text":"x","sort_order":9223372036854775808})",
       BackupPhrase{"i", "x", "", 3, false}},
      {"a sort order as text", R"({"id":"i","text":"x","sort_order":"7"})", BackupPhrase{"i", "x", "", 3, false}},
      {"pinned", R"({"id":"i","text":"x","pinned":true,"sort_order":7})", BackupPhrase{"i", "x", "", 7, true}},
      {"not pinned", R"({"id":"i","text":"x","pinned":false})", BackupPhrase{"i", "x", "", 3, false}},
      {"pinned as a number", R"({"id":"i","text":"x","pinned":1})", BackupPhrase{"i", "x", "", 3, false}},
      {"neither id nor code", R"({"text":"x"})", std::nullopt},
      {"a text of spaces only", R"({"id":"i","text":" \u3000 "})", std::nullopt},
      {"no text", R"({"id":"i"})", std::nullopt},
      {"a text that is no string", R"({"id":"i","text":1})", std::nullopt},
      {"no object", R"("x")", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three elements before it, one of them skipped, so that its position is 3.
    const std::string document = std::string(R"({"v":1,"phrases":[{"id":"p0","text":"a"},{"text":"b"},)") +
                                 R"({"id":"p2","text":"c","sort_order":-1},)" + c.element + "]}";
    const RestorePlan plan = plan_of(document);
    // The phrases stay in document order: p2 with its written -1 still comes after p0, whose 0 is
    // its index.
    std::vector<BackupPhrase> expected = {{"p0", "a", "", 0, false}, {"p2", "c", "", -1, false}};
    if (c.phrase) expected.push_back(*c.phrase);
    EXPECT_EQ(plan.phrases, expected);
  }
}

}  // namespace
}  // namespace tavn
