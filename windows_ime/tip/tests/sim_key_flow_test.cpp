// SPDX-License-Identifier: Apache-2.0
// The simulated host's key flow: keys injected with their scan codes, taken from the thread's
// queue, offered to the key event sink (test call, then the real one), and what is left reaching
// the application's document window, which types, deletes and moves the caret.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"
#include "sim_recording_sinks.h"
#include "sim_test_session.h"
#include "tip/tsf/composition.h"

namespace tavn::sim {
namespace {

using tsf::LPARAM;
using tsf::WPARAM;

// Tests with several sinks use the next ids up, kClient + 1 and kClient + 2. It cannot be 0, which
// PreserveKey refuses as a client id.
constexpr TfClientId kClient = 1;

// How the sink answers for one key, in its down and its up alike.
struct KeyAnswer {
  // With these defaults the test call succeeds without claiming the key, so no real call follows
  // and the last two fields are not used.
  HRESULT test_result = com::S_OK;
  BOOL test_eaten = com::FALSE;
  HRESULT real_result = com::S_OK;
  BOOL real_eaten = com::FALSE;
};

// One call the sink heard, with what the thread's key state and message time were during it.
struct HeardKey {
  std::string call;  // "test down", "down", "test up", "up"
  tsf::ITfContext* context = nullptr;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  bool shift_down = false;
  bool caps_toggled = false;
  bool key_down = false;  // GetKeyState of the key itself
  std::uint64_t time = 0;
};

// A text service's key event sink that answers per key as the test scripts it (by default:
// not claimed) and writes down every call.
class RecordingKeySink final : public ComObject<tsf::ITfKeyEventSink> {
 public:
  static ComPtr<RecordingKeySink> make() { return ComPtr<RecordingKeySink>::adopt(new RecordingKeySink); }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    // The null check has to come before the write through out; after it, out is set to null so
    // that a refused interface leaves no stale pointer.
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfKeyEventSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfKeyEventSink*>(this), out);
  }
  HRESULT OnSetFocus(BOOL foreground) override {
    // Recorded before the hook runs, so a hook that looks at the list already finds this call in
    // it.
    focus.push_back(foreground != com::FALSE);
    if (on_focus) on_focus(foreground);
    return com::S_OK;
  }
  HRESULT OnTestKeyDown(tsf::ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) override {
    // note() writes the call down and looks up the script; a test call answers with the test pair
    // of the script, a real one with the real pair.
    const KeyAnswer answer = note("test down", context, wparam, lparam);
    *eaten = answer.test_eaten;
    return answer.test_result;
  }
  HRESULT OnTestKeyUp(tsf::ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) override {
    const KeyAnswer answer = note("test up", context, wparam, lparam);
    *eaten = answer.test_eaten;
    return answer.test_result;
  }
  HRESULT OnKeyDown(tsf::ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) override {
    const KeyAnswer answer = note("down", context, wparam, lparam);
    *eaten = answer.real_eaten;
    // Runs after the answer has been copied and eaten written, so a hook that changes the script
    // affects later calls and not this one.
    if (on_key_down) on_key_down(context);
    return answer.real_result;
  }
  HRESULT OnKeyUp(tsf::ITfContext* context, WPARAM wparam, LPARAM lparam, BOOL* eaten) override {
    const KeyAnswer answer = note("up", context, wparam, lparam);
    *eaten = answer.real_eaten;
    return answer.real_result;
  }
  HRESULT OnPreservedKey(tsf::ITfContext* context, const GUID& guid, BOOL* eaten) override {
    // The call carries a GUID and no key data, so the key fields are zero and the state flags are
    // fixed at false, not sampled. The GUID goes to its own list.
    heard.push_back({"preserved", context, 0, 0, false, false, false, message_time()});
    preserved.push_back(guid);
    *eaten = preserved_eaten;
    return com::S_OK;
  }

