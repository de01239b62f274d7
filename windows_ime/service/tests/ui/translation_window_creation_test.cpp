// SPDX-License-Identifier: Apache-2.0
// The translation window as it is made: its main window, its 32 children in their order with
// their styles, subclasses and reader roles, the list of controls, and what a failure on the way
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/window_dwm.h"
#include "translation_window_fixture.h"

namespace tavn {
namespace {

using C = TranslationControl;

// Reads the window that the fixture's SetUp has already made, so each test starts from a fresh
// state_ and looks at it through handles, window longs and the list of controls. The tests that
// need creation to go wrong use the second class below, which leaves the making to the test body.
class TranslationWindowCreation : public testdata::TranslationWindowTest {};

// Ids by order of making, not by number: entry 24, the 25th child, is id 15, the result view. With
// fewer entries than kTranslationChildCount the rest would be filled with 0 and fail the id check.
constexpr std::array<std::uintptr_t, kTranslationChildCount> kIdOrder{
    26, 27, 40, 41, 42, 11, 21, 12, 24, 25, 10, 43, 44, 13, 30, 31, 32, 33, 34, 35, 36, 37, 46, 47, 15, 22, 14, 45,
    29, 39, 28, 2};

TEST_F(TranslationWindowCreation, MainWindowIsAHiddenTopmostCaptionedPopupWithItsFrameRecords) {
  const WindowHandle w = state_->hwnd;
  EXPECT_EQ(window_class_name(w), kTranslationWindowClass);
  EXPECT_EQ(window_text(w), "Tavn Type");
  const auto style = static_cast<std::uint32_t>(get_window_long(w, WindowLong::Style));
  // Masked and compared with the whole mask, so that all of these bits must be set; a test for
  // non-zero would pass with just one of them.
  EXPECT_EQ(style & (kWsPopup | kWsClipChildren | kWsCaption), kWsPopup | kWsClipChildren | kWsCaption);
  EXPECT_NE(static_cast<std::uint32_t>(get_window_long(w, WindowLong::ExStyle)) & kWsExTopmost, 0U);
  EXPECT_EQ(get_window_rect(w), (WindowRect{0, 0, 680, 560}));
  EXPECT_FALSE(is_window_visible(w));
  EXPECT_EQ(dwm_frame_margins(w), (DwmMargins{0, 0, 0, 1}));
  // The attribute is read back as raw bytes: a 32-bit 2, lowest byte first.
  EXPECT_EQ(dwm_window_attribute(w, kDwmwaWindowCornerPreference), (std::vector<std::uint8_t>{2, 0, 0, 0}));
  // The window keeps the bare address of the state that state_ owns, so the state must not move
  // while the window lives. A window of another class gives null below.
  EXPECT_EQ(get_window_long(w, WindowLong::UserData), reinterpret_cast<std::intptr_t>(state_.get()));
  EXPECT_EQ(translation_state_of(w), state_.get());
  EXPECT_EQ(translation_state_of(app_window_), nullptr);
}

TEST_F(TranslationWindowCreation, ChildrenAreMadeInIdOrderWithTheirClassesAndStyles) {
  // Newest on top: the list runs against the order of making.
  std::vector<WindowHandle> children = child_windows(state_->hwnd);
  std::reverse(children.begin(), children.end());
  // Stops the test here on a mismatch, since the loop uses the same index into kIdOrder.
  ASSERT_EQ(children.size(), kTranslationChildCount);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const WindowHandle c = children[i];
    const auto id = static_cast<std::uintptr_t>(get_window_long(c, WindowLong::Id));
    EXPECT_EQ(id, kIdOrder[i]) << i;
    const auto style = static_cast<std::uint32_t>(get_window_long(c, WindowLong::Style));
    const bool tab_stop = (style & kWsTabStop) != 0;
    // Checked both ways: these three must lack the tab stop, and every other child must have it.
    EXPECT_EQ(tab_stop, id != kIdClose && id != kIdAutoHint && id != kIdRecentsHint) << id;
    const std::string cls = window_class_name(c);
    if (id == kIdInput) {
      EXPECT_EQ(cls, kEditClass);
      const std::uint32_t edit = kEsMultiline | kEsAutoVscroll | kEsWantReturn;
      EXPECT_EQ(style & edit, edit);
    } else if (id == kIdResult) {
      EXPECT_EQ(cls, kTranslationResultClass);
    } else if (id == kIdRecents) {
      EXPECT_EQ(cls, kTranslationHistoryClass);
    } else {
      // The two hints end up here as well: they are buttons by class, told apart only by the
      // missing tab stop.
      EXPECT_EQ(cls, kButtonClass) << id;
    }
  }
}

TEST_F(TranslationWindowCreation, ControlListYieldsTheKindsInItsOwnOrder) {
  // The index separates children of one kind: 0 to 2 for the input modes, 0 to 7 for the AI
  // actions, 0 for the rest.
  const std::vector<std::pair<C, std::uint64_t>> expected{
      {C::tab_translate, 0}, {C::tab_ai, 0}, {C::input_mode, 0}, {C::input_mode, 1}, {C::input_mode, 2},
      {C::source_language, 0}, {C::swap, 0}, {C::target_language, 0}, {C::mic, 0}, {C::screenshot, 0},
      {C::input, 0}, {C::clear_input, 0}, {C::auto_hint, 0}, {C::translate, 0},
      {C::ai_action, 0}, {C::ai_action, 1}, {C::ai_action, 2}, {C::ai_action, 3},
      {C::ai_action, 4}, {C::ai_action, 5}, {C::ai_action, 6}, {C::ai_action, 7},
      {C::ai_run, 0}, {C::sign_in, 0}, {C::result, 0}, {C::copy, 0}, {C::insert, 0},
      {C::recents_hint, 0}, {C::recents, 0}, {C::clear_recents, 0}, {C::cancel_clear, 0}, {C::close, 0}};
  const std::vector<TranslationControlHandle>& list = translation_controls(*state_);
  ASSERT_EQ(list.size(), expected.size());
  std::vector<WindowHandle> handles;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].kind, expected[i].first) << i;
    EXPECT_EQ(list[i].index, expected[i].second) << i;
    handles.push_back(list[i].handle);
  }
  // Each child once, and the handles the state names are the list's.
  std::vector<WindowHandle> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  // unique finds only equal neighbours, hence the sort; it returns the end when no handle occurs
  // twice.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // The id is the kind's first id plus the index: 30 + 5 here, 40 + 2 for the input mode.
  EXPECT_EQ(get_window_long(child(C::ai_action, 5), WindowLong::Id), 35);
  EXPECT_EQ(get_window_long(child(C::input_mode, 2), WindowLong::Id), 42);
  EXPECT_EQ(state_->input, child(C::input));
  EXPECT_EQ(state_->result_view, child(C::result));
  EXPECT_EQ(state_->recents_list, child(C::recents));
}

