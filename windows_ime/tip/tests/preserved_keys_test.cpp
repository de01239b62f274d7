// SPDX-License-Identifier: Apache-2.0
// The tools' keys and actions through the text service: a preserved combination pressed, the
// voice key held and let go, the key focus lost, the service's InvokeAction, Escape during a voice
// click; each with what the service is asked and what the document shows.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "key_service_fixture.h"
#include "platform/window_system/window_input.h"
#include "tip_ids.h"

namespace tavn::tip {
namespace {

// The fixture's handshake names the tools' keys, and a callback plays the service: it answers
// PreservedKey with a prepared reply and VoiceSession from a queue of capture numbers. Tests then
// press keys, call the sinks directly or apply server actions, and compare the requests sent since
// a mark with the document and the voice state. Handshake and callback are in place before a test
// calls start(), because the first connection already uses them. Opening a voice session takes two
// queue entries: whether one runs, then what was opened.
constexpr std::uint32_t kVkSpace = 0x20;
constexpr std::uint32_t kVkEscape = 0x1B;
// toggle_lang on Ctrl+Space, voice on Ctrl+Shift+V, emoji on Ctrl+., ai on Ctrl+Alt+A.
constexpr std::string_view kHandshakeKeys =
    R"(,"preserved":[{"id":"toggle_lang","vk":32,"mods":2},{"id":"voice","vk":86,"mods":3},)"
    R"({"id":"emoji","vk":190,"mods":2},{"id":"ai","vk":65,"mods":6}])";

class PreservedKeysTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    handshake_with(std::string(kHandshakeKeys));
    answer_requests([this](const Request& request) -> std::optional<Response> {
      // The standard variant functions need the variant itself, so the request is viewed as its
      // base type.
      const auto& any = static_cast<const Request::Base&>(request);
      // The lock covers preserved_answer_ and voice_captures_, which the test changes while this
      // callback may be reading them.
      std::lock_guard guard(answers_mutex_);
      if (std::holds_alternative<request::PreservedKey>(any)) return preserved_answer_;
      if (std::holds_alternative<request::VoiceSession>(any)) {
        response::VoiceSession session;
        if (!voice_captures_.empty()) {
          session.capture = voice_captures_.front();
          voice_captures_.pop_front();
        }
        return Response{session};
      }
      // Requests of other kinds get no answer from here.
      return std::nullopt;
    });
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    reset_key_state();
  }
  // The reply stays in place for every later PreservedKey request until it is replaced, unlike the
  // voice captures, which are used up.
  void answer_preserved_with_commit(std::string text) {
    response::KeyResponse reply;
    reply.eaten = true;
    reply.commit_text = std::move(text);
    std::lock_guard guard(answers_mutex_);
    preserved_answer_ = Response{reply};
  }
  // What the next VoiceSession requests answer as the running capture, in order (then none).
  void voice_sessions(std::deque<std::uint64_t> captures) {
    // The queue is replaced as a whole, so numbers left from an earlier round cannot answer a
    // later request.
    std::lock_guard guard(answers_mutex_);
    voice_captures_ = std::move(captures);
  }
  std::vector<std::string> preserved_since(std::size_t mark) const {
    std::vector<std::string> ids;
    for (const request::PreservedKey& key : sent_of<request::PreservedKey>(mark)) ids.push_back(key.id);
    return ids;
  }
  // The modifiers go down first and come up last, so the main key is pressed and released with all
  // of them held. Only the offers of the main key's press are returned.
  std::vector<sim::KeyOffer> chord(std::initializer_list<std::uint32_t> held, std::uint32_t vk) {
    for (const std::uint32_t modifier : held) (void)host_.press(sim::KeyStroke{modifier});
    std::vector<sim::KeyOffer> offers = host_.press(sim::KeyStroke{vk});
    (void)host_.release(sim::KeyStroke{vk});
    for (const std::uint32_t modifier : held) (void)host_.release(sim::KeyStroke{modifier});
    return offers;
  }
  tsf::BOOL preserved_key(tsf::ITfContext* context, const com::GUID& guid) {
    // Starts as TRUE, so a FALSE result shows that the service really wrote its answer.
    tsf::BOOL eaten = com::TRUE;
    EXPECT_EQ(service_->OnPreservedKey(context, guid, &eaten), com::S_OK);
    return eaten;
  }
  // The cast selects the key event sink's OnSetFocus.
  tsf::ITfKeyEventSink* key_sink() { return static_cast<tsf::ITfKeyEventSink*>(service_); }
  // host_window 0 names no particular window, and such an action runs for the focused field.
  ServerAction action(ServerActionKind kind, std::string id, std::uint64_t host_window = 0) const {
    ServerAction made;
    made.kind = kind;
    made.epoch = service_->pipe().connection_epoch().load();
    made.id = std::move(id);
    made.host_window = host_window;
    return made;
  }

