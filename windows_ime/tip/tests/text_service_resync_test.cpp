// SPDX-License-Identifier: Apache-2.0
// The text service and the service agreeing on the language and the native mode: resyncs, the
// language bar's choice, profile changes and reconnections, against a service of the test's own.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "json_value.h"
#include "text_service_fixture.h"
#include "tip/tsf/profiles.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {
namespace {

using testing::frame;
using testing::hello_ack;
using testing::TextServiceTest;

// A request that does not parse gives an empty type instead of a failure.
std::string type_of(const std::string& request) {
  const json::ValuePtr parsed = json::parse(request.data(), request.size());
  std::string type;
  if (parsed) (void)parsed->GetString("t", type);
  return type;
}

// A service with a current language, which it changes when asked for one of its own; it can be
// told to drop the connection at the next request of a type.
class LanguageService {
 public:
  explicit LanguageService(std::string language) : language_(std::move(language)) {}

  // The script keeps a pointer to this object, so the object has to outlive the fake service that
  // runs it.
  testing::FakeService::Script script() {
    return [this](const std::string& request) -> std::optional<std::string> {
      // drop_at_ is written by the test and by the script. The lock is held for the whole answer,
      // so a drop asked for meanwhile takes effect from the next request.
      std::lock_guard guard(mutex_);
      const std::string type = type_of(request);
      if (type == drop_at_) {
        // Cleared before the connection is dropped, so it happens once: the same request on the
        // next connection is answered.
        drop_at_.clear();
        return std::nullopt;
      }
      if (type == "Hello") return hello_ack();
      if (type == "InputLanguage") {
        const json::ValuePtr parsed = json::parse(request.data(), request.size());
        std::string asked;
        // Without a lang the request is a plain question and changes nothing. With a known one the
        // language is switched first, so the reply names the language after the switch: asked for
        // mvf while on zh, it says mvf.
        if (parsed->GetString("lang", asked) && known_.contains(asked)) language_ = asked;
        return frame(R"({"t":"InputLanguage","lang":")" + language_ + R"("})");
      }
      if (type == "CandidateAction") return frame(R"({"t":"KeyResponse"})");
      return frame(R"({"t":"Ack"})");
    };
  }
  void drop_at(std::string type) {
    std::lock_guard guard(mutex_);
    drop_at_ = std::move(type);
  }

 private:
  std::mutex mutex_;
  std::string language_;
  std::string drop_at_;
  // Holds bo, which the text service refuses, so a test can have the service agree to a language
  // that the module then does not take.
  const std::set<std::string> known_{"mvf", "mn_cyrl", "zh", "bo"};
};

class ResyncTest : public TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    // The fake is listening before a test activates anything, so the first connection finds it.
    // The pointer is borrowed; the base fixture owns the fake.
    fake_service_ = &serve(language_service_.script());
  }
  void activate_as_active_profile() {
    // The profile has to be active before the activation, which looks it up; otherwise no resync
    // follows.
    make_profile_active();
    ASSERT_EQ(activate(), com::S_OK);
  }
  // The requests from the index on.
  std::vector<std::string> requests_from(std::size_t first) const {
    // requests() is read once, so both iterators below belong to the same list; an index at or
    // past its end gives an empty list.
    const std::vector<std::string> all = fake_service_->requests();
    return first >= all.size() ? std::vector<std::string>{} : std::vector<std::string>(all.begin() + first, all.end());
  }
  std::size_t request_count() const { return fake_service_->requests().size(); }
  // Counts over the whole test, across reconnections and repeated activations, so compare it with
  // an earlier count or know the history.
  int count_of(const std::string& type) const {
    int count = 0;
    for (const std::string& request : fake_service_->requests()) count += type_of(request) == type ? 1 : 0;
    return count;
  }

  // Its script runs until the fake is gone. The base TearDown resets the fake before the members
  // of this class are destroyed, which keeps the script's pointer good.
  LanguageService language_service_{"zh"};
  testing::FakeService* fake_service_ = nullptr;
};

