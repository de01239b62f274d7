// SPDX-License-Identifier: Apache-2.0
// Activation and deactivation of the text service in a simulated host.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text_service_fixture.h"
#include "tip/tsf/profiles.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {
namespace {

using testing::TextServiceTest;

// The invalid value marks a sink that is not advised. Used after a deactivation and after a failed
// activation, which must both leave the four cookies this way.
void expect_every_cookie_released(const CTextService& service) {
  EXPECT_EQ(service.thread_mgr_sink_cookie(), tsf::TF_INVALID_COOKIE);
  EXPECT_EQ(service.thread_focus_sink_cookie(), tsf::TF_INVALID_COOKIE);
  EXPECT_EQ(service.profile_sink_cookie(), tsf::TF_INVALID_COOKIE);
  EXPECT_EQ(service.open_close_sink_cookie(), tsf::TF_INVALID_COOKIE);
}

// Type and class are the parameters because the service decides by these two; language, profile
// and category are the same in every profile built here, so they cannot explain a different
// outcome.
tsf::TF_INPUTPROCESSORPROFILE keyboard_profile(DWORD type, const com::GUID& clsid) {
  tsf::TF_INPUTPROCESSORPROFILE profile;
  profile.dwProfileType = type;
  profile.langid = 0x0804;
  profile.clsid = clsid;
  profile.guidProfile = kProfileZh;
  profile.catid = tsf::GUID_TFCAT_TIP_KEYBOARD;
  return profile;
}

TEST_F(TextServiceTest, AnActivationAdvisesEverySinkRegistersTheAttributeAndStartsInNativeModeOverAnEmptyCompartment) {
  ASSERT_EQ(activate(), com::S_OK);
  auto& sinks = host_.thread_manager().sinks();
  // Three sinks sit with the thread manager, one with the open/close compartment, and the key sink
  // is kept apart under the client id.
  EXPECT_EQ(sinks.advised(tsf::IID_ITfThreadMgrEventSink), 1U);
  EXPECT_EQ(sinks.advised(tsf::IID_ITfThreadFocusSink), 1U);
  EXPECT_EQ(sinks.advised(tsf::IID_ITfInputProcessorProfileActivationSink), 1U);
  EXPECT_EQ(host_.open_close_compartment().sinks().advised(tsf::IID_ITfCompartmentEventSink), 1U);
  EXPECT_TRUE(host_.thread_manager().key_sinks().advised(kClientId));
  EXPECT_EQ(host_.thread_manager().key_sinks().foreground(kClientId), true);
  EXPECT_TRUE(service_->key_sink_advised());
  // Nobody had set the keyboard's state: the service set it on.
  EXPECT_EQ(host_.open_close_compartment().value(), 1);
  EXPECT_TRUE(service_->native_mode());
  // The flag must be down again once activation returns, although the service has just written the
  // compartment itself.
  EXPECT_FALSE(service_->writing_native_mode());
  EXPECT_NE(service_->composing_attribute_atom(), tsf::TF_INVALID_GUIDATOM);
  // The atom has to be the one this host gave for the attribute's GUID, not merely a valid one.
  EXPECT_EQ(service_->composing_attribute_atom(), host_.guid_atoms().atom_of(kComposingAttributeGuid));
  EXPECT_EQ(service_->client_id(), kClientId);
  EXPECT_TRUE(logged("Activate: clientId=7 secure=0"));
}

TEST_F(TextServiceTest, ACompartmentAlreadySetIsReadAndLeftAlone) {
  // A compartment holding 0 is set, unlike an empty one: the service takes its mode from it and
  // starts with native mode off.
  host_.open_close_compartment().write_as_holder(0);
  // Taken after the write above, so an equal count at the end shows that activation changed
  // nothing.
  const int changes = host_.open_close_compartment().change_count();
  ASSERT_EQ(activate(), com::S_OK);
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(host_.open_close_compartment().value(), 0);
  EXPECT_EQ(host_.open_close_compartment().change_count(), changes);
}

TEST_F(TextServiceTest, InSecureModeNoKeySinkIsAdvisedAndNoProfileIsLookedAtYetActivationSucceeds) {
  // The service's own profile is made active on purpose: a false profile_active below is then due
  // to secure mode and not to a missing profile.
  host_.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_INPUTPROCESSOR, kTextServiceClsid));
  ASSERT_EQ(activate(tsf::TF_TMAE_SECUREMODE), com::S_OK);
  EXPECT_TRUE(service_->secure_mode());
  EXPECT_FALSE(host_.thread_manager().key_sinks().advised(kClientId));
  EXPECT_FALSE(service_->key_sink_advised());
  EXPECT_FALSE(service_->profile_active());
  // It still follows the thread and the keyboard's state.
  EXPECT_EQ(host_.thread_manager().sinks().advised(tsf::IID_ITfThreadMgrEventSink), 1U);
  EXPECT_TRUE(logged("Activate: clientId=7 secure=1"));
}