  std::mutex answers_mutex_;
  Response preserved_answer_{response::KeyResponse{}};
  std::deque<std::uint64_t> voice_captures_;
};

TEST_F(PreservedKeysTest, TheHandshakesKeysAreKeptWhileActiveAndAPressAppliesTheAnswer) {
  start();
  sim::SimContext& document = open(u"ab");
  const std::vector<sim::PreservedKey> kept = host_.thread_manager().preserved_keys().all();
  ASSERT_EQ(kept.size(), 4U);
  // The handshake's mods 3 is Ctrl (2) plus Shift (1), which arrives as the two framework flags.
  EXPECT_EQ(kept[1].key, (tsf::TF_PRESERVEDKEY{'V', tsf::TF_MOD_CONTROL | tsf::TF_MOD_SHIFT}));

  answer_preserved_with_commit("!");
  const std::size_t mark = request_count();
  const std::vector<sim::KeyOffer> offers = chord({kVkControl}, kVkSpace);
  EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"toggle_lang"});
  ASSERT_FALSE(offers.empty());
  // The press came in as a preserved combination and not as an ordinary key.
  EXPECT_TRUE(offers[0].preserved);
  EXPECT_TRUE(sim::eaten_by_sink(offers[0]));
  // The reply's commit text is written at the caret, with the key itself leaving no space.
  EXPECT_EQ(line(document), "ab!|");

  (void)host_.unload_text_service();
  EXPECT_TRUE(host_.thread_manager().preserved_keys().all().empty()) << "deactivation gives every key back";
}

TEST_F(PreservedKeysTest, AGuidNotRegisteredOrAPanelWithoutAContextPassesWithoutARequest) {
  start();
  sim::SimContext& document = open(u"ab");
  const std::size_t mark = request_count();
  // A GUID that belongs to no registered action, while the next one belongs to a known action that
  // the handshake left out; both pass.
  EXPECT_EQ(preserved_key(&document, tavn_guid(0x0399)), com::FALSE);
  EXPECT_EQ(preserved_key(&document, preserved_key_guid(2)), com::FALSE) << "clipboard was not asked for";
  EXPECT_EQ(preserved_key(nullptr, preserved_key_guid(1)), com::FALSE) << "emoji needs a document";
  // None of the three calls may reach the service.
  EXPECT_EQ(request_count(), mark);
  tsf::BOOL* no_answer = nullptr;
  // A missing place for the answer is refused instead of being written to.
  EXPECT_EQ(service_->OnPreservedKey(&document, preserved_key_guid(0), no_answer), com::E_INVALIDARG);
}

TEST_F(PreservedKeysTest, TheAiKeyOnlyTellsTheServiceAndIsEatenWhenItAnswered) {
  start();
  sim::SimContext& document = open(u"ab");
  // The reply carries text on purpose: for this key it must not reach the document.
  answer_preserved_with_commit("never written");
  const std::size_t mark = request_count();
  // TRUE although nothing was written; what counts is that the service answered.
  EXPECT_EQ(preserved_key(&document, preserved_key_guid(5)), com::TRUE);
  EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"ai"});
  EXPECT_EQ(document.text(), u"ab");
}

TEST_F(PreservedKeysTest, TheVoiceKeyHoldsUntilItOrAModifierIsReleased) {
  start();
  sim::SimContext& document = open(u"ab");
  const struct {
    const char* name;
    std::uint32_t released_first;
  } cases[] = {{"the voice key released", 'V'}, {"Shift released first", kVkShift}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No session runs yet; the service opens capture 7 for the key.
    voice_sessions({0, 7});
    std::size_t mark = request_count();
    (void)host_.press(sim::KeyStroke{kVkControl});
    (void)host_.press(sim::KeyStroke{kVkShift});
    const std::vector<sim::KeyOffer> offers = host_.press(sim::KeyStroke{'V'});
    ASSERT_FALSE(offers.empty());
    EXPECT_TRUE(sim::eaten_by_sink(offers[0]));
    EXPECT_TRUE(service_->voice_hold());
    // The first VoiceSession answer, 0, meant that no capture was running; the second named
    // capture 7, opened for this key.
    EXPECT_EQ(service_->voice_capture(), 7U);
    EXPECT_EQ(service_->voice_hold_vk(), static_cast<std::uint32_t>('V'));
    EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"voice"});
    // The key repeats while held: claimed again, nothing asked.
    mark = request_count();
    // The hold is still on, so the repeat is answered locally. Passing it on would ask for the
    // session again.
    EXPECT_EQ(preserved_key(&document, preserved_key_guid(3)), com::TRUE);
    EXPECT_EQ(request_count(), mark);

    (void)host_.release(sim::KeyStroke{c.released_first});
    EXPECT_FALSE(service_->voice_hold());
    // The mark dates from the repeat, so voice_end is the one preserved request sent since,
    // whichever key came up first.
    EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"voice_end"});
    // The remaining keys are let go too, or the next round would start with modifiers still down.
    for (const std::uint32_t vk : {static_cast<std::uint32_t>('V'), kVkShift, kVkControl}) {
      if (vk != c.released_first) (void)host_.release(sim::KeyStroke{vk});
    }
    // Forgets capture 7, so the next round begins with no capture as well.
    service_->voice_capture() = 0;
  }
}

