// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/input_profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window_system/com_apartment.h"

namespace tavn {
namespace {

// Runs the input profile calls against the desktop's one active profile, which the free functions
// and the created objects both read and change. A test arms a failure or an outcome with a script
// call, makes the call it should hit, then reads the active profile back to see what changed.
// Failures are armed per kind of call and used up by the first call of that kind, so the order of
// calls within a test matters. kUsKeyboard serves as the other profile, the one that shows a
// switch really took place.
const InputProfile kUsKeyboard{kProfileTypeKeyboardLayout, 0x0409, std::string(kGuidNull), std::string(kGuidNull)};

// Every test starts and ends as a program starts: this input method's profile active.
class InputProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    set_active_profile(own_input_profile());
    // Clears the call counts and a pending scripted failure, so one that a test armed but never
    // used up cannot hit the next test.
    reset_profile_calls();
  }
  void TearDown() override {
    set_active_profile(own_input_profile());
    reset_profile_calls();
  }
};

TEST_F(InputProfiles, ThisInputMethodsProfileIsActiveAtFirst) {
  const ActiveProfile active = get_active_profile();
  // The result has two layers: the outer one is false when the call failed, the inner one is empty
  // when no profile is active. Both are checked before the double dereference.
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
  // S_FALSE is a success code, so the outer layer still holds a value here and only the code tells
  // "none active" from S_OK.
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
  // The failure armed for ChangeCurrentLanguage stays pending through this activation, which
  // succeeds and makes the US keyboard active. The next line then uses it up.
  EXPECT_EQ(activate_profile(kUsKeyboard), kSOk) << "another kind of call is not hit";
  EXPECT_EQ(change_current_language(0x0804), kEFail);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard}) << "a failed call changes nothing";

  ASSERT_TRUE(script_profile_failure(ProfileCall::ActivateProfile, kEInvalidArg));
  // The profile is well formed, so this error comes from the script and not from validation. The
  // same call succeeds two lines further on.
  EXPECT_EQ(activate_profile(own_input_profile()), kEInvalidArg);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(activate_profile(own_input_profile()), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
}

TEST_F(InputProfiles, OnlyFailuresCanBeScripted) {
  EXPECT_FALSE(script_profile_failure(ProfileCall::GetActiveProfile, kSFalse));
  EXPECT_FALSE(script_profile_failure(ProfileCall::GetActiveProfile, kSOk));
  // A refused script leaves nothing pending, so this call answers normally.
  EXPECT_EQ(hresult_of(get_active_profile()), kSOk);
}

TEST_F(InputProfiles, ChangingTheLanguageActivatesItsKeyboardLayout) {
  EXPECT_EQ(change_current_language(0x0409), kSOk);
  // A keyboard layout is told by its language alone: both of its GUIDs are null.
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(change_current_language(0), kEInvalidArg);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
}