TEST_F(TranslationWindowCreation, SubclassesGoToEveryChildButTheResultAndRecents) {
  for (const TranslationControlHandle& c : translation_controls(*state_)) {
    const bool none = c.kind == C::result || c.kind == C::recents;
    const bool input = c.kind == C::input;
    // Removing tells whether that id was installed; the window is not used afterwards.
    EXPECT_EQ(remove_window_subclass(c.handle, kInputEditSubclass), input) << static_cast<int>(c.kind);
    // The input has its own subclass in place of the hover one; the result and recents have
    // neither.
    EXPECT_EQ(remove_window_subclass(c.handle, kControlHoverSubclass), !none && !input) << static_cast<int>(c.kind);
  }
}

TEST_F(TranslationWindowCreation, ResultAndRecentsCarryTheirReaderRoles) {
  // A window without the property gives a default value, so the comparison fails instead of
  // reading past the end.
  const auto role = [](WindowHandle w) {
    const AccProps props = hwnd_props(w, kObjidClient, kChildidSelf);
    const auto found = props.find(kPropidAccRole);
    return found == props.end() ? AccPropValue{} : found->second;
  };
  // The value is a variant, so the int32_t type has to match as well as the number.
  EXPECT_EQ(role(state_->result_view), AccPropValue{std::int32_t{41}});
  EXPECT_EQ(role(state_->recents_list), AccPropValue{std::int32_t{33}});
}