TEST_F(PreservedKeysTest, TheVoiceKeyWhileASessionRunsIsClaimedWithoutStartingAnother) {
  start();
  sim::SimContext& document = open(u"ab");
  voice_sessions({4});
  const std::size_t mark = request_count();
  // The single queued answer says that capture 4 is running. The key is still claimed, so it does
  // not reach the application, but neither "voice" nor a hold follows.
  EXPECT_EQ(preserved_key(&document, preserved_key_guid(3)), com::TRUE);
  EXPECT_TRUE(preserved_since(mark).empty());
  EXPECT_FALSE(service_->voice_hold());
}

TEST_F(PreservedKeysTest, LosingTheKeyFocusEndsAVoiceHoldThenClosesTheCandidatesAndGainingItSendsNothing) {
  start();
  (void)open(u"ab");
  const struct {
    const char* name;
    bool holding;
    std::vector<std::string> sent;
  } cases[] = {
      {"with a voice hold", true, {"PreservedKey voice_end", "CandidateAction"}},
      {"without voice", false, {"CandidateAction"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hold is set directly, which leaves out the key press and its requests.
    service_->voice_hold() = c.holding;
    const std::size_t mark = request_count();
    EXPECT_EQ(key_sink()->OnSetFocus(com::FALSE), com::S_OK);
    std::vector<std::string> sent;
    // Requests are collected in the order sent, because the end of the hold must come before the
    // closing of the candidates. this-> is needed as the local vector hides the method's name.
    for (const Request& request : this->sent(mark)) {
      const auto& any = static_cast<const Request::Base&>(request);
      if (const auto* key = std::get_if<request::PreservedKey>(&any)) sent.push_back("PreservedKey " + key->id);
      if (const auto* action = std::get_if<request::CandidateAction>(&any)) {
        EXPECT_EQ(action->action, CandidateActionKind::close);
        sent.push_back("CandidateAction");
      }
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_FALSE(service_->voice_hold());
  }
  const std::size_t mark = request_count();
  EXPECT_EQ(key_sink()->OnSetFocus(com::TRUE), com::S_OK);
  // Gaining the focus sends nothing by itself; it marks the state for reporting with a later key.
  EXPECT_EQ(request_count(), mark);
  EXPECT_TRUE(service_->resync_needed()) << "the focus is reported again with the next key";
}

TEST_F(PreservedKeysTest, AVoiceClickStartsOnlyWhenNoCaptureRunsAndHoldsTheOneTheServiceOpened) {
  start();
  (void)open(u"ab");
  voice_sessions({5});
  // Kept to show that a refused click does not count as a new one.
  const std::uint64_t generation = service_->voice_generation();
  std::size_t mark = request_count();
  service_->TriggerPreservedAction("voice_click_start");
  EXPECT_FALSE(service_->voice_active()) << "a capture runs already";
  EXPECT_EQ(service_->voice_generation(), generation);
  EXPECT_TRUE(preserved_since(mark).empty());

  // No capture is running at first, then the service opens 9.
  voice_sessions({0, 9});
  mark = request_count();
  service_->TriggerPreservedAction("voice_click_start");
  (void)host_.pump();
  EXPECT_TRUE(service_->voice_active());
  EXPECT_EQ(service_->voice_capture(), 9U);
  // The click is tied to the focus epoch and the window at its start, so it belongs to this field.
  EXPECT_EQ(service_->voice_epoch(), service_->focus_epoch());
  EXPECT_NE(service_->voice_window(), 0U);
  EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"voice_click_start"});

  // The service opens nothing: the click ends at once.
  service_->EndVoiceClick(false);
  // The second 0 says that the service opened nothing, so the click must take back the state it
  // had set up.
  voice_sessions({0, 0});
  service_->TriggerPreservedAction("voice_click_start");
  (void)host_.pump();
  EXPECT_FALSE(service_->voice_active());
  EXPECT_EQ(service_->voice_window(), 0U);
}

TEST_F(PreservedKeysTest, InvokedActionsRunForTheFocusedFieldOnly) {
  start();
  sim::SimContext& document = open(u"ab");
  answer_preserved_with_commit("!");
  std::size_t mark = request_count();
  service_->ApplyServerAction(action(ServerActionKind::InvokeAction, "toggle_lang"));
  (void)host_.pump();
  // No window was named, so the action runs for the focused document, and its reply is applied
  // like that of a key press.
  EXPECT_EQ(preserved_since(mark), std::vector<std::string>{"toggle_lang"});
  EXPECT_EQ(line(document), "ab!|");

  // A tool meant for another window is not run here.
  mark = request_count();
  // The window number is not that of the focused document, so the action is dropped before any
  // request.
  service_->ApplyServerAction(action(ServerActionKind::InvokeAction, "toggle_lang", 0xBAD));
  (void)host_.pump();
  EXPECT_TRUE(preserved_since(mark).empty());

  // A voice click asked for while the focus was not reported yet: reported first, and in a
  // password field nothing starts.
  document.set_input_scopes(0, document.text().size(), {tsf::IS_PASSWORD});
  service_->RequestResync();
  mark = request_count();
  service_->ApplyServerAction(action(ServerActionKind::InvokeAction, "voice_click_start"));
  (void)host_.pump();
  EXPECT_FALSE(sent_of<request::FocusChanged>(mark).empty());
  // Other preserved requests would be tolerated; the check is that this one is missing.
  for (const std::string& id : preserved_since(mark)) EXPECT_NE(id, "voice_click_start");
  EXPECT_FALSE(service_->voice_active());
}

TEST_F(PreservedKeysTest, ANewKeyListReplacesTheRegisteredOneByEventAndAfterAReconnection) {
  start();
  (void)open(u"ab");
  ServerAction keys = action(ServerActionKind::PreservedKeys, "");
  // A list of one replaces the four from the handshake, so a count of 1 below shows that the old
  // keys were given back.
  keys.keys = {{"punct", 0xBC, 2}};
  service_->ApplyServerAction(keys);
  ASSERT_EQ(host_.thread_manager().preserved_keys().all().size(), 1U);
  EXPECT_EQ(host_.thread_manager().preserved_keys().all()[0].guid, preserved_key_guid(8));

  // The service comes back with other keys: registered again on the new connection.
  handshake_with(R"(,"preserved":[{"id":"phrases","vk":80,"mods":2}])");
  // The new handshake is prepared first and then the connection broken. The first PushProfile
  // below meets the dropped request, so its result is ignored; the second must succeed.
  drop_next_request();
  (void)service_->PushProfile();
  ASSERT_TRUE(service_->PushProfile());
  const std::vector<sim::PreservedKey> kept = host_.thread_manager().preserved_keys().all();
  ASSERT_EQ(kept.size(), 1U);
  // "punct" is gone and "phrases" is there: the new connection's list replaced the one that came
  // by event.
  EXPECT_EQ(kept[0].guid, preserved_key_guid(10));
}

TEST_F(PreservedKeysTest, EscapeDuringAVoiceClickTellsTheServiceAndTakesTheVoiceTextOut) {
  start();
  sim::SimContext& document = open(u"ab");
  // The second round refuses synchronous edit sessions, so the text cannot be removed while the
  // key is being handled and has to go later.
  for (const bool sync_refused : {false, true}) {
    SCOPED_TRACE(sync_refused ? "the sync session refused" : "at once");
    // A voice click showing capture 5's text.
    service_->voice_active() = true;
    service_->voice_window() = host_.document_window(document).value;
    service_->voice_epoch() = service_->focus_epoch();
    // This first action carries a capture but no text, and the interim one below continues it with
    // revision 1.
    ServerAction start_voice = action(ServerActionKind::VoiceRevision, "");
    start_voice.capture = 5;
    service_->ApplyServerAction(start_voice);
    ServerAction interim = start_voice;
    interim.revision = 1;
    interim.text = u"你好";
    service_->ApplyServerAction(interim);
    (void)host_.pump();
    ASSERT_EQ(document.text(), u"ab你好");
    // The refusal covers the Escape stroke alone and is lifted before the pump, so the removal put
    // off can then run.
    host_.edit_sessions().refuse_sync(sync_refused);
    const std::size_t mark = request_count();
    const std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{kVkEscape});
    host_.edit_sessions().refuse_sync(false);
    (void)host_.pump();
    ASSERT_FALSE(offers.empty());
    EXPECT_TRUE(sim::eaten_by_sink(offers[0]));
    // The service hears the user's Escape first; the voice text's removal is then reported as
    // any edit of the document.
    const std::vector<std::string> told = preserved_since(mark);
    ASSERT_FALSE(told.empty());
    // Other requests may follow, so the order is checked by looking at the first.
    EXPECT_EQ(told[0], "voice_click_escape");
    // The interim text is gone in both rounds, and the caret is back where the voice text began.
    EXPECT_EQ(line(document), "ab|");
    EXPECT_FALSE(service_->voice_active());
  }
}

}  // namespace
}  // namespace tavn::tip