TEST_F(InputProfiles, AnIllFormedProfileIsRefusedAndChangesNothing) {
  // Starting from a different profile makes the successful activation at the end a visible change.
  set_active_profile(kUsKeyboard);
  // Spoils one field of a copy of the valid profile, so each refusal can only be due to that
  // field.
  auto with = [](auto change) {
    InputProfile profile = own_input_profile();
    change(profile);
    return profile;
  };
  // The two bad profile GUIDs fail differently: the first lacks its last hyphen and is 37
  // characters long instead of 38, the second has the right length but ends in G, which is no hex
  // digit.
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

TEST_F(InputProfiles, TheObjectsAreMadeInsideAnApartmentOnly) {
  constexpr HResult kNotInitialized = static_cast<HResult>(0x800401F0U);
  // An apartment still open on this thread would let the creations below succeed.
  ASSERT_EQ(com_apartment_depth(), 0);
  EXPECT_EQ(create_input_profile_manager(), std::unexpected(kNotInitialized));
  EXPECT_EQ(create_thread_manager().error(), kNotInitialized);
  EXPECT_EQ(create_input_processor_profiles().error(), kNotInitialized);

  // Accepts any success code, since COM answers S_FALSE when the thread is already initialized.
  ASSERT_GE(co_initialize_apartment(), 0);
  const auto manager = create_input_profile_manager();
  const auto profiles = create_input_processor_profiles();
  EXPECT_TRUE(create_thread_manager());
  ASSERT_TRUE(manager);
  ASSERT_TRUE(profiles);
  const auto cast = query_profile_manager(*profiles);
  // Closed before the cast is asserted, so a failed cast cannot return with the apartment still
  // open.
  co_uninitialize();
  ASSERT_TRUE(cast);

  // The objects answer for the desktop's one active profile.
  EXPECT_EQ(profiles->change_current_language(0x0409), kSOk);
  EXPECT_EQ(manager->get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(cast->activate_profile(own_input_profile()), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
}

TEST_F(InputProfiles, EachObjectsCreationCanBeScriptedToFailOnce) {
  ASSERT_GE(co_initialize_apartment(), 0);
  // Made before any failure is armed, because the QueryProfileManager case needs a live object to
  // query.
  const auto profiles = create_input_processor_profiles();
  ASSERT_TRUE(profiles);
  struct Case {
    ProfileCall call;
    std::function<bool()> create;
  };
  const Case cases[] = {
      {ProfileCall::CreateProfileManager, [] { return create_input_profile_manager().has_value(); }},
      {ProfileCall::CreateThreadManager, [] { return create_thread_manager().has_value(); }},
      {ProfileCall::CreateProcessorProfiles, [] { return create_input_processor_profiles().has_value(); }},
      {ProfileCall::QueryProfileManager, [&] { return query_profile_manager(*profiles).has_value(); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(script_profile_failure(c.call, kClassENotRegistered));
    // Runs the other three creations while the failure is pending. They must succeed, and must not
    // use it up, for the checks after the loop to hold.
    for (const Case& other : cases) {
      if (other.call != c.call) {
        EXPECT_TRUE(other.create()) << static_cast<int>(other.call) << " is not hit";
      }
    }
    EXPECT_FALSE(c.create()) << static_cast<int>(c.call);
    EXPECT_TRUE(c.create()) << static_cast<int>(c.call) << " fails once";
  }
  co_uninitialize();
}

TEST_F(InputProfiles, CallsAreCountedFailedOnesTooUntilReset) {
  ASSERT_TRUE(script_profile_failure(ProfileCall::ActivateProfile, kEFail));
  EXPECT_EQ(activate_profile(own_input_profile()), kEFail);
  EXPECT_EQ(activate_profile(kUsKeyboard), kSOk);
  (void)get_active_profile();
  // One failed and one successful activation make 2. The fixture's own setup adds nothing, as it
  // ends with a reset.
  EXPECT_EQ(profile_call_count(ProfileCall::ActivateProfile), 2);
  EXPECT_EQ(profile_call_count(ProfileCall::GetActiveProfile), 1);
  EXPECT_EQ(profile_call_count(ProfileCall::ChangeCurrentLanguage), 0);

  ASSERT_TRUE(script_profile_failure(ProfileCall::GetActiveProfile, kEFail));
  reset_profile_calls();
  EXPECT_EQ(profile_call_count(ProfileCall::ActivateProfile), 0);
  EXPECT_TRUE(get_active_profile()) << "the reset forgot the scripted failure";
}

TEST_F(InputProfiles, AnActivationCanBeScriptedToLeaveAnotherProfileActive) {
  script_profile_after_activation(kUsKeyboard);
  // The requested profile is well formed but is neither the own one nor the scripted one, so the
  // read that follows shows that the script decided the outcome.
  EXPECT_EQ(activate_profile(InputProfile{1, 0x0804, "{00000000-0000-0000-0000-0000000000AB}",
                                          "{00000000-0000-0000-0000-0000000000CD}"}),
            kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{kUsKeyboard});
  EXPECT_EQ(activate_profile(own_input_profile()), kSOk);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()}) << "only the next activation";

  // A refused activation leaves the scripted outcome for the next one that succeeds.
  script_profile_after_activation(std::nullopt);
  EXPECT_EQ(activate_profile(InputProfile{}), kEInvalidArg);
  EXPECT_EQ(get_active_profile(), ActiveProfile{own_input_profile()});
  EXPECT_EQ(activate_profile(own_input_profile()), kSOk);
  // An empty scripted outcome is an outcome too: the activation reports S_OK, yet no profile is
  // active afterwards.
  EXPECT_EQ(hresult_of(get_active_profile()), kSFalse);
}

TEST(HresultMessage, TheSystemsTextThenTheCode) {
  EXPECT_EQ(hresult_message(kEFail), "Unspecified error (0x80004005)");
  EXPECT_EQ(hresult_message(kClassENotRegistered), "Class not registered (0x80040154)");
  EXPECT_EQ(hresult_message(kRpcEChangedMode), "Cannot change thread mode after it is set. (0x80010106)");
  // A Win32 code becomes an HRESULT by placing it in the low 16 bits under 0x8007: access denied
  // is 5, giving 0x80070005.
  EXPECT_EQ(hresult_message(hresult_from_win32(kErrorAccessDenied)), "Access is denied. (0x80070005)");
  // A code without a system text still yields a message, with the code in it.
  EXPECT_EQ(hresult_message(static_cast<HResult>(0x80041234U)), "Unknown error (0x80041234)");
}

}  // namespace
}  // namespace tavn