TEST_F(TranslationWindowCreation, FreshWindowShowsAutomaticSourceAndTraditionalMongolianTarget) {
  EXPECT_EQ(state_->source_choice, 0U);
  EXPECT_EQ(state_->target_choice, 1U);
  refresh_translation_layout(*state_);
  EXPECT_EQ(child_text(C::source_language), text("tr.auto"));
  EXPECT_EQ(child_text(C::target_language), text("ai.lang.mvf"));
  // Were the key missing and handed back as its own text, the comparison of the source label could
  // pass without any translation.
  EXPECT_NE(text("tr.auto"), "tr.auto");
}

// state_ stays null until the test calls make_window, which leaves room to set up a failure after
// SetUp has made the application window.
class TranslationWindowCreationFailure : public testdata::TranslationWindowTest {
 protected:
  bool create_at_setup() override { return false; }
};

TEST_F(TranslationWindowCreationFailure, AChildThatCannotBeMadeTakesEverythingAlong) {
  // The result view's class taken already by one that refuses every window: the 25th child fails.
  (void)unregister_class(kTranslationResultClass);
  ASSERT_TRUE(register_class(WindowClass{std::string(kTranslationResultClass),
                                         [](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) {
                                           // Returning 0 to the non-client create message refuses
                                           // the window; other messages get 1.
                                           return std::intptr_t{m == kWmNcCreate ? 0 : 1};
                                         },
                                         0}));
  const std::size_t before = top_level_windows().size();
  EXPECT_FALSE(make_window());
  EXPECT_EQ(state_, nullptr);
  EXPECT_EQ(top_level_windows().size(), before);
  // The count alone would miss a leftover main window if another window had gone in its place.
  for (const WindowHandle w : top_level_windows()) EXPECT_NE(window_class_name(w), kTranslationWindowClass);
  EXPECT_TRUE(unregister_class(kTranslationResultClass));
  // Made again once the class is the window's own.
  EXPECT_TRUE(make_window());
  EXPECT_EQ(child_windows(state_->hwnd).size(), kTranslationChildCount);
}

TEST_F(TranslationWindowCreationFailure, NoMainWindowGivesNone) {
  // Set after SetUp, so the next window to be created is the main one.
  script_call_failure(FailingCall::CreateWindow, 8);
  EXPECT_FALSE(make_window());
  EXPECT_EQ(state_, nullptr);
}

TEST_F(TranslationWindowCreationFailure, RolesThatCannotBeSetAreLoggedAndCreationGoesOn) {
  // Two failures, one for each role set, on the result and on recents; hence two warnings below.
  script_call_failure(FailingCall::AccPropServices, 0x80004005U, 2);
  ASSERT_TRUE(make_window());
  EXPECT_EQ(log_.count(LogLevel::Warn, kRoleFailedWarning), 2U);
  EXPECT_EQ(child_windows(state_->hwnd).size(), kTranslationChildCount);
}

TEST_F(TranslationWindowCreationFailure, DestroyingTheWindowTakesItsChildren) {
  ASSERT_TRUE(make_window());
  // The handles are copied first, because the state is moved away and gone after the call.
  // TearDown then passes on an empty state_.
  const WindowHandle main = state_->hwnd;
  const WindowHandle input = state_->input;
  destroy_translation_window(std::move(state_));
  EXPECT_FALSE(is_window(main));
  EXPECT_FALSE(is_window(input));
}

}  // namespace
}  // namespace tavn