TEST_F(TextServiceTest, WithoutAThreadManagerActivationIsRefused) {
  EXPECT_EQ(service_->ActivateEx(nullptr, kClientId, 0), com::E_INVALIDARG);
  // The refusal comes before any sink is handed out, so there is nothing to undo.
  EXPECT_EQ(sinks_in_host(), 0U);
}

TEST_F(TextServiceTest, WithoutACategoryManagerActivationGoesOnWithoutTheUnderline) {
  host_.set_category_mgr_present(false);
  ASSERT_EQ(activate(), com::S_OK);
  EXPECT_EQ(service_->composing_attribute_atom(), tsf::TF_INVALID_GUIDATOM);
  // 0x80040154 is the COM error for a class that is not registered. The service logs it, leaves
  // the atom invalid and carries on, since typing does not depend on the underline.
  EXPECT_TRUE(logged("CategoryMgr 创建失败 hr=0x80040154，组字下划线不可用"));
  EXPECT_TRUE(service_->key_sink_advised());
}

TEST_F(TextServiceTest, TheActiveKeyboardProfileDecidesWhetherTheServiceIsInUse) {
  // Type and class must both match. The second case has the right type with another class, the
  // third the right class with another type, and each comes out as not in use.
  const struct {
    const char* name;
    std::function<void(sim::SimHost&)> setup;
    bool profile_active;
  } cases[] = {
      {"this service's profile",
       [](sim::SimHost& host) {
         host.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_INPUTPROCESSOR, kTextServiceClsid));
       },
       true},
      {"another text service",
       [](sim::SimHost& host) {
         host.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_INPUTPROCESSOR, tsf::CLSID_TF_CategoryMgr));
       },
       false},
      {"a keyboard layout with this class",
       [](sim::SimHost& host) {
         host.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_KEYBOARDLAYOUT, kTextServiceClsid));
       },
       false},
      {"no active profile", [](sim::SimHost& host) { host.clear_active_profile(); }, false},
      {"no profile manager",
       [](sim::SimHost& host) {
         // The matching profile is set first, so only the missing manager can make this case
         // false.
         host.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_INPUTPROCESSOR, kTextServiceClsid));
         host.set_profile_mgr_present(false);
       },
       false},
  };
  for (const auto& c : cases) {
    c.setup(host_);
    ASSERT_EQ(activate(), com::S_OK) << c.name;
    EXPECT_EQ(service_->profile_active(), c.profile_active) << c.name;
    // The cases share one service and one host: it has to be deactivated before the next
    // activation, and the profile manager the last case removes is put back.
    ASSERT_EQ(service_->Deactivate(), com::S_OK);
    host_.set_profile_mgr_present(true);
  }
}

TEST_F(TextServiceTest, DeactivationUndoesTheActivationAndTheServiceActivatesAgain) {
  host_.set_active_profile(keyboard_profile(tsf::TF_PROFILETYPE_INPUTPROCESSOR, kTextServiceClsid));
  ASSERT_EQ(activate(), com::S_OK);
  // Kept to show that deactivating raises the epoch, so that a value remembered while the service
  // was active no longer equals the current one.
  const std::uint64_t epoch = service_->focus_epoch();
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  EXPECT_EQ(sinks_in_host(), 0U);
  expect_every_cookie_released(*service_);
  EXPECT_FALSE(service_->activated());
  EXPECT_FALSE(service_->key_sink_advised());
  EXPECT_FALSE(service_->profile_active());
  // Whatever was agreed with the other side is void after a deactivation; the next activation has
  // to settle it again.
  EXPECT_TRUE(service_->resync_needed());
  EXPECT_EQ(service_->client_id(), tsf::TF_CLIENTID_NULL);
  EXPECT_GT(service_->focus_epoch(), epoch);
  EXPECT_TRUE(logged("Deactivate"));

  ASSERT_EQ(activate(), com::S_OK);
  EXPECT_TRUE(service_->profile_active());
  EXPECT_TRUE(host_.thread_manager().key_sinks().advised(kClientId));
  // One and not two: the sink of the first activation is really gone.
  EXPECT_EQ(host_.thread_manager().sinks().advised(tsf::IID_ITfThreadMgrEventSink), 1U);
}

