// SPDX-License-Identifier: Apache-2.0
// The calls answered by the window thread: what is sent, and what each answer or failure becomes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "uia/node_requests.h"
#include "uia/uia_root.h"
#include "uia/window_sends.h"
#include "uia_fixture.h"
#include "window/window_messages.h"

namespace tavn::settings_uia::testing {
namespace {

constexpr auto kNotAvailable = AutomationError::ElementNotAvailable;
constexpr auto kNotEnabled = AutomationError::ElementNotEnabled;

using settings_window::kAccessibilityRequestMessage;
using settings_window::kDialogButtonMessage;
using settings_window::kOptionRequestMessage;

ReceivedRequest node_request(std::string id, NodeRequestMode mode) {
  return ReceivedRequest{kAccessibilityRequestMessage, 0, 0, NodeRequest{std::move(id), mode}};
}

// The received requests with the node requests' ids left out, which differ per send.
std::vector<ReceivedRequest> without_ids(std::vector<ReceivedRequest> received) {
  for (auto& r : received) {
    if (r.message == kAccessibilityRequestMessage) r.wparam = 0;
  }
  return received;
}

// The error of a call, or none for success.
template <class T>
std::optional<AutomationError> error_of(const AutomationResult<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

struct LiveCall {
  const char* name;
  std::function<std::optional<AutomationError>(const ProviderFixture&)> call;
};

// One of each kind of live call, over nodes of each kind it treats apart.
std::vector<LiveCall> live_calls() {
  const auto on = [](const char* id, auto call) {
    return [id, call](const ProviderFixture& f) { return call(f.node(id)); };
  };
  const auto property = [](std::int32_t id) {
    return [id](const AutomationProviderPtr& n) { return error_of(n->get_property_value(id)); };
  };
  return {
      {"Invoke row", on("dyn.row.12.1a2b", [](const auto& n) { return error_of(n->invoke()); })},
      {"Invoke confirm.ok", on("confirm.ok", [](const auto& n) { return error_of(n->invoke()); })},
      {"Toggle", on("key_sound", [](const auto& n) { return error_of(n->toggle()); })},
      {"ToggleState", on("key_sound", [](const auto& n) { return error_of(n->toggle_state()); })},
      {"Select skin option", on("skin.pine", [](const auto& n) { return error_of(n->select()); })},
      {"Select choice", on("lang.choice.1", [](const auto& n) { return error_of(n->select()); })},
      {"IsSelected option", on("backdrop.mist", [](const auto& n) { return error_of(n->is_selected()); })},
      {"AddToSelection", on("lang.choice.0", [](const auto& n) { return error_of(n->add_to_selection()); })},
      {"SetFocus row", on("volume", [](const auto& n) { return error_of(n->set_focus()); })},
      {"SetFocus option", on("skin.sand", [](const auto& n) { return error_of(n->set_focus()); })},
      {"SetFocus confirm.cancel", on("confirm.cancel", [](const auto& n) { return error_of(n->set_focus()); })},
      {"HasKeyboardFocus option", on("skin.sand", property(kUiaHasKeyboardFocusPropertyId))},
      {"HasKeyboardFocus confirm", on("confirm.ok", property(kUiaHasKeyboardFocusPropertyId))},
      {"IsEnabled row", on("volume", property(kUiaIsEnabledPropertyId))},
      {"IsEnabled confirm", on("confirm.cancel", property(kUiaIsEnabledPropertyId))},
      {"IsKeyboardFocusable", on("volume", property(kUiaIsKeyboardFocusablePropertyId))},
      {"IsSelected property", on("plain_radio", property(kUiaSelectionItemIsSelectedPropertyId))},
      {"GetSelection", on("app_theme", [](const auto& n) { return error_of(n->selection()); })},
      {"Root SetFocus", [](const ProviderFixture& f) { return error_of(f.root->set_focus()); }},
      {"Root IsEnabled", [](const ProviderFixture& f) { return error_of(f.root->get_property_value(kUiaIsEnabledPropertyId)); }},
      {"Root GetFocus", [](const ProviderFixture& f) { return error_of(f.root->get_focus_element()); }},
  };
}

TEST(UiaLiveCallsTest, DestroyedWindowFailsEveryLiveCallButTheSnapshotStillAnswers) {
  ProviderFixture f;
  f.window.destroy();
  for (const auto& c : live_calls()) EXPECT_EQ(c.call(f), kNotAvailable) << c.name;
  EXPECT_EQ(f.node("skin")->bounding_rectangle(), (AutomationRect{0, 60, 400, 20}));
  EXPECT_EQ(f.node("skin")->get_property_value(kUiaNamePropertyId), AutomationValue{std::string("name of skin")});
  EXPECT_EQ(f.root->get_property_value(kUiaNamePropertyId), AutomationValue{std::string(kFixtureTitle)});
  EXPECT_EQ(accessibility_requests().size(), 0U);
}

TEST(UiaLiveCallsTest, DisabledWindowRefusesActionsAnswersFalseAndSendsNothing) {
  ProviderFixture f;
  enable_window(f.window.handle(), false);
  const std::vector<std::pair<const char*, std::function<AutomationResult<void>()>>> actions = {
      {"Invoke", [&] { return f.node("dyn.row.12.1a2b")->invoke(); }},
      {"Invoke confirm", [&] { return f.node("confirm.ok")->invoke(); }},
      {"Toggle", [&] { return f.node("key_sound")->toggle(); }},
      {"Select option", [&] { return f.node("skin.pine")->select(); }},
      {"Select choice", [&] { return f.node("lang.choice.1")->select(); }},
      {"SetFocus row", [&] { return f.node("volume")->set_focus(); }},
      {"SetFocus Text", [&] { return f.node("about_note")->set_focus(); }},
      {"SetFocus option", [&] { return f.node("skin.pine")->set_focus(); }},
  };
  for (const auto& [name, action] : actions) EXPECT_EQ(error_of(action()), kNotEnabled) << name;
  for (const char* id : {"volume", "skin.pine", "confirm.ok", "key_sound", "about_note"}) {
    EXPECT_EQ(f.node(id)->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{false}) << id;
    EXPECT_EQ(f.node(id)->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{false}) << id;
  }
  EXPECT_EQ(f.node("volume")->get_property_value(kUiaIsKeyboardFocusablePropertyId), AutomationValue{false});
  EXPECT_EQ(f.root->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{false});
  const auto focus = f.root->get_focus_element();
  ASSERT_TRUE(focus.has_value());
  EXPECT_EQ(*focus, nullptr);
  EXPECT_TRUE(f.window.received().empty());
}

TEST(UiaLiveCallsTest, WindowReplyingMinusOneIsNotEnabled) {
  ProviderFixture f;
  TestPage page = fixture_page();
  page.replies_disabled = true;
  f.window.set_page(page);
  EXPECT_EQ(error_of(f.node("dyn.row.12.1a2b")->invoke()), kNotEnabled);
  EXPECT_EQ(error_of(f.node("skin.pine")->select()), kNotEnabled);
  EXPECT_EQ(error_of(f.node("confirm.ok")->invoke()), kNotEnabled);
  EXPECT_EQ(error_of(f.node("key_sound")->toggle_state()), kNotEnabled);
  // IsEnabled of a row turns any failure into FALSE.
  EXPECT_EQ(f.node("volume")->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{false});
}

TEST(UiaLiveCallsTest, RowGoneAfterRelayoutIsNotAvailableAndNotEnabled) {
  ProviderFixture f;
  TestPage page = fixture_page();
  page.node_ids.erase("dyn.row.12.1a2b");
  page.node_ids.erase("volume");
  f.window.set_page(page);
  EXPECT_EQ(error_of(f.node("dyn.row.12.1a2b")->invoke()), kNotAvailable);
  EXPECT_EQ(f.node("volume")->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{false});
  EXPECT_EQ(f.node("key_sound")->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{true});
  EXPECT_EQ(accessibility_requests().size(), 0U);
}

TEST(UiaLiveCallsTest, ActionsSendTheirNodeRequests) {
  ProviderFixture f;
  ASSERT_TRUE(f.node("dyn.row.12.1a2b")->invoke());
  ASSERT_TRUE(f.node("key_sound")->toggle());
  ASSERT_TRUE(f.node("lang.choice.1")->select());
  ASSERT_TRUE(f.node("plain_radio")->select());
  ASSERT_TRUE(f.node("volume")->set_focus());
  ASSERT_TRUE(f.node("window.close")->invoke());
  ASSERT_TRUE(f.root->set_focus());
  EXPECT_EQ(without_ids(f.window.received()),
            (std::vector<ReceivedRequest>{node_request("dyn.row.12.1a2b", NodeRequestMode::Activate),
                                          node_request("key_sound", NodeRequestMode::Activate),
                                          node_request("lang.choice.1", NodeRequestMode::Activate),
                                          node_request("plain_radio", NodeRequestMode::Activate),
                                          node_request("volume", NodeRequestMode::Focus),
                                          node_request("window.close", NodeRequestMode::Activate),
                                          node_request("", NodeRequestMode::Focus)}));
  EXPECT_EQ(accessibility_requests().size(), 0U);
}

// A picker entry offers invoke (open), selection and toggle at once: each sends its own mode, and
// the toggle state reads the entry's toggled bit, not its selected one.
TEST(UiaLiveCallsTest, APickerEntrysInvokeSelectAndToggleEachSendTheirOwnRequest) {
  const std::vector<AccessibleNode> nodes{
      {"picker.dialog", "Phrases", "/home", "", {0, 0, 400, 300}, kUiaWindowControlTypeId, false},
      {"picker.entry.0", "a.tsv", "", "", {10, 40, 380, 28}, kUiaListItemControlTypeId, false}};
  TestPage page;
  page.node_ids = {"picker.entry.0"};
  page.selected_ids = {"picker.entry.0"};
  TestWindow window(page);
  const auto root = std::dynamic_pointer_cast<RootProvider>(create_uia_root(window.handle(), "t", nodes));
  ASSERT_NE(root, nullptr);
  const AutomationProviderPtr dialog = root->node_provider(0);
  const AutomationProviderPtr entry = root->node_provider(1);
  EXPECT_EQ(dialog->get_property_value(kUiaIsDialogPropertyId), AutomationValue{true});
  for (const AutomationPattern pattern :
       {AutomationPattern::Invoke, AutomationPattern::SelectionItem, AutomationPattern::Toggle}) {
    EXPECT_NE(entry->pattern_provider(pattern), nullptr) << static_cast<int>(pattern);
  }
  ASSERT_TRUE(entry->invoke());
  ASSERT_TRUE(entry->select());
  ASSERT_TRUE(entry->toggle());
  ASSERT_TRUE(entry->set_focus());
  EXPECT_EQ(without_ids(window.received()),
            (std::vector<ReceivedRequest>{node_request("picker.entry.0", NodeRequestMode::Activate),
                                          node_request("picker.entry.0", NodeRequestMode::Select),
                                          node_request("picker.entry.0", NodeRequestMode::Toggle),
                                          node_request("picker.entry.0", NodeRequestMode::Focus)}));
  // The window answers 1 + 2: selected, not toggled.
  EXPECT_EQ(entry->is_selected(), true);
  EXPECT_EQ(entry->toggle_state(), ToggleState::Off);
  page.selected_ids.clear();
  window.set_page(page);
  EXPECT_EQ(entry->is_selected(), false);
}

TEST(UiaLiveCallsTest, AppearanceOptionsGoByGroupAndIndex) {
  ProviderFixture f;
  ASSERT_TRUE(f.node("skin.pine")->select());
  ASSERT_TRUE(f.node("backdrop.mist")->set_focus());
  ASSERT_TRUE(f.node("choice.apptheme.pine")->is_selected());
  EXPECT_EQ(f.window.received(), (std::vector<ReceivedRequest>{{kOptionRequestMessage, 2, 1, std::nullopt},
                                                               {kOptionRequestMessage, 0x10007, 2, std::nullopt},
                                                               {kOptionRequestMessage, 0x20003, 0, std::nullopt}}));
  EXPECT_EQ(f.node("skin.pine")->is_selected(), true);
  EXPECT_EQ(f.node("skin.paper")->is_selected(), false);
  EXPECT_EQ(f.node("backdrop.mist")->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("skin.pine")->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{false});
}

TEST(UiaLiveCallsTest, ConfirmButtonsCarryTheTokenAndTheirModeBits) {
  ProviderFixture f;
  EXPECT_EQ(f.node("confirm.ok")->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{false});
  ASSERT_TRUE(f.node("confirm.ok")->set_focus());
  EXPECT_EQ(f.node("confirm.ok")->get_property_value(kUiaHasKeyboardFocusPropertyId), AutomationValue{true});
  EXPECT_EQ(f.node("confirm.cancel")->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{true});
  ASSERT_TRUE(f.node("confirm.cancel")->invoke());
  EXPECT_EQ(f.window.received(), (std::vector<ReceivedRequest>{{kDialogButtonMessage, kFixtureToken, 5, std::nullopt},
                                                               {kDialogButtonMessage, kFixtureToken, 3, std::nullopt},
                                                               {kDialogButtonMessage, kFixtureToken, 5, std::nullopt},
                                                               {kDialogButtonMessage, kFixtureToken, 4, std::nullopt},
                                                               {kDialogButtonMessage, kFixtureToken, 0, std::nullopt}}));
  // Answered: the window no longer takes the dialog's requests.
  EXPECT_EQ(error_of(f.node("confirm.ok")->invoke()), kNotAvailable);
  EXPECT_EQ(error_of(f.node("confirm.ok")->get_property_value(kUiaIsEnabledPropertyId)), kNotAvailable);
}

TEST(UiaLiveCallsTest, ConfirmCallsWithoutAnOpenDialogAreNotAvailableAndSendNothing) {
  TestWindow window(fixture_page());
  const auto root = create_uia_root(window.handle(), "t", fixture_nodes());
  EXPECT_EQ(error_of(node_of(root, "confirm.ok")->invoke()), kNotAvailable);
  EXPECT_EQ(error_of(node_of(root, "confirm.cancel")->set_focus()), kNotAvailable);
  EXPECT_EQ(error_of(node_of(root, "confirm.ok")->get_property_value(kUiaHasKeyboardFocusPropertyId)), kNotAvailable);
  EXPECT_TRUE(window.received().empty());
}

TEST(UiaLiveCallsTest, GetSelectionAnswersTheSelectedOptionOrNoArray) {
  ProviderFixture f;
  const auto none = f.node("app_theme")->selection();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(f.window.received().size(), 4U);  // each of the four options asked
  f.window.clear_received();
  const auto other = f.node("lang")->selection();
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->empty());
  const auto row = f.node("key_sound")->selection();
  ASSERT_TRUE(row.has_value());
  EXPECT_TRUE(row->empty());
  EXPECT_TRUE(f.window.received().empty());

  ASSERT_TRUE(f.node("backdrop.tide")->select());
  const auto chosen = f.node("backdrop")->selection();
  ASSERT_TRUE(chosen.has_value());
  ASSERT_EQ(chosen->size(), 1U);
  EXPECT_EQ(id_of(chosen->front()), "backdrop.tide");
  EXPECT_EQ(f.node("backdrop")->can_select_multiple(), false);
  EXPECT_EQ(f.node("backdrop")->is_selection_required(), true);
}

TEST(UiaLiveCallsTest, AddAndRemoveSelectionOnlyQuery) {
  struct Case {
    const char* id;
    bool selected;
    std::optional<AutomationError> add;
    std::optional<AutomationError> remove;
  };
  const auto invalid = AutomationError::InvalidOperation;
  const std::vector<Case> cases = {
      {"lang.choice.1", true, std::nullopt, invalid},
      {"lang.choice.1", false, invalid, std::nullopt},
      {"skin.indigo", true, std::nullopt, invalid},
      {"skin.indigo", false, invalid, std::nullopt},
  };
  for (const auto& c : cases) {
    ProviderFixture f;
    TestPage page = fixture_page();
    if (c.selected) {
      page.selected_ids.insert(c.id);
      page.selected_option[AppearanceGroup::Skin] = 1;
    }
    f.window.set_page(page);
    EXPECT_EQ(error_of(f.node(c.id)->add_to_selection()), c.add) << c.id << " selected " << c.selected;
    EXPECT_EQ(error_of(f.node(c.id)->remove_from_selection()), c.remove) << c.id << " selected " << c.selected;
    const auto received = f.window.received();
    ASSERT_EQ(received.size(), 2U) << c.id;
    for (const auto& r : received) {
      if (r.message == kAccessibilityRequestMessage) {
        EXPECT_EQ(r.node->mode, NodeRequestMode::Query) << c.id;
      } else {
        EXPECT_EQ(r.lparam, 0) << c.id;
      }
    }
  }
}

TEST(UiaLiveCallsTest, SelectionItemCallsOfANodeWithoutThePatternDoNothing) {
  ProviderFixture f;
  for (const char* id : {"about_note", "key_sound", "window.close"}) {
    EXPECT_TRUE(f.node(id)->select()) << id;
    EXPECT_TRUE(f.node(id)->add_to_selection()) << id;
    EXPECT_TRUE(f.node(id)->remove_from_selection()) << id;
    EXPECT_EQ(f.node(id)->is_selected(), false) << id;
  }
  EXPECT_TRUE(f.window.received().empty());
}

TEST(UiaLiveCallsTest, SelectionContainerIsTheGroupOrTheChoiceRow) {
  ProviderFixture f;
  EXPECT_EQ(id_of(*f.node("backdrop.mist")->selection_container()), "backdrop");
  EXPECT_EQ(id_of(*f.node("choice.apptheme.paper")->selection_container()), "app_theme");
  EXPECT_EQ(id_of(*f.node("lang.choice.1")->selection_container()), "lang");
  EXPECT_EQ(*f.node("plain_radio")->selection_container(), nullptr);
  EXPECT_TRUE(f.window.received().empty());
}

TEST(UiaLiveCallsTest, SetFocusOnANodeThatTakesNoFocusSendsNothing) {
  ProviderFixture f;
  for (const char* id : {"about_note", "skin", "sheet.dialog", "confirm.dialog"}) {
    EXPECT_TRUE(f.node(id)->set_focus()) << id;
  }
  ASSERT_TRUE(f.node("tip.key_sound")->set_focus());
  EXPECT_EQ(without_ids(f.window.received()),
            (std::vector<ReceivedRequest>{node_request("tip.key_sound", NodeRequestMode::Focus)}));
}

TEST(UiaLiveCallsTest, ToggleStateIsTheWindowsAnswer) {
  ProviderFixture f;
  EXPECT_EQ(f.node("key_sound")->toggle_state(), ToggleState::Off);
  TestPage page = fixture_page();
  page.selected_ids.insert("key_sound");
  f.window.set_page(page);
  EXPECT_EQ(f.node("key_sound")->toggle_state(), ToggleState::On);
}

// Each call finds the window busy past the limit; it is released before the next one is sent.
TEST(UiaLiveCallsTest, BusyWindowTimesOutOnTheWindowClockAndTheRequestIsRemoved) {
  use_manual_window_clock();
  {
    ProviderFixture f;
    const std::vector<LiveCall> calls = live_calls();
    for (const auto& c : calls) {
      if (std::string_view(c.name).starts_with("Root GetFocus") || std::string_view(c.name) == "IsKeyboardFocusable" ||
          std::string_view(c.name) == "Root IsEnabled" || std::string_view(c.name) == "IsEnabled row") {
        continue;  // these send nothing, or turn the failure into FALSE
      }
      f.window.make_busy(1501);
      const std::uint64_t before = window_clock_now();
      EXPECT_EQ(c.call(f), kNotAvailable) << c.name;
      EXPECT_EQ(window_clock_now() - before, 1501U) << c.name;
      EXPECT_EQ(accessibility_requests().size(), 0U) << c.name;
      f.window.release_busy();
    }
    f.window.make_busy(1501);
    EXPECT_EQ(f.node("volume")->get_property_value(kUiaIsEnabledPropertyId), AutomationValue{false});
    f.window.release_busy();
  }
  use_steady_window_clock();
}

TEST(UiaLiveCallsTest, WindowBusyJustUnderTheLimitStillAnswers) {
  use_manual_window_clock();
  {
    ProviderFixture f;
    f.window.make_busy(1499);
    std::thread release([&] {
      while (!f.window.holding() || window_clock_now() < 1000 + 1499) std::this_thread::yield();
      f.window.release_busy();
    });
    const auto result = f.node("dyn.row.12.1a2b")->invoke();
    release.join();
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(window_clock_now(), 1000U + 1499U);
    EXPECT_EQ(accessibility_requests().size(), 0U);
  }
  use_steady_window_clock();
}

TEST(UiaLiveCallsTest, HungWindowFailsAtOnce) {
  use_manual_window_clock();
  {
    // A window whose thread stops looking at its messages.
    std::promise<WindowHandle> made;
    std::promise<void> end;
    std::thread hung([&] {
      made.set_value(create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{1}; }));
      end.get_future().wait();
    });
    const WindowHandle window = made.get_future().get();
    const auto root = create_uia_root(window, "t", fixture_nodes());
    advance_window_clock(kHungThreadMs);
    const std::uint64_t before = window_clock_now();
    // Should the send wait after all, the time-out is let pass so that the test fails, not hangs.
    std::atomic<bool> returned{false};
    std::thread watchdog([&] {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!returned && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
      if (!returned) advance_window_clock(kUiaSendTimeout.count());
    });
    EXPECT_EQ(error_of(node_of(root, "volume")->set_focus()), kNotAvailable);
    returned = true;
    watchdog.join();
    EXPECT_EQ(window_clock_now(), before);
    EXPECT_EQ(accessibility_requests().size(), 0U);
    end.set_value();
    hung.join();
  }
  use_steady_window_clock();
}

TEST(UiaLiveCallsTest, RequestIdsAreUniqueAndTheWindowTakesEachOnce) {
  ProviderFixture f;
  ASSERT_TRUE(f.node("volume")->set_focus());
  ASSERT_TRUE(f.node("volume")->set_focus());
  const auto received = f.window.received();
  ASSERT_EQ(received.size(), 2U);
  EXPECT_LT(received[0].wparam, received[1].wparam);
  EXPECT_FALSE(accessibility_requests().take(received[0].wparam).has_value());
}

}  // namespace
}  // namespace tavn::settings_uia::testing
