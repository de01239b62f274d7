// SPDX-License-Identifier: Apache-2.0
// The simulated application's accelerators in its document windows: Ctrl+A, C, V and Z taken by
// its own message loop after the key sink (and after a WH_GETMESSAGE hook's rewrite) and sent as
// commands instead of reaching the window, the commands' work through the clipboard and a
// one-level undo, the Delete key, and the options that end compositions before a copy and change
// another unit during every command.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"
#include "sim/ranges.h"
#include "sim_recording_sinks.h"
#include "sim_test_session.h"
#include "tip/tsf/composition.h"

namespace tavn::sim {
namespace {

using tsf::LPARAM;
using tsf::WPARAM;

constexpr TfClientId kClient = 1;
constexpr std::uintptr_t kHeardId = 71;
constexpr std::string_view kOtherClass = "SimAcceleratorsOtherClass";

// Control, Shift and Alt are matched by their side-neutral codes, while the Windows key only has a
// left and a right code, so both are listed.
bool is_modifier(std::uintptr_t key) {
  return key == kVkControl || key == kVkShift || key == kVkMenu || key == kVkLWin || key == kVkRWin;
}

// What the document window heard of the keys and commands (the modifier keys left out).
struct Heard {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;  // kept for commands only
  // Compares all three fields, which is why the recorder stores 0 as the lparam of a key: an
  // expected entry can then leave out repeat counts and scan codes.
  friend bool operator==(const Heard&, const Heard&) = default;
};

// Builds the wParam of a command message as an accelerator sends it: the command in the low word
// and 1 in the high word, where a menu choice would have 0. Command 5, say, becomes 0x10005.
std::uintptr_t from_accelerator(std::uint16_t command) { return command | (std::uintptr_t{1} << 16); }

// A key event sink that claims and eats the keys it is told to, and lets every other one through.
class EatingKeySink final : public ComObject<tsf::ITfKeyEventSink> {
 public:
  // The new object already carries one reference, and adopt takes it over without adding another,
  // so the returned pointer is the sole owner.
  static ComPtr<EatingKeySink> make(std::set<WPARAM> eats) {
    return ComPtr<EatingKeySink>::adopt(new EatingKeySink(std::move(eats)));
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    // Answers only to its own interface and IUnknown. The out pointer was nulled first, so a
    // refused caller is left holding null and not a stale pointer.
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfKeyEventSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfKeyEventSink*>(this), out);
  }
  HRESULT OnSetFocus(BOOL) override { return com::S_OK; }
  HRESULT OnTestKeyDown(tsf::ITfContext*, WPARAM key, LPARAM, BOOL* eaten) override { return answer(key, eaten); }
  HRESULT OnTestKeyUp(tsf::ITfContext*, WPARAM key, LPARAM, BOOL* eaten) override { return answer(key, eaten); }
  HRESULT OnKeyDown(tsf::ITfContext*, WPARAM key, LPARAM, BOOL* eaten) override { return answer(key, eaten); }
  HRESULT OnKeyUp(tsf::ITfContext*, WPARAM key, LPARAM, BOOL* eaten) override { return answer(key, eaten); }
  HRESULT OnPreservedKey(tsf::ITfContext*, const GUID&, BOOL* eaten) override {
    *eaten = com::FALSE;
    return com::S_OK;
  }