  // Names alone, in the order heard, so a test can compare a whole sequence of calls at once.
  std::vector<std::string> calls() const {
    std::vector<std::string> names;
    for (const HeardKey& h : heard) names.push_back(h.call);
    return names;
  }

  // Looked up by virtual key, so letters are entered in uppercase. An entry stays in force until
  // it is overwritten.
  std::map<WPARAM, KeyAnswer> answers;
  std::vector<HeardKey> heard;
  std::vector<GUID> preserved;
  BOOL preserved_eaten = com::FALSE;
  std::function<void(tsf::ITfContext*)> on_key_down;
  std::vector<bool> focus;  // each OnSetFocus, in order
  std::function<void(BOOL)> on_focus;

 private:
  RecordingKeySink() = default;
  KeyAnswer note(const char* call, tsf::ITfContext* context, WPARAM wparam, LPARAM lparam) {
    // In a key state the high bit, 0x8000, says the key is down and the low bit says it is toggled
    // on. Both are read here, during the call, because the state moves on with the next message.
    heard.push_back({call, context, wparam, lparam, (get_key_state(kVkShift) & 0x8000) != 0,
                     (get_key_state(kVkCapital) & 0x0001) != 0,
                     (get_key_state(static_cast<std::uint32_t>(wparam)) & 0x8000) != 0, message_time()});
    // find() is used so that asking about an unscripted key adds no entry; such a key gets the
    // default answer.
    const auto found = answers.find(wparam);
    return found == answers.end() ? KeyAnswer{} : found->second;
  }
};

// The parts of a key message's lParam.
std::uint32_t scan_of(LPARAM lparam) { return (static_cast<std::uint64_t>(lparam) >> 16) & 0xFF; }
// For Left, scan 0x4B and extended, a first press has the lParam 0x014B0001: shifted right by 24
// it leaves 1, and scan_of reads 0x4B from bits 16 to 23.
bool extended_of(LPARAM lparam) { return ((static_cast<std::uint64_t>(lparam) >> 24) & 1) != 0; }
bool was_down_of(LPARAM lparam) { return ((static_cast<std::uint64_t>(lparam) >> 30) & 1) != 0; }
// Bits 30 and 31 are both set at a release, so A going up, scan 0x1E, carries 0xC01E0001 where its
// first press carried 0x001E0001.
bool released_of(LPARAM lparam) { return ((static_cast<std::uint64_t>(lparam) >> 31) & 1) != 0; }

std::vector<std::uint32_t> messages_of(const std::vector<KeyOffer>& offers) {
  std::vector<std::uint32_t> messages;
  for (const KeyOffer& offer : offers) messages.push_back(offer.message);
  return messages;
}

// The sink is made here but not advised: a test that wants it calls advise() first, which leaves
// room for tests without any sink.
class SimKeyFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock now stands at 20000 and moves only by advance_window_clock, so tests can expect
    // exact message times. The host, being a member, is already built when this runs.
    use_manual_window_clock(20000);
    reset_key_state();
    keystrokes = ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfKeystrokeMgr>(tsf::IID_ITfKeystrokeMgr);
    ASSERT_TRUE(keystrokes);
  }
  void TearDown() override {
    // Key state and clock are not part of the fixture object, so a key left down or a clock left
    // on manual would carry over into the next test of the process.
    reset_key_state();
    use_steady_window_clock();
  }
  void advise(tsf::ITfKeyEventSink* key_sink, TfClientId client = kClient, BOOL foreground = com::TRUE) {
    // A fatal failure here ends only this helper; the calling test goes on.
    ASSERT_EQ(keystrokes->AdviseKeyEventSink(client, key_sink, foreground), com::S_OK);
  }
  // Gives the plain interface pointer to compare with the one a sink heard; no reference is added.
  static tsf::ITfContext* as_context(const ComPtr<SimContext>& context) { return context.get(); }

  SimHost host;
  ComPtr<tsf::ITfKeystrokeMgr> keystrokes;
  ComPtr<RecordingKeySink> sink = RecordingKeySink::make();
};