// A prefix, because Hello carries further fields; the other requests are compared whole.
const std::string kHelloPrefix = R"({"t":"Hello")";
// The form without a lang asks for the current language; with one it asks for a switch.
const std::string kAskLanguage = R"({"t":"InputLanguage"})";
// A language or mode switch ends any voice click first.
const std::string kVoiceCancel = R"({"t":"PreservedKey","id":"voice_click_cancel"})";
// Compared as text, so the order of the fields and the lack of spaces must match what the module
// writes.
std::string profile_changed(const std::string& lang, bool native) {
  return R"({"t":"ProfileChanged","lang":")" + lang + R"(","native_mode":)" + (native ? "true" : "false") + "}";
}

TEST_F(ResyncTest, AnActivationOfThisProfileTakesTheServicesLanguageAndTellsItTheMode) {
  activate_as_active_profile();
  const std::vector<std::string> sent = requests_from(0);
  // Pins the number as well as the order: the handshake, the question, the end of a voice click,
  // and the same profile report twice.
  ASSERT_EQ(sent.size(), 5U);
  EXPECT_TRUE(sent[0].starts_with(kHelloPrefix));
  EXPECT_EQ(sent[1], kAskLanguage);
  EXPECT_EQ(sent[2], kVoiceCancel);
  EXPECT_EQ(sent[3], profile_changed("zh", true));
  EXPECT_EQ(sent[4], profile_changed("zh", true));
  EXPECT_EQ(service_->language(), "zh");
  EXPECT_FALSE(service_->resync_needed());
  EXPECT_TRUE(logged("应用内语种：zh"));
  // A start is only counted by the fixture; with a service already listening there must be none.
  EXPECT_EQ(service_starts_, 0);
}

TEST_F(ResyncTest, AResyncAskedWhileOneRunsIsRefusedAndLeavesTheResyncNeeded) {
  activate_as_active_profile();
  // Optional, to tell a callback that did not run from a resync that was refused.
  std::optional<bool> nested;
  bool needed_after_nested = false;
  // The callback runs inside the outer resync, when that one writes the mode. needed_after_nested
  // has to be read in there, as the outer resync goes on afterwards and may settle the flag.
  host_.open_close_compartment().on_write([&] {
    nested = service_->Resync(false);
    needed_after_nested = service_->resync_needed();
  });
  const int asked_before = count_of("InputLanguage");
  EXPECT_TRUE(service_->Resync(true));
  ASSERT_TRUE(nested.has_value()) << "the resync with activation writes the mode";
  EXPECT_FALSE(*nested);
  EXPECT_TRUE(needed_after_nested);
  EXPECT_EQ(count_of("InputLanguage"), asked_before + 1) << "the refused resync asked nothing";
}

TEST_F(ResyncTest, AResyncAcrossAReconnectionIsNotDoneAndTheNextOneIs) {
  activate_as_active_profile();
  // Turns the mode off so that the resync with activation has a mode to switch on, and therefore a
  // report to send, which is where the connection breaks.
  host_.open_close_compartment().write_as_holder(0);
  // The mode written on is told to a service that drops the connection; the profile then goes
  // to a new one.
  language_service_.drop_at("ProfileChanged");
  const std::uint64_t epoch = service_->pipe().connection_epoch().load();
  // Part of what was agreed went to the lost connection, so the resync does not count as done even
  // though the profile reached the new one.
  EXPECT_FALSE(service_->Resync(true));
  EXPECT_EQ(service_->pipe().connection_epoch().load(), epoch + 1);
  EXPECT_TRUE(service_->resync_needed());
  // The wish to activate is kept for the next resync, which is why Resync(false) below is enough
  // to finish the job.
  EXPECT_TRUE(service_->activate_on_resync());
  EXPECT_TRUE(service_->native_mode());

  EXPECT_TRUE(service_->Resync(false));
  EXPECT_FALSE(service_->resync_needed());
  EXPECT_FALSE(service_->activate_on_resync());
}