 private:
  explicit EatingKeySink(std::set<WPARAM> eats) : eats_(std::move(eats)) {}
  // The test calls and the real key calls share this one answer, so a key claimed in the test
  // phase is also eaten when it is delivered. Presses and releases are treated alike.
  HRESULT answer(WPARAM key, BOOL* eaten) const {
    *eaten = eats_.contains(key) ? com::TRUE : com::FALSE;
    return com::S_OK;
  }
  std::set<WPARAM> eats_;
};

// A composition's owner that notes, at each termination, how far the clipboard had changed.
class TerminationSink final : public ComObject<tsf::ITfCompositionSink> {
 public:
  static ComPtr<TerminationSink> make() { return ComPtr<TerminationSink>::adopt(new TerminationSink); }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfCompositionSink) return com::E_NOINTERFACE;
    return hand_out(static_cast<tsf::ITfCompositionSink*>(this), out);
  }
  HRESULT OnCompositionTerminated(TfEditCookie, tsf::ITfComposition*) override {
    // The sequence number grows as the clipboard's content changes, so comparing the noted value
    // with one read before a copy shows whether the owner was told before or after the copy
    // touched the clipboard.
    clipboard_changes_heard.push_back(clipboard_sequence_number());
    return com::S_OK;
  }
  std::vector<std::uint32_t> clipboard_changes_heard;
};

// Replaces the clipboard's content as owner. Without a text the clipboard is left emptied, with no
// text on it at all, which differs from passing an empty string: that one does place a text, of
// length zero.
void put_on_clipboard(WindowHandle owner, std::optional<std::u16string> text) {
  // A failed ASSERT leaves only this helper, not the test that called it. The test is marked as
  // failed but runs on with the old clipboard content.
  ASSERT_TRUE(open_clipboard(owner));
  // Emptying comes before setting, since it drops the old content and makes the window that opened
  // the clipboard its owner.
  EXPECT_TRUE(empty_clipboard());
  if (text) {
    EXPECT_TRUE(set_clipboard_text(*text));
  }
  EXPECT_TRUE(close_clipboard());
}

// Gives nullopt both when the clipboard cannot be opened and when it holds no text, so a test that
// expects nullopt cannot tell the two apart.
std::optional<std::u16string> clipboard_now() {
  if (!open_clipboard(WindowHandle{})) return std::nullopt;
  // The text is taken into a local while the clipboard is open, so that it can be closed again
  // before returning. Left open, it would block the next open by another window.
  std::optional<std::u16string> text = clipboard_text();
  (void)close_clipboard();
  return text;
}