TEST_F(SimKeyFlow, TheTestCallDecidesWhetherTheRealOneIsMadeAndOnlyAnEatenKeyStaysFromTheWindow) {
  advise(sink.get());
  const struct {
    const char* what;
    KeyAnswer answer;
    std::vector<std::string> calls;
    bool real_called;
    bool reached_window;
  } cases[] = {
      {"not claimed", {com::S_OK, com::FALSE, com::S_OK, com::FALSE}, {"test down", "test up"}, false, true},
      {"claimed, not eaten", {com::S_OK, com::TRUE, com::S_OK, com::FALSE}, {"test down", "down", "test up", "up"},
       true, true},
      {"claimed and eaten", {com::S_OK, com::TRUE, com::S_OK, com::TRUE}, {"test down", "down", "test up", "up"},
       true, false},
      {"test call failed", {com::E_FAIL, com::TRUE, com::S_OK, com::TRUE}, {"test down", "test up"}, false, true},
      {"real call failed", {com::S_OK, com::TRUE, com::E_FAIL, com::TRUE}, {"test down", "down", "test up", "up"},
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh empty document for every row, so the text rendered at the end comes from this row's
    // key alone. The sink stays advised throughout.
    const ComPtr<SimContext> document = host.focus_new_document(u"");
    sink->heard.clear();
    sink->answers['A'] = c.answer;
    const std::vector<KeyOffer> offers = host.stroke({'A'});
    EXPECT_EQ(sink->calls(), c.calls);
    EXPECT_EQ(messages_of(offers), (std::vector<std::uint32_t>{kWmKeyDown, kWmKeyUp}));
    for (const KeyOffer& offer : offers) {
      EXPECT_TRUE(offer.offered);
      EXPECT_EQ(offer.test_result, c.answer.test_result);
      EXPECT_EQ(offer.test_eaten, c.answer.test_eaten);
      EXPECT_EQ(offer.real_called, c.real_called);
      // When no real call is made, the offer keeps S_OK and not eaten, whatever the script holds
      // for that call.
      EXPECT_EQ(offer.real_result, c.real_called ? c.answer.real_result : com::S_OK);
      // This is the sink's own flag as given: with a failed real call it is true although the key
      // reached the window, so it must not be read as the outcome.
      EXPECT_EQ(offer.eaten, c.real_called ? c.answer.real_eaten : com::FALSE);
      EXPECT_EQ(offer.reached_window, c.reached_window);
    }
    // The bar marks the caret, and the letter is lowercase because Shift is up.
    EXPECT_EQ(host.render_document(*document), c.reached_window ? "a|" : "|");
  }
  // Five rows with a press and a release each make 10 offers. stroke() returns only its own two;
  // the host's list grows until it is cleared.
  EXPECT_EQ(host.key_offers().size(), 2 * std::size(cases)) << "every call's offers are kept";
  host.clear_key_offers();
  EXPECT_TRUE(host.key_offers().empty());
}

TEST_F(SimKeyFlow, TheSinkHearsTheFocusedContextAndTheKeyDataWithTheLayoutsScanCodes) {
  advise(sink.get());
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  // A key given without a scan code gets the layout's, and one the layout has no entry for keeps
  // 0. Return alone has its scan code left at 0 and asks for the extended flag, so the code comes
  // from the layout and the flag from the test.
  const struct {
    KeyStroke key;
    std::uint32_t scan;
    bool extended;
  } cases[] = {
      {{'A'}, 0x1E, false},          {{'7'}, 0x08, false},       {{kVkSpace}, 0x39, false},
      {{0xBA}, 0x27, false},         {{kVkLeft}, 0x4B, true},    {{kVkDelete}, 0x53, true},
      {{'Q', 0x55}, 0x55, false},    // a scan code given is kept
      {{kVkReturn, 0, true}, 0x1C, true},  // the keypad's Enter: the layout's code, extended
      {{0x70}, 0x00, false},         // F1 is not in the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk 0x" << std::hex << c.key.vk);
    sink->heard.clear();
    (void)host.stroke(c.key);
    // The sink does not claim these keys, so it hears just the test calls, one for the press and
    // one for the release. The indexing below relies on there being two.
    ASSERT_EQ(sink->heard.size(), 2U);
    for (const HeardKey& heard : sink->heard) {
      EXPECT_EQ(heard.context, as_context(document));
      EXPECT_EQ(heard.wparam, c.key.vk);
      EXPECT_EQ(scan_of(heard.lparam), c.scan);
      EXPECT_EQ(extended_of(heard.lparam), c.extended);
      EXPECT_EQ(static_cast<std::uint64_t>(heard.lparam) & 0xFFFF, 1U) << "repeat count";
    }
    // At a first press the key was up before and is not being released, so both bits are clear; at
    // the release both are set.
    EXPECT_FALSE(was_down_of(sink->heard[0].lparam));
    EXPECT_FALSE(released_of(sink->heard[0].lparam));
    EXPECT_TRUE(was_down_of(sink->heard[1].lparam));
    EXPECT_TRUE(released_of(sink->heard[1].lparam));
  }

  // A key held repeats with its previous state set; with Alt held the keys are system keys,
  // offered the same way.
  sink->heard.clear();
  (void)host.press({'B'});
  (void)host.press({'B'});
  (void)host.release({'B'});
  // Two presses with no release between them and one release. The second press is the repeat, so
  // it finds the key already down.
  ASSERT_EQ(sink->heard.size(), 3U);
  EXPECT_EQ(sink->calls(), (std::vector<std::string>{"test down", "test down", "test up"}));
  EXPECT_TRUE(was_down_of(sink->heard[1].lparam));
  sink->heard.clear();
  std::vector<KeyOffer> offers = host.press({kVkMenu});
  for (const KeyOffer& offer : host.stroke({'F'})) offers.push_back(offer);
  for (const KeyOffer& offer : host.release({kVkMenu})) offers.push_back(offer);
  // Alt down, F down, F up, Alt up: Alt's own messages are system ones too, at its release as well
  // as its press.
  EXPECT_EQ(messages_of(offers),
            (std::vector<std::uint32_t>{kWmSysKeyDown, kWmSysKeyDown, kWmSysKeyUp, kWmSysKeyUp}));
  EXPECT_EQ(sink->calls(), (std::vector<std::string>{"test down", "test down", "test up", "test up"}));
  EXPECT_EQ(scan_of(sink->heard[0].lparam), 0x38U);
}

TEST_F(SimKeyFlow, KeysGoToTheForegroundSinkElseTheOnlyOneAndStraightOnWithNone) {
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  // Nothing has been advised yet, so the offer is marked as not offered and the key goes straight
  // to the window.
  std::vector<KeyOffer> offers = host.stroke({'A'});
  ASSERT_EQ(offers.size(), 2U);
  EXPECT_FALSE(offers[0].offered);
  EXPECT_TRUE(offers[0].reached_window);
  EXPECT_EQ(host.render_document(*document), "a|") << "no sink: the key types as it would without a text service";

  const ComPtr<RecordingKeySink> background = RecordingKeySink::make();
  // Advised without foreground, it still gets the keys as long as it is the only sink there is.
  advise(background.get(), kClient + 1, com::FALSE);
  (void)host.stroke({'B'});
  EXPECT_EQ(background->calls(), (std::vector<std::string>{"test down", "test up"})) << "the only sink";

  advise(sink.get(), kClient, com::TRUE);
  background->heard.clear();
  (void)host.stroke({'C'});
  EXPECT_EQ(sink->calls(), (std::vector<std::string>{"test down", "test up"}));
  EXPECT_TRUE(background->heard.empty()) << "the foreground sink hears the keys, not the other";

  // This leaves the first background sink alone; the one advised next makes two, and with no
  // foreground sink to prefer, neither is chosen.
  ASSERT_EQ(keystrokes->UnadviseKeyEventSink(kClient), com::S_OK);
  const ComPtr<RecordingKeySink> another = RecordingKeySink::make();
  advise(another.get(), kClient + 2, com::FALSE);
  offers = host.stroke({'D'});
  EXPECT_FALSE(offers[0].offered) << "two sinks and neither in the foreground: none is asked";
  EXPECT_TRUE(background->heard.empty());
  EXPECT_TRUE(another->heard.empty());
  // All four letters arrived: keys heard by a sink were not claimed, and the others were asked of
  // nobody.
  EXPECT_EQ(host.render_document(*document), "abcd|");
}

TEST_F(SimKeyFlow, TheKeySinkKeysGoToHearsTheKeyboardFocusButNotTheThreadsFocus) {
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  const ComPtr<RecordingKeySink> background = RecordingKeySink::make();
  advise(background.get(), kClient + 1, com::FALSE);
  advise(sink.get(), kClient, com::TRUE);
  // The return value is the number of sinks told: 1 while there is a sink that keys would go to,
  // and 0 at the end of the test, where there is none.
  EXPECT_EQ(host.thread_manager().notify_key_sink_focus(false), 1U);
  EXPECT_EQ(host.thread_manager().notify_key_sink_focus(true), 1U);
  (void)host.set_thread_focus(false);
  (void)host.set_thread_focus(true);
  // Two entries, both from the direct notifications above; switching the thread's focus off and on
  // added none.
  EXPECT_EQ(sink->focus, (std::vector<bool>{false, true})) << "the thread's focus has sinks of its own";
  EXPECT_TRUE(background->focus.empty()) << "only the sink keys go to";
  // Several sinks and none in the foreground: nobody to tell.
  ASSERT_EQ(keystrokes->UnadviseKeyEventSink(kClient), com::S_OK);
  const ComPtr<RecordingKeySink> another = RecordingKeySink::make();
  advise(another.get(), kClient + 2, com::FALSE);
  EXPECT_EQ(host.thread_manager().notify_key_sink_focus(true), 0U);
  EXPECT_TRUE(background->focus.empty());
  EXPECT_TRUE(another->focus.empty());
}

TEST_F(SimKeyFlow, InsideTheSinkTheKeyStateAndMessageTimeAreThoseOfTheKeyBeingOffered) {
  advise(sink.get());
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  ASSERT_TRUE(host.type_keys("a").has_value());
  // Both keys of "a" carry 20000; everything typed from here on carries 20040.
  advance_window_clock(40);
  ASSERT_TRUE(host.type_keys("B").has_value());
  // Shift down, B down, B up, Shift up.
  ASSERT_EQ(sink->heard.size(), 6U);
  // Skips the two calls of "a", so b[0] to b[3] are Shift down, B down, B up and Shift up.
  const std::vector<HeardKey> b(sink->heard.begin() + 2, sink->heard.end());
  EXPECT_EQ(b[0].wparam, kVkShift);
  EXPECT_EQ(b[1].wparam, 'B');
  EXPECT_TRUE(b[1].shift_down);
  EXPECT_TRUE(b[1].key_down);
  EXPECT_TRUE(b[2].shift_down);
  // The state is updated before the sink is asked, so a key already reads as up during its own
  // release, and as down during its press.
  EXPECT_FALSE(b[2].key_down) << "at its release the key is up";
  EXPECT_FALSE(b[3].shift_down) << "at Shift's release";
  EXPECT_FALSE(sink->heard[0].shift_down);
  EXPECT_EQ(sink->heard[0].time, 20000U);
  EXPECT_EQ(b[1].time, 20040U);

  // Caps Lock toggled on: a letter without Shift types uppercase.
  sink->heard.clear();
  advance_window_clock(10);
  (void)host.stroke({kVkCapital});
  advance_window_clock(5);
  (void)host.stroke({'C'});
  // Caps down, Caps up, C down, C up, so index 2 is the press of C. Its time is 20040 plus the 10
  // and the 5 the clock was moved on.
  ASSERT_EQ(sink->heard.size(), 4U);
  EXPECT_TRUE(sink->heard[0].caps_toggled) << "the press toggles it on";
  EXPECT_TRUE(sink->heard[2].caps_toggled);
  EXPECT_FALSE(sink->heard[2].shift_down);
  EXPECT_EQ(sink->heard[2].time, 20055U);
  EXPECT_EQ(host.render_document(*document), "aBC|");
}

TEST_F(SimKeyFlow, TheApplicationTypesEditsAndMovesTheCaretAndTellsEachEdit) {
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  const auto edits = fixtures::RecordingSinks::make();
  // Gives the context a name, the "doc" in the recorded "end edit doc".
  edits->call(as_context(document), "doc");
  const auto source = ComPtr<tsf::ITfContext>(document.get()).query<tsf::ITfSource>(tsf::IID_ITfSource);
  DWORD cookie = 0;
  ASSERT_EQ(source->AdviseSink(tsf::IID_ITfTextEditSink, edits->unknown(), &cookie), com::S_OK);

  ASSERT_TRUE(host.type_keys("ab").has_value());
  EXPECT_EQ(host.render_document(*document), "ab|");
  EXPECT_EQ(edits->take(), (std::vector<std::string>{"end edit doc", "end edit doc"})) << "one edit per character";

  // The steps build on each other: each starts from the line the step before it left, so moving or
  // removing one changes what the rest must expect.
  const struct {
    std::uint32_t key;
    std::string line;
  } steps[] = {
      {kVkLeft, "a|b"},  {kVkLeft, "|ab"},  {kVkLeft, "|ab"},  // at the start it stays
      {kVkRight, "a|b"}, {kVkEnd, "ab|"},   {kVkRight, "ab|"}, {kVkHome, "|ab"},
      {kVkBack, "|ab"},  // nothing before the caret
      {kVkEnd, "ab|"},   {kVkBack, "a|"},
      {kVkReturn, "a|"}, {kVkTab, "a|"},  // their characters are control characters, not typed
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    // Taken before the key so that the edits to expect can be worked out. Backspace at "|ab"
    // changes nothing and must tell none; at "ab|" it gives "a|" and must tell one. A caret move
    // alone counts as a change.
    const std::string before = host.render_document(*document);
    (void)host.stroke({step.key});
    EXPECT_EQ(host.render_document(*document), step.line);
    EXPECT_EQ(edits->take().size(), before == step.line ? 0U : 1U) << "an edit is told only when it changed something";
  }
  ASSERT_TRUE(host.type_keys("xyz").has_value());
  // The line is now "axyz", so [2, 4) selects "yz" and Left puts the caret at 2. The next two
  // cases select "xy" by [1, 3): Right puts the caret at 3, and Backspace leaves "az" with the
  // caret at 1.
  document->set_selection(2, 4);
  (void)host.stroke({kVkLeft});
  EXPECT_EQ(host.render_document(*document), "ax|yz") << "Left collapses a selection to its start";
  document->set_selection(1, 3);
  (void)host.stroke({kVkRight});
  EXPECT_EQ(host.render_document(*document), "axy|z") << "Right to its end";
  document->set_selection(1, 3);
  (void)host.stroke({kVkBack});
  EXPECT_EQ(host.render_document(*document), "a|z") << "Backspace deletes the selection";
  EXPECT_EQ(source->UnadviseSink(cookie), com::S_OK);
}

TEST_F(SimKeyFlow, TypeKeysHoldsShiftForShiftedCharactersAndTypesNothingWhenOneHasNoKey) {
  advise(sink.get());
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  const auto typed = host.type_keys("A!");
  ASSERT_TRUE(typed.has_value());
  std::vector<WPARAM> keys;
  for (const KeyOffer& offer : *typed) keys.push_back(offer.wparam);
  // Shift is pressed and released for each character, not held over both: four messages for "A"
  // and four for "!", which is Shift with the 1 key.
  EXPECT_EQ(keys, (std::vector<WPARAM>{kVkShift, 'A', 'A', kVkShift, kVkShift, '1', '1', kVkShift}));
  EXPECT_EQ(host.render_document(*document), "A!|");

  sink->heard.clear();
  // The whole string is checked before a key is pressed. The "b" has a key, but the tab at index 1
  // has none, so not even the "b" is typed. The Tab key itself can still be pressed through
  // stroke().
  const auto refused = host.type_keys("b\tc");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().index, 1U);
  EXPECT_EQ(refused.error().character, '\t');
  EXPECT_TRUE(sink->heard.empty());
  EXPECT_EQ(host.render_document(*document), "A!|");
}