TEST_F(ResyncTest, WithoutTheProfileOrInSecureModeNothingIsAsked) {
  // Activated without the profile being made active, so neither a resync nor a choice of language
  // may reach the service.
  ASSERT_EQ(activate(), com::S_OK);
  EXPECT_FALSE(service_->Resync(false));
  service_->SelectLanguage("mvf");
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  activate_as_active_profile();
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  // Taken after the second deactivation, so its farewell is already counted and anything more
  // would come from the secure activation.
  const std::size_t before = request_count();
  ASSERT_EQ(activate(tsf::TF_TMAE_SECUREMODE), com::S_OK);
  EXPECT_FALSE(service_->Resync(false));
  EXPECT_EQ(count_of("InputLanguage"), 1) << "only the activation with the profile asked";
  EXPECT_EQ(request_count(), before);
}

TEST_F(ResyncTest, OnlyTheThreeLanguagesOfTheProfilesAreTaken) {
  activate_as_active_profile();
  // The list has bo, which the fake service knows, and ZH, which differs from an accepted language
  // in case alone; a refusal must leave both the language and the epoch untouched.
  for (const char* refused : {"latin", "bo", "ug", "kk_arab", "", "ZH"}) {
    const std::uint64_t epoch = service_->focus_epoch();
    EXPECT_FALSE(service_->SetLanguage(refused)) << refused;
    EXPECT_EQ(service_->language(), "zh") << refused;
    EXPECT_EQ(service_->focus_epoch(), epoch) << refused;
  }
  const std::uint64_t epoch = service_->focus_epoch();
  // The current language is accepted, but as nothing changes the epoch stays; the real change
  // after it adds exactly one.
  EXPECT_TRUE(service_->SetLanguage("zh"));
  EXPECT_EQ(service_->focus_epoch(), epoch);
  EXPECT_TRUE(service_->SetLanguage("mn_cyrl"));
  EXPECT_EQ(service_->language(), "mn_cyrl");
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  EXPECT_TRUE(logged("应用内语种：mn_cyrl"));
}

TEST_F(ResyncTest, TheLanguageBarChoosesLatinByTheModeAndALanguageThroughTheService) {
  activate_as_active_profile();
  // mark is the number of requests so far; requests_from(mark) then gives just those the next step
  // caused.
  std::size_t mark = request_count();
  service_->SelectLanguage("latin");
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(host_.open_close_compartment().value(), 0);
  // Latin is not asked of the service as a language: the mode goes off and the report still names
  // zh.
  EXPECT_EQ(requests_from(mark), (std::vector<std::string>{kVoiceCancel, profile_changed("zh", false)}));

  mark = request_count();
  // Goes out as a request to switch, then a fresh question, so the language taken is the one the
  // service confirms.
  service_->SelectLanguage("mvf");
  EXPECT_EQ(service_->language(), "mvf");
  EXPECT_TRUE(service_->native_mode());
  EXPECT_FALSE(service_->resync_needed());
  // The new language and the mode switched on each end a voice click.
  EXPECT_EQ(requests_from(mark),
            (std::vector<std::string>{R"({"t":"InputLanguage","lang":"mvf"})", kAskLanguage, kVoiceCancel, kVoiceCancel,
                                      profile_changed("mvf", true), profile_changed("mvf", true)}));

  // A language the service has but this module has no profile for changes nothing here.
  mark = request_count();
  service_->SelectLanguage("bo");
  // The service agrees to bo, but the module does not take it, so neither a question nor a report
  // follows.
  EXPECT_EQ(requests_from(mark), std::vector<std::string>{R"({"t":"InputLanguage","lang":"bo"})"});
  EXPECT_EQ(service_->language(), "mvf");
  mark = request_count();
  service_->SelectLanguage("");
  EXPECT_EQ(request_count(), mark);
}