class SimAccelerators : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key state is reached through a free function and not through the host, so a modifier
    // left down by an earlier test could otherwise turn a plain key here into a shortcut.
    reset_key_state();
    (void)register_class(WindowClass{std::string(kOtherClass), def_window_proc, 0});
    // This window has a procedure of its own that answers 0 to everything. It serves only as a
    // clipboard owner that is distinct from the document windows.
    elsewhere = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  }
  // Runs before the fixture's members are destroyed, so the host is still there while the extra
  // window goes away.
  void TearDown() override {
    (void)destroy_window(elsewhere);
    reset_key_state();
    (void)unregister_class(kOtherClass);
  }

  // A focused document over text with selection selected, whose window is heard and whose edits
  // the recording sinks hear.
  ComPtr<SimContext> open(std::u16string text, Anchors selection, DocumentWindow window = {}) {
    ComPtr<SimContext> context = host.focus_new_document(std::move(text), std::move(window));
    // The selection is set before the sink is advised, so this change is not among the edits a
    // test counts.
    context->set_selection(selection.start, selection.end);
    DWORD cookie = 0;
    // One sinks object is advised at each document a test opens, so its records run on from case
    // to case. Tests that count edits empty them first.
    EXPECT_EQ(context->AdviseSink(tsf::IID_ITfTextEditSink, edits->unknown(), &cookie), com::S_OK);
    // Table tests open one document per case, and the comparisons are with the whole list, so what
    // the previous window heard must go.
    heard.clear();
    const bool subclassed = set_window_subclass(
        host.document_window(*context),
        [this](WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp, std::uintptr_t,
               std::uintptr_t) {
          // Modifier presses and releases are left out, so the expected lists hold just the
          // letter's own messages whichever modifiers a case holds down.
          const bool modifier_key = (m == kWmKeyDown || m == kWmKeyUp) && is_modifier(wp);
          const bool kept = m == kWmCommand || m == kWmKeyDown || m == kWmKeyUp || m == kWmChar;
          // Records first and forwards afterwards, so the list is in order of arrival. The message
          // is always passed on, so listening does not alter what the window does with it.
          if (kept && !modifier_key) heard.push_back({m, wp, m == kWmCommand ? lp : 0});
          return def_subclass_proc(w, m, wp, lp);
        },
        kHeardId, 0);
    EXPECT_TRUE(subclassed);
    return context;
  }
  // Holds the modifiers, strokes key, lets them go again; the offers made for key.
  std::vector<KeyOffer> with_held(std::vector<std::uint32_t> modifiers, std::uint32_t key) {
    for (const std::uint32_t modifier : modifiers) (void)host.press({modifier});
    // Only the offers of the key itself are returned. Those made for the modifiers are dropped, so
    // index 0 is the key's press and index 1 its release.
    std::vector<KeyOffer> offers = host.stroke({key});
    // Modifiers are let go in the reverse order of pressing, as a hand would do it, and none stays
    // held for the next stroke.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) (void)host.release({*it});
    return offers;
  }
  std::vector<KeyOffer> ctrl(std::uint32_t key) { return with_held({kVkControl}, key); }
  void advise_key_sink(tsf::ITfKeyEventSink* sink) {
    const auto keystrokes =
        ComPtr<tsf::ITfThreadMgr>(host.thread_mgr()).query<tsf::ITfKeystrokeMgr>(tsf::IID_ITfKeystrokeMgr);
    ASSERT_EQ(keystrokes->AdviseKeyEventSink(kClient, sink, com::TRUE), com::S_OK);
  }
  std::string line(const ComPtr<SimContext>& context) const { return host.render_document(*context); }

  SimHost host;
  ComPtr<fixtures::RecordingSinks> edits = fixtures::RecordingSinks::make();
  std::vector<Heard> heard;
  WindowHandle elsewhere;  // another window of the test's, which puts things on the clipboard
};

// The window must hear exactly two things, the command and then the key's release. A missing press
// shows that the message loop took the key, and a missing character that it was not translated
// either.
TEST_F(SimAccelerators, ACtrlLetterOfTheTableIsSentAsItsCommandAndTheKeyGoesNoFurther) {
  const struct {
    std::uint32_t key;
    std::uint16_t command;
    std::string line;
  } cases[] = {
      {'A', kSimCommandSelectAll, "[abc]"},
      {'C', kSimCommandCopy, "a[b]c"},
      {'V', kSimCommandPaste, "a[b]c"},  // nothing on the clipboard
      {'Z', kSimCommandUndo, "a[b]c"},   // nothing to undo
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    // Emptied for each case because the cases run in one test: the Ctrl+C case leaves "b" on the
    // clipboard, and the Ctrl+V case after it would paste that over the selection and end as
    // "ab|c" in place of "a[b]c".
    put_on_clipboard(WindowHandle{}, std::nullopt);
    const ComPtr<SimContext> document = open(u"abc", {1, 2});
    const std::vector<KeyOffer> offers = ctrl(c.key);
    EXPECT_EQ(heard, (std::vector<Heard>{{kWmCommand, from_accelerator(c.command), 0}, {kWmKeyUp, c.key, 0}}))
        << "neither the key press nor a character reached the window";
    // One stroke makes two offers, the press and the release. The size is asserted because the
    // lines below index both.
    ASSERT_EQ(offers.size(), 2U);
    EXPECT_TRUE(offers[0].accelerator);
    EXPECT_FALSE(offers[0].reached_window);
    EXPECT_FALSE(offers[1].accelerator) << "the release is no accelerator";
    EXPECT_TRUE(offers[1].reached_window);
    EXPECT_EQ(line(document), c.line);
  }
}

