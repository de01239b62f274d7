// SPDX-License-Identifier: Apache-2.0
// The Chinese character set that reading registration and imported words check, against its
// published list of ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn {
namespace {

// Reads a text list of hexadecimal code points and ranges into a table of flags, then compares
// is_chinese_character with that table for every code point below 0x30000, so a missing character
// and an extra one both fail. The number of entries and the number of flagged code points are
// checked as well, which guards the list itself against an accidental edit. Entries are separated
// by spaces, and a range includes both its ends.
constexpr const char* kRanges =
    "3007 3447 344A 356E 360E 364D 3658 3666 36C3 36DA 36F9 37C3 3807 3813 3918 3944 39D0-39D1 39DF 3AF0 3B0A 3B0E "
    "3B1A 3B4E 3B55 3BBE 3C00 3CC7 3CD8 3CDA 3D14 3D50 3DB2 3E06 3E0C 3E84 3EEC 3F4F 3FE0 4056 40AE 40C5 40CE 415F "
    "4339 4383 4396 43DD 43E1 43F2 4403 44D6 44DB 44E8 44EB-44EC 45D6 45DB 45EA 45F4 4723 4759 48BA 48BC 48D8 497D "
    "4983 4C9F-4CA0 4CA2 4D13-4D19 4DAE 4E00-9FFF 20164 20676 20CD0 2139A 21413 235CB 23C97-23C98 23E23 249DB 24A7D "
    "24AC9 25532 25562 255A8 25ED7 26221 2648D 26676 2677C 26B5C 26C21 27FF9 28408 28678 28695 287E0 28B49 28C47 "
    "28C4F 28C51 28C54 28E99 29F7E 29F83 29F8C 2A7DD 2A8FB 2A917 2AA30 2AA36 2AA58 2AFA2 2B127-2B128 2B137-2B138 "
    "2B1ED 2B300 2B363 2B36F 2B372 2B37D 2B404 2B410 2B413 2B461 2B4E7 2B4EF 2B4F6 2B4F9 2B50D-2B50E 2B536 "
    "2B5AE-2B5AF 2B5B3 2B5E7 2B5F4 2B61C-2B61D 2B626-2B628 2B62A 2B62C 2B695-2B696 2B6AD 2B6ED 2B7A9 2B7C5 2B7E6 "
    "2B7F9 2B7FC 2B806 2B80A 2B81C 2B8B8 2BAC7 2BB5F 2BB62 2BB7C 2BB83 2BC1B 2BD77 2BD87 2BDF7 2BE29 2C029-2C02A "
    "2C0A9 2C0CA 2C1D5 2C1D9 2C1F9 2C27C 2C288 2C2A4 2C317 2C35B 2C361 2C364 2C488 2C494 2C497 2C542 2C613 2C618 "
    "2C621 2C629 2C62B-2C62D 2C62F 2C642 2C64A-2C64B 2C72C 2C72F 2C79F 2C7C1 2C7FD 2C8D9 2C8DE 2C8E1 2C8F3 2C907 "
    "2C90A 2C91D 2CA02 2CA0E 2CA7D 2CAA9 2CB29 2CB2D-2CB2E 2CB31 2CB38-2CB39 2CB3B 2CB3F 2CB41 2CB4A 2CB4E "
    "2CB5A-2CB5B 2CB64 2CB69 2CB6C 2CB6F 2CB73 2CB76 2CB78 2CB7C 2CBB1 2CBBF-2CBC0 2CBCE 2CC56 2CC5F 2CCF5-2CCF6 "
    "2CCFD 2CCFF 2CD02-2CD03 2CD0A 2CD8B 2CD8D 2CD8F-2CD90 2CD9F-2CDA0 2CDA8 2CDAD-2CDAE 2CDD5 2CE18 2CE1A 2CE23 "
    "2CE26 2CE2A 2CE7C 2CE88 2CE93";

TEST(ChineseCharacterSet, HoldsExactlyTheListedRanges) {
  // The fill loop indexes this table directly, so an entry of kRanges has to stay below 0x30000.
  std::vector<bool> listed(0x30000, false);
  std::istringstream words(kRanges);
  std::string word;
  std::size_t ranges = 0;
  while (words >> word) {
    const std::size_t dash = word.find('-');
    // Without a dash, substr(0, npos) takes the whole word, so "3007" gives first = last = 0x3007;
    // "39D0-39D1" splits at position 4 into 0x39D0 and 0x39D1.
    const std::uint32_t first = std::stoul(word.substr(0, dash), nullptr, 16);
    const std::uint32_t last = dash == std::string::npos ? first : std::stoul(word.substr(dash + 1), nullptr, 16);
    for (std::uint32_t c = first; c <= last; ++c) listed[c] = true;
    ++ranges;
  }
  EXPECT_EQ(ranges, 244u);
  std::size_t count = 0;
  for (std::uint32_t c = 0; c < listed.size(); ++c) {
    EXPECT_EQ(is_chinese_character(c), static_cast<bool>(listed[c])) << std::hex << c;
    // Counts flags, not range lengths, so a code point listed twice would count once.
    count += listed[c] ? 1 : 0;
  }
  EXPECT_EQ(count, 21266u);
  // The loop ends at 0x2FFFF, so the last Unicode code point is probed on its own.
  EXPECT_FALSE(is_chinese_character(0x10FFFF));
}

}  // namespace
}  // namespace tavn
