// SPDX-License-Identifier: Apache-2.0
#include "ui/profile_identity.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/hresult_error_text.h"

namespace tavn {
namespace {

InputProfile tip_profile(std::uint16_t langid, std::string_view guid) {
  return InputProfile{kProfileTypeInputProcessor, langid, std::string(kTavnTipClsid), std::string(guid)};
}

TEST(ProfileIdentity, TheThreeRegisteredProfilesAreOwnAndNoOtherRecordIs) {
  constexpr std::string_view kOtherGuid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930199}";
  struct Case {
    const char* what;
    InputProfile profile;
    bool own;
  };
  InputProfile keyboard_layout = tip_profile(kTavnTipChineseLangid, kTavnTipChineseProfileGuid);
  keyboard_layout.type = kProfileTypeKeyboardLayout;
  InputProfile other_clsid = tip_profile(kTavnTipChineseLangid, kTavnTipChineseProfileGuid);
  other_clsid.clsid = std::string(kOtherGuid);
  InputProfile lower_case = tip_profile(kTavnTipChineseLangid, "{8e2a6f31-4c7b-4e0a-9b1d-2f5c7a930106}");
  lower_case.clsid = "{8e2a6f31-4c7b-4e0a-9b1d-2f5c7a930001}";
  const Case cases[] = {
      {"zh", tip_profile(0x0804, kTavnTipChineseProfileGuid), true},
      {"traditional Mongolian", tip_profile(0x0850, kTavnTipTraditionalMongolianProfileGuid), true},
      {"Cyrillic Mongolian", tip_profile(0x0450, kTavnTipCyrillicMongolianProfileGuid), true},
      {"the same GUIDs in lower case", lower_case, true},
      {"right CLSID and GUID, English", tip_profile(0x0409, kTavnTipChineseProfileGuid), false},
      {"zh language, a Mongolian profile", tip_profile(0x0804, kTavnTipCyrillicMongolianProfileGuid), false},
      {"traditional Mongolian language, the zh profile", tip_profile(0x0850, kTavnTipChineseProfileGuid), false},
      {"another profile GUID", tip_profile(0x0804, kOtherGuid), false},
      {"another CLSID", other_clsid, false},
      {"a keyboard layout", keyboard_layout, false},
      {"nothing", InputProfile{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_own_input_profile(c.profile), c.own) << c.what;
  // The profile a program starts with is the input method's own.
  EXPECT_TRUE(is_own_input_profile(own_input_profile()));
}

TEST(HresultErrorText, ZeroIsNoErrorAndAnyOtherCodeIsEightUpperCaseDigits) {
  EXPECT_EQ(hresult_error_text("ChangeCurrentLanguage", kSOk), std::nullopt);
  EXPECT_EQ(hresult_error_text("GetActiveProfile", kSFalse), "GetActiveProfile: HRESULT=0x00000001");
  EXPECT_EQ(hresult_error_text("ChangeCurrentLanguage", kEFail), "ChangeCurrentLanguage: HRESULT=0x80004005");
  EXPECT_EQ(hresult_error_text("ActivateProfile", static_cast<HResult>(0x8000FFFFU)),
            "ActivateProfile: HRESULT=0x8000FFFF");
}

}  // namespace
}  // namespace tavn
