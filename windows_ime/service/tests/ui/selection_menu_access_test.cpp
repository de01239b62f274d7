// SPDX-License-Identifier: Apache-2.0
// What a screen reader hears of the menu: the popup's start and end, and each highlighted item as
// the focus with its name, role and state; and a menu that works without any of it.
#include <gtest/gtest.h>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/com_apartment.h"
#include "selection_menu_fixture.h"

namespace tavn {
namespace {

using testdata::SelectionMenuTest;

struct Announced {
  std::string name;
  std::int32_t role = 0;
  std::int32_t state = 0;
  friend bool operator==(const Announced&, const Announced&) = default;
};

// The menu's client object as its annotations describe it now; none when nothing is set.
std::optional<Announced> announced() {
  const AccProps props = hwnd_props(menu_hook_state().window, kObjidClient, kChildidSelf);
  if (props.empty()) return std::nullopt;
  Announced a;
  if (const auto it = props.find(kPropidAccName); it != props.end()) a.name = std::get<std::string>(it->second);
  if (const auto it = props.find(kPropidAccRole); it != props.end()) a.role = std::get<std::int32_t>(it->second);
  if (const auto it = props.find(kPropidAccState); it != props.end()) a.state = std::get<std::int32_t>(it->second);
  return a;
}

// The WinEvents raised for the window, in order.
std::vector<std::uint32_t> win_events_of(WindowHandle window) {
  std::vector<std::uint32_t> events;
  for (const AutomationEventRecord& r : automation_event_log()) {
    if (r.kind != AutomationEventKind::WinEvent || r.window != window) continue;
    EXPECT_EQ(r.object_id, kObjidClient);
    EXPECT_EQ(r.child_id, kChildidSelf);
    events.push_back(r.event_id);
  }
  return events;
}

class SelectionMenuAccess : public SelectionMenuTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(com_apartment_depth(), apartment_before_);
    SelectionMenuTest::TearDown();
  }
  int apartment_before_ = com_apartment_depth();
};

TEST_F(SelectionMenuAccess, TheCurrentItemIsFocusedAndCheckedOthersFocused) {
  WindowHandle window;
  std::vector<std::optional<Announced>> heard;
  std::vector<std::uint32_t> events_open;
  script_
      .then([&] {
        window = menu_window();
        events_open = win_events_of(window);
        heard.push_back(announced());
        press_key(kVkDown);
      })
      .then([&] {
        heard.push_back(announced());
        move_mouse(row_centre(1));  // back to the current item, by the mouse
      })
      .then([&] {
        heard.push_back(announced());
        press_key(kVkEscape);
      });
  EXPECT_EQ(run({"简体中文", "English", "ئۇيغۇرچە"}, 1).status, MenuStatus::Closed);
  EXPECT_EQ(events_open, (std::vector<std::uint32_t>{kEventSystemMenuPopupStart, kEventObjectFocus}));
  EXPECT_EQ(heard, (std::vector<std::optional<Announced>>{Announced{"English", kRoleSystemMenuItem, 20},
                                                          Announced{"ئۇيغۇرچە", kRoleSystemMenuItem, 4},
                                                          Announced{"English", kRoleSystemMenuItem, 20}}));
  EXPECT_EQ(win_events_of(window), (std::vector<std::uint32_t>{kEventSystemMenuPopupStart, kEventObjectFocus,
                                                               kEventObjectFocus, kEventObjectFocus,
                                                               kEventSystemMenuPopupEnd}));
}

TEST_F(SelectionMenuAccess, NothingIsAnnouncedBeforeAnItemIsHighlightedNorAgainForTheSameItem) {
  WindowHandle window;
  script_
      .then([&] {
        window = menu_window();
        EXPECT_EQ(announced(), std::nullopt);
        press_key(kVkHome);
      })
      .then([] { press_key(kVkHome); })  // the same item: repainted, not announced
      .then([] {
        EXPECT_EQ(announced(), (Announced{"item 0", kRoleSystemMenuItem, 4}));
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(3)).status, MenuStatus::Closed);
  EXPECT_EQ(win_events_of(window),
            (std::vector<std::uint32_t>{kEventSystemMenuPopupStart, kEventObjectFocus, kEventSystemMenuPopupEnd}));
}

struct UnavailableCase {
  const char* name;
  FailingCall call;
  std::uint32_t code;
  const char* warning;
};
void PrintTo(const UnavailableCase& c, std::ostream* os) { *os << c.name; }

class SelectionMenuWithoutAccess : public SelectionMenuAccess,
                                   public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(SelectionMenuWithoutAccess, WarnsOnceAndStillWorks) {
  script_call_failure(GetParam().call, GetParam().code);
  WindowHandle window;
  script_.then([&] {
        window = menu_window();
        press_key(kVkDown);
      })
      .then([] {
        EXPECT_EQ(announced(), std::nullopt);
        EXPECT_EQ(com_apartment_depth(), 0);  // a join that came to nothing is left again
        press_key(kVkReturn);
      });
  EXPECT_EQ(run(items(3), 2), (MenuOutcome{MenuStatus::Chosen, 0, false}));
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{GetParam().warning});
  EXPECT_EQ(win_events_of(window), (std::vector<std::uint32_t>{kEventSystemMenuPopupStart, kEventSystemMenuPopupEnd}));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SelectionMenuWithoutAccess,
    ::testing::Values(UnavailableCase{"Service", FailingCall::AccPropServices, 0x80040154U,
                                      "选择菜单读屏属性不可用：0x80040154"},
                      UnavailableCase{"Apartment", FailingCall::CoInitialize, 0x8007000EU,
                                      "选择菜单读屏属性不可用：0x8007000E"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionMenuAccess, AThreadInAnApartmentOfAnotherModeStillAnnounces) {
  ASSERT_EQ(co_initialize_apartment(), kSOk);
  script_call_failure(FailingCall::CoInitialize, static_cast<std::uint32_t>(kRpcEChangedMode));
  script_.then([] {
    EXPECT_EQ(announced(), (Announced{"item 1", kRoleSystemMenuItem, 20}));
    press_key(kVkEscape);
  });
  EXPECT_EQ(run(items(2), 1).status, MenuStatus::Closed);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  // The menu did not join, so it did not leave: the thread's own join stands.
  EXPECT_EQ(com_apartment_depth(), 1);
  co_uninitialize();
}

TEST_F(SelectionMenuAccess, AThreadJoinedAlreadyIsLeftAsItWas) {
  ASSERT_EQ(co_initialize_apartment(), kSOk);
  script_.then([] {
    EXPECT_EQ(com_apartment_depth(), 2);
    press_key(kVkEscape);
  });
  EXPECT_EQ(run(items(2), 1).status, MenuStatus::Closed);
  EXPECT_EQ(com_apartment_depth(), 1);
  co_uninitialize();
}

}  // namespace
}  // namespace tavn