// Each row breaks one condition for an accelerator: exactly Ctrl held, a letter of the table, a
// window of the document class, and a key the sink left alone. Ctrl+A would otherwise show as
// "[abc]", so an unchanged line also shows that no command ran.
TEST_F(SimAccelerators, OtherModifiersKeysAndWindowsAndAKeyTheSinkAteRunNoCommand) {
  // The sink stays advised for the whole table but eats only V, so the other rows show keys that
  // pass through it.
  const ComPtr<EatingKeySink> sink = EatingKeySink::make({'V'});
  advise_key_sink(sink.get());
  const struct {
    const char* what;
    std::vector<std::uint32_t> modifiers;
    std::uint32_t key;
    std::string window_class;
    bool reaches_window;
    std::string line;
  } cases[] = {
      {"Ctrl+Shift+A", {kVkControl, kVkShift}, 'A', "", true, "a[b]c"},
      {"Ctrl+Alt+A", {kVkControl, kVkMenu}, 'A', "", true, "a[b]c"},
      {"Ctrl+left Win+A", {kVkControl, kVkLWin}, 'A', "", true, "a[b]c"},
      {"Ctrl+right Win+A", {kVkControl, kVkRWin}, 'A', "", true, "a[b]c"},
      {"Ctrl+B", {kVkControl}, 'B', "", true, "a[b]c"},
      {"A alone types", {}, 'A', "", true, "aa|c"},
      {"Ctrl+A in a window of another class", {kVkControl}, 'A', std::string(kOtherClass), true, "a[b]c"},
      {"Ctrl+V, which the key sink eats", {kVkControl}, 'V', "", false, "a[b]c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ComPtr<SimContext> document = open(u"abc", {1, 2}, DocumentWindow{c.window_class});
    const std::vector<KeyOffer> offers = with_held(c.modifiers, c.key);
    ASSERT_FALSE(offers.empty());
    EXPECT_FALSE(offers[0].accelerator);
    EXPECT_EQ(offers[0].reached_window, c.reaches_window);
    for (const Heard& h : heard) EXPECT_NE(h.message, kWmCommand);
    const Heard pressed{kWmKeyDown, c.key, 0};
    // The press must be the first thing heard exactly when the row says it reaches the window. For
    // the eaten V the list is empty or starts with something else, so both sides are false.
    EXPECT_EQ(!heard.empty() && heard.front() == pressed, c.reaches_window);
    EXPECT_EQ(line(document), c.line);
  }
}

TEST_F(SimAccelerators, CtrlCCopiesTheSelectionCtrlVPastesItElsewhereAndCtrlZUndoesThePaste) {
  const ComPtr<SimContext> document = open(u"hello world", {0, 5});
  const WindowHandle window = host.document_window(*document);
  // The clipboard first belongs to another window with another text, so both the content and the
  // owner checked after the copy can only come from the copy.
  put_on_clipboard(elsewhere, u"old");

  (void)ctrl('C');
  EXPECT_EQ(clipboard_now(), std::optional<std::u16string>(u"hello"));
  EXPECT_EQ(clipboard_owner(), std::optional<WindowHandle>(window)) << "opened with the window and emptied";
  EXPECT_TRUE(edits->take().empty()) << "a copy edits nothing";

  (void)host.stroke({kVkEnd});
  (void)edits->take();
  // The End key moves the caret, which the sinks hear too. Both records are emptied so that the
  // paste's edit is the only one counted.
  edits->end_edits.clear();
  (void)ctrl('V');
  EXPECT_EQ(line(document), "hello worldhello|");
  ASSERT_EQ(edits->end_edits.size(), 1U);
  // "hello world" has 11 units and the pasted "hello" 5, so the changed range runs from 11 to 16.
  EXPECT_EQ(edits->end_edits[0].changed, (std::vector<Anchors>{{11, 16}}));

  edits->end_edits.clear();
  (void)ctrl('Z');
  EXPECT_EQ(line(document), "hello world|");
  ASSERT_EQ(edits->end_edits.size(), 1U);
  // Undoing removes those 5 units again. What is left of the changed range is the empty spot at
  // 11.
  EXPECT_EQ(edits->end_edits[0].changed, (std::vector<Anchors>{{11, 11}}));

  edits->end_edits.clear();
  (void)ctrl('Z');
  EXPECT_EQ(line(document), "hello world|") << "one level: the undo is not undone";
  EXPECT_TRUE(edits->end_edits.empty());
}

TEST_F(SimAccelerators, NothingToMoveLeavesTheClipboardOrTheDocumentAsItWas) {
  const ComPtr<SimContext> document = open(u"abc", {1, 1});
  const WindowHandle window = host.document_window(*document);
  put_on_clipboard(window, u"kept");
  // The sequence number is compared as well as the text, because a copy that emptied the clipboard
  // and wrote the same text back would still have changed it.
  const std::uint32_t changes = clipboard_sequence_number();
  (void)ctrl('C');
  EXPECT_EQ(clipboard_now(), std::optional<std::u16string>(u"kept")) << "an empty selection copies nothing";
  EXPECT_EQ(clipboard_sequence_number(), changes);

  document->set_selection(1, 2);
  // A clipboard without text and one with an empty text are different states. In neither may the
  // paste replace the selected "b" with nothing.
  const std::optional<std::u16string> nothing_to_paste[] = {std::nullopt, u""};
  for (const std::optional<std::u16string>& on_clipboard : nothing_to_paste) {
    SCOPED_TRACE(on_clipboard ? "an empty text" : "no text");
    put_on_clipboard(window, on_clipboard);
    (void)edits->take();
    (void)ctrl('V');
    EXPECT_EQ(line(document), "a[b]c");
    EXPECT_TRUE(edits->take().empty());
  }
}

// Undo puts back the replaced text together with the selection there was before the edit, at the
// place where the edit now lies. A second Ctrl+Z in each row shows that the first one used up the
// only level.
TEST_F(SimAccelerators, CtrlZPutsBackWhatTheLastTextEditReplacedWhereverItMovedSince) {
  const struct {
    const char* what;
    std::u16string text;
    Anchors selected;
    std::function<void(SimHost&, SimContext&)> edit;
    std::string edited;
    std::string undone;
  } cases[] = {
      {"typing over a selection", u"abcd", {1, 3}, [](SimHost& h, SimContext&) { (void)h.type_keys("x"); },
       "ax|d", "a[bc]d"},
      {"Backspace", u"abcd", {2, 2}, [](SimHost& h, SimContext&) { (void)h.stroke({kVkBack}); }, "a|cd", "ab|cd"},
      {"Delete over a selection", u"abcd", {1, 3}, [](SimHost& h, SimContext&) { (void)h.stroke({kVkDelete}); },
       "a|d", "a[bc]d"},
      {"a paste, then text put in before it", u"abcd", {4, 4},
       [](SimHost& h, SimContext& c) {
         (void)h.application_paste(c, u"xy");
         // A change made directly by the application moves the remembered place without becoming
         // the edit to undo. The paste covered [4, 6), the two units put in front shift it to [6,
         // 8), and undo removes that range, giving "zzabcd|".
         c.replace_text(0, 0, u"zz");
       },
       "zzabcdxy|", "zzabcd|"},
      {"typing, then the caret moved", u"ab", {2, 2},
       [](SimHost& h, SimContext&) {
         (void)h.type_keys("c");
         (void)h.stroke({kVkHome});
       },
       "|abc", "ab|"},
      {"two typed characters: only the last", u"ab", {2, 2}, [](SimHost& h, SimContext&) { (void)h.type_keys("cd"); },
       "abcd|", "abc|"},
      {"a selection moved only: nothing to undo", u"ab", {1, 1},
       [](SimHost& h, SimContext& c) { (void)h.application_select_all(c); }, "[ab]", "[ab]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ComPtr<SimContext> document = open(c.text, c.selected);
    c.edit(host, *document);
    EXPECT_EQ(line(document), c.edited);
    (void)ctrl('Z');
    EXPECT_EQ(line(document), c.undone);
    (void)ctrl('Z');
    EXPECT_EQ(line(document), c.undone) << "one level";
  }
}

// With a caret, the unit after it goes: at 1 in "abc" that is "b". With a selection, only the
// selection goes and no further unit.
TEST_F(SimAccelerators, DeleteRemovesTheSelectionOrTheUnitAfterTheCaret) {
  const struct {
    Anchors selected;
    std::string line;
    // At the end of the text the count is 0, so a Delete with nothing to remove must not even be
    // reported as an empty edit.
    std::size_t edits_told;
  } cases[] = {
      {{1, 1}, "a|c", 1},
      {{3, 3}, "abc|", 0},  // nothing after the caret
      {{0, 2}, "|c", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ComPtr<SimContext> document = open(u"abc", c.selected);
    (void)edits->take();
    (void)host.stroke({kVkDelete});
    EXPECT_EQ(line(document), c.line);
    EXPECT_EQ(edits->take().size(), c.edits_told);
  }
}

TEST_F(SimAccelerators, CopyCanTerminateTheLiveCompositionsBeforeItCopies) {
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "ending them" : "leaving them");
    // The selection [1, 3) overlaps the composition [0, 2) only in part. The copied text must be
    // the selected "bc" whether or not the composition is ended, as neither its text nor its
    // bounds count.
    const ComPtr<SimContext> document = open(u"abcd", {1, 3});
    const ComPtr<TerminationSink> owner = TerminationSink::make();
    fixtures::run_session(*document, kClient, tsf::TF_ES_READWRITE, [&](TfEditCookie cookie) {
      const ComPtr<SimRange> range = SimRange::create(*document, {0, 2});
      ComPtr<tsf::ITfComposition> composition;
      EXPECT_EQ(document->StartComposition(cookie, range.get(), owner.get(), composition.put()), com::S_OK);
    });
    put_on_clipboard(host.document_window(*document), u"old");
    // Read after the clipboard was filled and before the copy. If the owner notes this same
    // number, it was told before the copy emptied the clipboard.
    const std::uint32_t before_copy = clipboard_sequence_number();
    host.set_copy_ends_compositions(ends);
    (void)ctrl('C');
    EXPECT_EQ(owner->clipboard_changes_heard,
              ends ? std::vector<std::uint32_t>{before_copy} : std::vector<std::uint32_t>{})
        << "the owner is told before anything is copied";
    // With the option off the composition must survive the copy, so the document still lists it.
    EXPECT_EQ(document->compositions().empty(), ends);
    EXPECT_EQ(clipboard_now(), std::optional<std::u16string>(u"bc"));
    (void)document->terminate_all_compositions();
  }
}

TEST_F(SimAccelerators, ASideEditChangesItsUnitBeforeEachCommandAndIsNeverUndone) {
  const ComPtr<SimContext> document = open(u"abcd", {4, 4});
  host.set_command_side_edit(SideEdit{0, u'Z'});
  (void)ctrl('A');
  // The unit at 0 is replaced first, turning "abcd" into "Zbcd", and only then is everything
  // selected.
  EXPECT_EQ(line(document), "[Zbcd]");
  ASSERT_EQ(edits->end_edits.size(), 2U) << "the side edit is an edit of its own, told first";
  EXPECT_EQ(edits->end_edits[0].changed, (std::vector<Anchors>{{0, 1}}));
  // Selecting all changes no text, so its edit has no changed range and reports only the
  // selection.
  EXPECT_TRUE(edits->end_edits[1].changed.empty());
  EXPECT_TRUE(edits->end_edits[1].selection_changed);

  (void)host.stroke({kVkEnd});
  (void)host.type_keys("x");
  // Traced: the text is "Zbcdx" after typing. The side edit makes it "ZYcdx", and the undo then
  // removes the x, giving "ZYcd". Had the side edit become the latest undoable edit, the b would
  // have come back and the x stayed.
  host.set_command_side_edit(SideEdit{1, u'Y'});
  (void)ctrl('Z');
  EXPECT_EQ(line(document), "ZYcd|") << "the typing is undone, not the side edit";

  // The text has 4 units, at 0 to 3, so position 4 is the first one past it. The single edit
  // counted below is the selecting itself.
  host.set_command_side_edit(SideEdit{4, u'Q'});
  edits->end_edits.clear();
  (void)ctrl('A');
  EXPECT_EQ(line(document), "[ZYcd]") << "past the text: no unit there to replace, nothing added";
  EXPECT_EQ(edits->end_edits.size(), 1U);

  host.set_command_side_edit(std::nullopt);
  (void)host.stroke({kVkEnd});
  edits->end_edits.clear();
  (void)ctrl('Z');
  EXPECT_TRUE(edits->end_edits.empty()) << "no side edit, and nothing left to undo";
}

TEST_F(SimAccelerators, APostedMessageAHookRewritesIntoCtrlCIsTakenAsTheAccelerator) {
  constexpr std::uint32_t kRewritten = kWmApp + 7;
  for (const bool key_pump : {false, true}) {
    SCOPED_TRACE(key_pump ? "the key pump" : "pump()");
    const ComPtr<SimContext> document = open(u"abcd", {1, 3});
    const WindowHandle window = host.document_window(*document);
    put_on_clipboard(window, u"old");
    // Declared apart from its assignment because the callback captures it by reference and needs
    // the handle when it passes the call on.
    HookHandle hook;
    hook = set_windows_hook(HookKind::GetMessage, [&](int code, std::uintptr_t wparam, std::intptr_t lparam) {
      // Rewritten in place, as a text service's hook turns its own message into a key.
      auto* message = reinterpret_cast<WindowMessage*>(lparam);
      // Only the test's own message in this window is rewritten. The hook also sees other
      // messages, such as the release of Ctrl, and must leave them as they are.
      if (message != nullptr && message->window == window && message->message == kRewritten) {
        message->message = kWmKeyDown;
        message->wparam = 'C';
        // Follows the layout of a key message's lParam: a repeat count of 1 in the low word and
        // the scan code in the byte above it.
        message->lparam = 0x002E0001;
      }
      return call_next_hook(hook, code, wparam, lparam);
    });
    ASSERT_NE(hook.value, 0U);
    (void)host.press({kVkControl});
    // Posted while Ctrl is down, since the rewritten C counts as a shortcut only with Ctrl held
    // when the loop takes it.
    ASSERT_TRUE(post_message(window, kRewritten, 0, 0));
    // Drops the offer made for the Ctrl press, so that an offer for C would be the first in the
    // list.
    host.clear_key_offers();
    // Releasing a key pumps the queue by itself, so in this branch the posted message is met by
    // the key pump, ahead of the release. In the other branch pump() has taken it before Ctrl is
    // let go.
    if (key_pump) {
      (void)host.release({kVkControl});
    } else {
      (void)host.pump();
      (void)host.release({kVkControl});
    }
    // Removed in each round, because the callback refers to locals of the loop body that end with
    // it.
    EXPECT_TRUE(unhook_windows_hook(hook));
    EXPECT_EQ(clipboard_now(), std::optional<std::u16string>(u"bc"));
    EXPECT_EQ(heard, (std::vector<Heard>{{kWmCommand, from_accelerator(kSimCommandCopy), 0}}))
        << "the rewritten key never reached the window";
    const bool offered_as_key = !host.key_offers().empty() && host.key_offers()[0].wparam == 'C';
    EXPECT_EQ(offered_as_key, key_pump) << "only the key pump offers it to the framework first";
  }
}

}  // namespace
}  // namespace tavn::sim
