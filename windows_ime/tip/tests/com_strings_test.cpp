// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tip/com/bstr.h"
#include "tip/com/guid.h"

namespace tavn::com {
namespace {

// Checks the text form and the making of GUIDs, and BSTR strings, which carry their own length.
// One fixed GUID is written as text, read back and put into a buffer. The BSTR cases free what
// they allocate and take lengths from the string itself, not from the first NUL.
constexpr GUID kTextService{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x00, 0x01}};

TEST(ComGuid, TheRegistryFormIsUpperCaseWithBracesAndReadsBackInEitherCase) {
  EXPECT_EQ(guid_utf8(kTextService), "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}");
  EXPECT_EQ(guid_text(kTextService), u"{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}");
  EXPECT_EQ(parse_guid("{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}"), kTextService);
  EXPECT_EQ(parse_guid("{8e2a6f31-4c7b-4e0a-9b1d-2f5c7a930001}"), kTextService);
  // The first four: no braces, a digit short, a letter that is no hex digit, a wrong separator.
  for (const char* bad : {"8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001", "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A93000}",
                          "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A93000G}", "{8E2A6F31+4C7B-4E0A-9B1D-2F5C7A930001}", ""}) {
    EXPECT_EQ(parse_guid(bad), std::nullopt) << bad;
  }
}

TEST(ComGuid, StringFromGuid2WritesThirtyNineUnitsOrNothing) {
  char16_t buffer[39];
  // The text is 38 units and its NUL needs one more, so 38 is too small by one.
  EXPECT_EQ(StringFromGUID2(kTextService, buffer, 38), 0);
  EXPECT_EQ(StringFromGUID2(kTextService, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}");
}

TEST(ComGuid, CreatedGuidsAreRandomVersionFourAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    GUID guid;
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    // The top four bits of Data3 are the version, the top two of Data4[0] the variant: 0x4E0A
    // would give 4, and 0x9B binary 10, which is 2.
    EXPECT_EQ(guid.Data3 >> 12, 4);
    EXPECT_EQ(guid.Data4[0] >> 6, 2);
    seen.insert(guid_utf8(guid));
  }
  EXPECT_EQ(seen.size(), 64U);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(ComBstr, StringsKeepTheirLengthTheirNulsAndATerminatingNul) {
  BSTR text = SysAllocString(u"Tavn Type 正在输入");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 14U);
  EXPECT_EQ(std::u16string(text), u"Tavn Type 正在输入");
  SysFreeString(text);

  const char16_t with_nul[] = {u'a', u'\0', u'b'};
  BSTR inner = SysAllocStringLen(with_nul, 3);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(SysStringLen(inner), 3U);
  EXPECT_EQ(std::u16string(inner, 3), std::u16string(with_nul, 3));
  EXPECT_EQ(inner[3], u'\0');
  SysFreeString(inner);

  BSTR zeros = SysAllocStringLen(nullptr, 2);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(zeros[0], u'\0');
  EXPECT_EQ(SysStringLen(zeros), 2U);
  SysFreeString(zeros);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0U);
  SysFreeString(nullptr);
  // The length must be refused before any copying, as the source holds one character.
  EXPECT_EQ(SysAllocStringLen(u"x", 0x7FFFFFFFU), nullptr);  // beyond the 32-bit byte count
}

}  // namespace
}  // namespace tavn::com