TEST_F(SimKeyFlow, WithoutAFocusedDocumentTheSinkGetsANullContextAndTheWindowStillTheKey) {
  advise(sink.get());
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  (void)host.focus_no_document();
  const std::vector<KeyOffer> offers = host.stroke({'A'});
  // A key event sink therefore has to cope with a null context; this one only stores it.
  ASSERT_EQ(sink->heard.size(), 2U);
  EXPECT_EQ(sink->heard[0].context, nullptr);
  EXPECT_EQ(sink->heard[1].context, nullptr);
  EXPECT_TRUE(offers[0].reached_window) << "the window system's focus stayed with the window";
}

TEST_F(SimKeyFlow, ASessionTheSinkQueuesWhileEatingAKeyRunsBeforeTheCallReturns) {
  advise(sink.get());
  const ComPtr<SimContext> document = host.focus_new_document(u"");
  // The key must be claimed in the test call, or OnKeyDown, and with it the hook that asks for the
  // session, would never run.
  sink->answers['N'] = {com::S_OK, com::TRUE, com::S_OK, com::TRUE};
  const auto session = fixtures::TestSession::make([&](TfEditCookie cookie) {
    const auto insert = ComPtr<tsf::ITfContext>(document.get()).query<tsf::ITfInsertAtSelection>(tsf::IID_ITfInsertAtSelection);
    // With TF_IAS_NOQUERY no range is given back, so the last argument may be null. The length of
    // 1 counts UTF-16 units.
    return insert->InsertTextAtSelection(cookie, tsf::TF_IAS_NOQUERY, u"你", 1, nullptr);
  });
  sink->on_key_down = [&](tsf::ITfContext* context) {
    HRESULT result = com::E_FAIL;
    EXPECT_EQ(context->RequestEditSession(kClient, session.get(), tsf::TF_ES_ASYNC | tsf::TF_ES_READWRITE, &result),
              com::S_OK);
    // A queued session has no outcome yet, so result holds TF_S_ASYNC and not what the session's
    // body returns.
    EXPECT_EQ(result, tsf::TF_S_ASYNC);
  };
  (void)host.stroke({'N'});
  // One cookie means the session ran exactly once, and it had done so by the time stroke()
  // returned.
  EXPECT_EQ(session->cookies.size(), 1U);
  EXPECT_EQ(host.render_document(*document), "你|") << "the key itself was eaten";
}


