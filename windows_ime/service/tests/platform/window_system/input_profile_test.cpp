#include "platform/window_system/input_profile.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

const InputProfile kUsKeyboard{kProfileTypeKeyboardLayout, 0x0409, std::string(kGuidNull), std::string(kGuidNull)};

// Every test starts and ends as a program starts: this input method's profile active.
class InputProfiles : public ::testing::Test {
 protected:
  void SetUp() override { set_active_profile(own_input_profile()); }
  void TearDown() override { set_active_profile(own_input_profile()); }
};

TEST_F(InputProfiles, ThisInputMethodsProfileIsActiveAtFirst) {
  const ActiveProfile active = get_active_profile();
  ASSERT_TRUE(active);
  ASSERT_TRUE(active->has_value());
  EXPECT_EQ(**active, (InputProfile{1, 0x0804, "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}",
                                    "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930106}"}));
  EXPECT_EQ(hresult_of(active), kSOk);
}

TEST_F(InputProfiles, NoActiveProfileAnswersSFalse) {
  set_active_profile(std::nullopt);
  const ActiveProfile active = get_active_profile();
  ASSERT_TRUE(active);
  EXPECT_FALSE(active->has_value());
  EXPECT_EQ(hresult_of(active), kSFalse);
}

TEST_F(InputProfiles, AScriptedFailureHitsTheNextCallOfItsKindOnce) {
  ASSERT_TRUE(script_profile_failure(ProfileCall::GetActiveProfile, kEFail));
  const ActiveProfile failed = get_active_profile();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), kEFail);
  EXPECT_EQ(hresult_of(failed), kEFail);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});

  ASSERT_TRUE(script_profile_failure(ProfileCall::ChangeCurrentLanguage, kEFail));
  EXPECT_EQ(activate_profile(kUsKeyboard), kSOk) << "another kind of call is not hit";
  EXPECT_EQ(change_current_language(0x0804), kEFail);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard}) << "a failed call changes nothing";

  ASSERT_TRUE(script_profile_failure(ProfileCall::ActivateProfile, kEInvalidArg));
  EXPECT_EQ(activate_profile(own_input_profile()), kEInvalidArg);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(activate_profile(own_input_profile()), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
}

TEST_F(InputProfiles, OnlyFailuresCanBeScripted) {
  EXPECT_FALSE(script_profile_failure(ProfileCall::GetActiveProfile, kSFalse));
  EXPECT_FALSE(script_profile_failure(ProfileCall::GetActiveProfile, kSOk));
  EXPECT_EQ(hresult_of(get_active_profile()), kSOk);
}

TEST_F(InputProfiles, ChangingTheLanguageActivatesItsKeyboardLayout) {
  EXPECT_EQ(change_current_language(0x0409), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(change_current_language(0), kEInvalidArg);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
}

TEST_F(InputProfiles, AnIllFormedProfileIsRefusedAndChangesNothing) {
  set_active_profile(kUsKeyboard);
  auto with = [](auto change) {
    InputProfile profile = own_input_profile();
    change(profile);
    return profile;
  };
  const InputProfile refused[] = {
      with([](InputProfile& p) { p.clsid = "{8e2a6f31-4c7b-4e0a-9b1d-2f5c7a930001}"; }),  // lower case
      with([](InputProfile& p) { p.clsid = "8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001"; }),    // no braces
      with([](InputProfile& p) { p.profile_guid = "{8E2A6F31-4C7B-4E0A-9B1D2F5C7A930106}"; }),
      with([](InputProfile& p) { p.profile_guid = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A93010G}"; }),
      with([](InputProfile& p) { p.clsid = std::string(kGuidNull); }),  // an input processor needs its class
      with([](InputProfile& p) { p.type = 3; }),
      with([](InputProfile& p) { p.langid = 0; }),
  };
  for (const InputProfile& profile : refused) {
    EXPECT_EQ(activate_profile(profile), kEInvalidArg) << profile.clsid << " " << profile.profile_guid;
  }
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(activate_profile(own_input_profile()), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
}

}  // namespace
}  // namespace tavn
