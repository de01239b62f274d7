// SPDX-License-Identifier: Apache-2.0
#include "window/forwarded_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

// 40 bytes covering both ends of 33..126.
const std::string kLongestPhrase = "!~" + std::string(36, 'a') + "09";

// One record and its verdict. Without a length the record announces the real size of its bytes; a
// length of its own lets cbData disagree with the text.
struct RecordCase {
  std::string name;
  std::uintptr_t tag;
  std::optional<std::string> bytes;  // none: a null data pointer
  std::optional<std::uint32_t> length;  // cbData when it differs from the bytes' length
  bool accepted;
};

TEST(ForwardedTarget, AcceptsOnlyTaggedEditPhraseRecords) {
  // The prefix takes 12 bytes, so the longest accepted record is 12 + 40 = 52 and the one
  // announcing 53 is refused. In the last row cbData 12 leaves the prefix alone although abc
  // follows. The explicit 17 in the NUL row, 12 + 5, keeps the bytes after the NUL, which a plain
  // literal would lose.
  const std::vector<RecordCase> cases = {
      {"40 bytes of 33..126", kPhraseHandOver, "edit-phrase:" + kLongestPhrase, std::nullopt, true},
      {"one byte", kPhraseHandOver, "edit-phrase:x", std::nullopt, true},
      {"wrong tag", kPhraseHandOver + 1, "edit-phrase:abc", std::nullopt, false},
      {"null data", kPhraseHandOver, std::nullopt, 15, false},
      {"cbData 53", kPhraseHandOver, "edit-phrase:" + kLongestPhrase + "z", std::nullopt, false},
      {"invalid UTF-8", kPhraseHandOver, "edit-phrase:ab\xC3", std::nullopt, false},
      {"prefix alone", kPhraseHandOver, "edit-phrase:", std::nullopt, false},
      {"41 bytes after the prefix", kPhraseHandOver, "edit-phrase:" + kLongestPhrase + "z", std::nullopt, false},
      {"a space inside", kPhraseHandOver, "edit-phrase:ab cd", std::nullopt, false},
      {"a control byte", kPhraseHandOver, "edit-phrase:ab\tcd", std::nullopt, false},
      {"DEL", kPhraseHandOver, "edit-phrase:ab\x7F", std::nullopt, false},
      {"a NUL inside", kPhraseHandOver, std::string("edit-phrase:ab\0cd", 17), std::nullopt, false},
      {"UTF-8 letters", kPhraseHandOver, "edit-phrase:短语", std::nullopt, false},
      {"another target", kPhraseHandOver, "about", std::nullopt, false},
      {"prefix in another case", kPhraseHandOver, "Edit-phrase:abc", std::nullopt, false},
      {"cbData cuts the text short", kPhraseHandOver, "edit-phrase:abc", 12, false},
  };
  for (const RecordCase& c : cases) {
    // The row's own length wins, then the size of the bytes, then 0. The null data row announces
    // 15 bytes, so the missing pointer, not a zero length, must be what refuses it. The pointer
    // borrows from the case, which outlives the record.
    const CopyDataStruct record{c.tag, c.length.value_or(c.bytes ? static_cast<std::uint32_t>(c.bytes->size()) : 0),
                                c.bytes ? c.bytes->data() : nullptr};
    const std::optional<std::string> accepted = accept_forwarded_target(&record);
    if (c.accepted) {
      EXPECT_EQ(accepted, c.bytes) << c.name << ": the whole text, prefix included";
    } else {
      EXPECT_EQ(accepted, std::nullopt) << c.name;
    }
  }
}

// A null record pointer is an allowed argument and gives no target.
TEST(ForwardedTarget, NoRecordIsRefused) { EXPECT_EQ(accept_forwarded_target(nullptr), std::nullopt); }

// 15 bytes are the 12 of the prefix and abc. The buffer goes on with def and has its terminator
// only after that, so reading up to the NUL would return too much.
TEST(ForwardedTarget, TheLengthComesFromCbDataNotATerminator) {
  const std::string buffer = "edit-phrase:abcdef";
  const CopyDataStruct record{kPhraseHandOver, 15, buffer.data()};
  EXPECT_EQ(accept_forwarded_target(&record), "edit-phrase:abc");
}

// Checks the text rule without a record around it: 40 bytes pass and 41 do not, one byte is
// enough, and the space (32) lies just below the lowest accepted byte, 33. The name without its
// colon is no target.
TEST(ForwardedTarget, EditPhraseTargetBounds) {
  EXPECT_TRUE(is_edit_phrase_target("edit-phrase:" + kLongestPhrase));
  EXPECT_FALSE(is_edit_phrase_target("edit-phrase:" + kLongestPhrase + "!"));
  EXPECT_TRUE(is_edit_phrase_target("edit-phrase:!"));
  EXPECT_FALSE(is_edit_phrase_target("edit-phrase: "));
  EXPECT_FALSE(is_edit_phrase_target("edit-phrase"));
  // The record's limit and the phrase's limit have to move together: 12 + 40 = 52.
  EXPECT_EQ(kForwardedTargetLimit, kEditPhrasePrefix.size() + 40);
}

}  // namespace
}  // namespace tavn::settings_window