TEST_F(SimKeyFlow, APreservedCombinationGoesToItsHoldersOnPreservedKeyBeforeTheKeyFlow) {
  advise(sink.get());
  const ComPtr<SimContext> context = host.focus_new_document(u"");
  const GUID guid{0x8E2A6F31, 0x4C7B, 0x4E0A, {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, 0x03, 0x01}};
  const tsf::TF_PRESERVEDKEY ctrl_space{0x20, tsf::TF_MOD_CONTROL};
  ASSERT_EQ(keystrokes->PreserveKey(kClient, guid, &ctrl_space, u"switch", 6), com::S_OK);
  // A different GUID does not help: the combination itself is what can be held only once.
  EXPECT_EQ(keystrokes->PreserveKey(kClient, GUID{1}, &ctrl_space, u"again", 5), kAlreadyExists)
      << "one holder per combination";

  // Eaten: the key goes no further, not even to the key flow.
  sink->preserved_eaten = com::TRUE;
  (void)host.press(KeyStroke{kVkControl});
  // Pressing Control was offered to the sink as a key of its own, so that call is dropped before
  // the space is looked at.
  sink->heard.clear();
  std::vector<KeyOffer> offers = host.press(KeyStroke{0x20});
  EXPECT_EQ(sink->calls(), std::vector<std::string>{"preserved"});
  ASSERT_EQ(sink->preserved.size(), 1U);
  EXPECT_EQ(sink->preserved[0], guid);
  EXPECT_EQ(sink->heard[0].context, as_context(context));
  // The press still leaves one offer in the record, marked as preserved.
  ASSERT_EQ(offers.size(), 1U);
  EXPECT_TRUE(offers[0].preserved);
  EXPECT_FALSE(offers[0].reached_window);
  // A release is no preserved key: the key flow hears it.
  sink->heard.clear();
  (void)host.release(KeyStroke{0x20});
  EXPECT_EQ(sink->calls(), std::vector<std::string>{"test up"});
  (void)host.release(KeyStroke{kVkControl});

  // Not eaten: the key flow goes on as for any key.
  sink->preserved_eaten = com::FALSE;
  (void)host.press(KeyStroke{kVkControl});
  sink->heard.clear();
  offers = host.press(KeyStroke{0x20});
  // The preserved call comes first, and since it did not eat the key, the usual test call follows
  // for the same press.
  EXPECT_EQ(sink->calls(), (std::vector<std::string>{"preserved", "test down"}));
  (void)host.release(KeyStroke{0x20});
  (void)host.release(KeyStroke{kVkControl});

  // Other modifiers, and the combination once unpreserved, are plain keys.
  sink->heard.clear();
  (void)host.stroke(KeyStroke{0x20});
  // Control is up here, so the space alone does not match the combination held.
  EXPECT_EQ(sink->calls(), (std::vector<std::string>{"test down", "test up"}));
  // GUID and combination must both match: the wrong GUID is refused and the combination stays
  // held, which is why the next call can still succeed.
  EXPECT_EQ(keystrokes->UnpreserveKey(GUID{1}, &ctrl_space), tsf::CONNECT_E_NOCONNECTION);
  EXPECT_EQ(keystrokes->UnpreserveKey(guid, &ctrl_space), com::S_OK);
  (void)host.press(KeyStroke{kVkControl});
  sink->heard.clear();
  (void)host.press(KeyStroke{0x20});
  EXPECT_EQ(sink->calls(), std::vector<std::string>{"test down"});
  (void)host.release(KeyStroke{0x20});
  (void)host.release(KeyStroke{kVkControl});
}

TEST_F(SimKeyFlow, ACombinationAnotherInputMethodHoldsIsRefused) {
  const tsf::TF_PRESERVEDKEY shift_space{0x20, tsf::TF_MOD_SHIFT};
  // Makes the combination look taken by a client other than the ones in this test, so the refusal
  // does not depend on an earlier PreserveKey here.
  host.thread_manager().preserved_keys().hold_for_another_client(shift_space);
  EXPECT_EQ(keystrokes->PreserveKey(kClient, GUID{2}, &shift_space, u"x", 1), kAlreadyExists);
  EXPECT_EQ(keystrokes->PreserveKey(kClient, GUID{2}, nullptr, u"x", 1), com::E_INVALIDARG);
  // The combination is still held elsewhere, yet the answer is E_INVALIDARG and not
  // kAlreadyExists: the client id is checked before the holder.
  EXPECT_EQ(keystrokes->PreserveKey(0, GUID{2}, &shift_space, u"x", 1), com::E_INVALIDARG);
}

}  // namespace
}  // namespace tavn::sim