TEST_F(ResyncTest, ASwitchOfTheKeyboardsStateIsToldToTheService) {
  activate_as_active_profile();
  const std::size_t mark = request_count();
  host_.open_close_compartment().write_as_holder(0);
  host_.open_close_compartment().write_as_holder(1);
  // Each write sends its own pair, the end of a voice click and then the report; the two switches
  // are not merged.
  EXPECT_EQ(requests_from(mark), (std::vector<std::string>{kVoiceCancel, profile_changed("zh", false), kVoiceCancel,
                                                           profile_changed("zh", true)}));
}

TEST_F(ResyncTest, LeavingForAKeyboardLayoutClosesTheCandidatesAndTellsLatin) {
  activate_as_active_profile();
  std::size_t mark = request_count();
  const std::uint64_t epoch = service_->focus_epoch();
  // A layout that goes away is no business of this service's but for the epoch.
  ASSERT_EQ(host_.thread_manager().notify_profile_activated(tsf::TF_PROFILETYPE_KEYBOARDLAYOUT, 0x0409, com::GUID{},
                                                            com::GUID{}, com::GUID{}, 0),
            1);
  // The flags say 0, so nothing was activated: the epoch moves by one, while the profile stays in
  // use and nothing is sent.
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  EXPECT_TRUE(service_->profile_active());
  EXPECT_EQ(request_count(), mark);

  ASSERT_EQ(host_.thread_manager().notify_profile_activated(tsf::TF_PROFILETYPE_KEYBOARDLAYOUT, 0x0409, com::GUID{},
                                                            com::GUID{}, com::GUID{}, tsf::TF_IPSINK_FLAG_ACTIVE),
            1);
  EXPECT_FALSE(service_->profile_active());
  EXPECT_EQ(service_->language(), "latin");
  // No voice cancel is expected here; the candidates are closed first and latin is told after
  // that.
  EXPECT_EQ(requests_from(mark), (std::vector<std::string>{R"({"t":"CandidateAction","action":"close","index":0,"delta":0})",
                                                           profile_changed("latin", false)}));

  // Coming back asks the service again.
  mark = request_count();
  ASSERT_EQ(host_.thread_manager().notify_profile_activated(tsf::TF_PROFILETYPE_INPUTPROCESSOR, 0x0804, kTextServiceClsid,
                                                            tsf::GUID_TFCAT_TIP_KEYBOARD, kProfileZh,
                                                            tsf::TF_IPSINK_FLAG_ACTIVE),
            1);
  // The language is taken from the service's answer, so latin does not stick after the return.
  EXPECT_EQ(service_->language(), "zh");
  EXPECT_EQ(requests_from(mark), (std::vector<std::string>{kAskLanguage, kVoiceCancel, profile_changed("zh", true),
                                                           profile_changed("zh", true)}));
}

TEST_F(ResyncTest, EveryHandshakeAndEveryLossMakeTheStateToBeToldAgain) {
  activate_as_active_profile();
  ASSERT_FALSE(service_->resync_needed());
  language_service_.drop_at("ProfileChanged");
  // Switching the mode sends the report at which the fake drops the connection, so the loss
  // happens within this write.
  host_.open_close_compartment().write_as_holder(0);
  EXPECT_FALSE(service_->pipe().is_connected());
  EXPECT_TRUE(service_->resync_needed());
  EXPECT_TRUE(service_->focus_report_pending());

  // The connection was lost before this resync and not during it, so it can connect and finish in
  // a single call.
  EXPECT_TRUE(service_->Resync(false));
  EXPECT_FALSE(service_->resync_needed());
}

TEST_F(ResyncTest, DeactivationSaysGoodbyeAndCloses) {
  activate_as_active_profile();
  ASSERT_TRUE(service_->pipe().is_connected());
  ASSERT_EQ(service_->Deactivate(), com::S_OK);
  EXPECT_FALSE(service_->pipe().is_connected());
  // Bye has to go out while the connection still stands, so it is the last request the fake has
  // seen.
  EXPECT_EQ(fake_service_->requests().back(), R"({"t":"Bye"})");
}

}  // namespace
}  // namespace tavn::tip