TEST_F(TextServiceTest, ReleasingTheLastReferenceOfAnActiveServiceDeactivatesItFirst) {
  // The count before activation is the measure for the end: an equal count means the service gave
  // back each reference it took on the thread manager.
  const ULONG idle_references = host_.thread_manager().reference_count();
  ASSERT_EQ(activate(), com::S_OK);
  // Checks that the active service does hold the thread manager; otherwise the comparison at the
  // end would hold without any cleanup.
  ASSERT_GT(host_.thread_manager().reference_count(), idle_references);
  // A framework that drops its sinks and the service without deactivating it first.
  host_.thread_manager().release_everything();
  // With the host's references dropped, this is meant to be the last one, and the service must
  // deactivate itself on the way out.
  service_->Release();
  // TearDown deactivates and releases a service that is not null, so the pointer must not outlive
  // the object.
  service_ = nullptr;
  EXPECT_EQ(host_.thread_manager().reference_count(), idle_references);
  EXPECT_EQ(log_messages().back(), "Deactivate");
}

// One failing step of activation at a time: each is logged, undone and returned.
struct FailingActivation {
  const char* name;
  std::function<void(sim::SimHost&)> script;
  HRESULT expected;
  const char* log_line;
};

// Keeps the fixture's TearDown, so each failing case is also checked for objects left alive.
class FailingActivationTest : public TextServiceTest, public ::testing::WithParamInterface<FailingActivation> {};

TEST_P(FailingActivationTest, TheFailureIsLoggedUndoneAndReturned) {
  const FailingActivation& c = GetParam();
  // The failure is scripted before activation, since the steps it hits all run inside ActivateEx.
  c.script(host_);
  EXPECT_EQ(activate(), c.expected);
  EXPECT_TRUE(logged(c.log_line)) << ::testing::PrintToString(log_messages());
  // Covers the thread manager, the compartment and the keystrokes, so sinks advised by steps that
  // succeeded before the failing one must be withdrawn too.
  EXPECT_EQ(sinks_in_host(), 0U);
  expect_every_cookie_released(*service_);
  EXPECT_FALSE(service_->activated());
  EXPECT_FALSE(service_->key_sink_advised());
}

// The first four cases log the same step name, because the compartment is handled together with
// the thread sinks; the hr tells them apart, for example 0x80004005 for E_FAIL and 0x8007000e for
// E_OUTOFMEMORY. The write case relies on a fresh host's empty compartment, which activation
// fills.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingActivationTest,
    ::testing::Values(
        FailingActivation{"thread manager sink",
                          [](sim::SimHost& host) {
                            // Aimed at one interface id, so the advises for other sinks are left
                            // to succeed.
                            host.thread_manager().sinks().fail_next_advise(tsf::IID_ITfThreadMgrEventSink, com::E_FAIL);
                          },
                          com::E_FAIL, "AdviseThreadSinks 失败 hr=0x80004005"},
        FailingActivation{"compartment sink",
                          [](sim::SimHost& host) {
                            host.open_close_compartment().sinks().fail_next_advise(tsf::IID_ITfCompartmentEventSink,
                                                                                   com::E_OUTOFMEMORY);
                          },
                          com::E_OUTOFMEMORY, "AdviseThreadSinks 失败 hr=0x8007000e"},
        FailingActivation{"compartment read",
                          [](sim::SimHost& host) { host.open_close_compartment().fail_get_value(com::E_UNEXPECTED); },
                          com::E_UNEXPECTED, "AdviseThreadSinks 失败 hr=0x8000ffff"},
        FailingActivation{"compartment write",
                          [](sim::SimHost& host) { host.open_close_compartment().fail_set_value(com::E_ACCESSDENIED); },
                          com::E_ACCESSDENIED, "AdviseThreadSinks 失败 hr=0x80070005"},
        FailingActivation{"key sink",
                          [](sim::SimHost& host) { host.thread_manager().key_sinks().fail_advise(com::E_FAIL); },
                          com::E_FAIL, "AdviseKeyEventSink 失败 hr=0x80004005"},
        FailingActivation{"no keystroke manager",
                          [](sim::SimHost& host) { host.thread_manager().set_keystroke_mgr_present(false); },
                          com::E_NOINTERFACE, "AdviseKeyEventSink 失败 hr=0x80004002"}),
    [](const ::testing::TestParamInfo<FailingActivation>& info) {
      std::string name = info.param.name;
      // gtest accepts letters, digits and underscores in a parameter's name, so "key sink" becomes
      // "key_sink".
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace tavn::tip
