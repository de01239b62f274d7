// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_buttons.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/com_apartment.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// Drives the accessible candidate buttons on real windows: a popup host records the presses and
// commands it receives, and child BUTTONs carry the subclass procedure under test. The host's
// procedure is static and writes through a shared pointer to the running test's record, so one
// fixture at a time can listen. Tests either send messages straight to a button or click a screen
// point, then drain the queue and compare what the host heard. The later tests hand a list of
// buttons to the teardown function and check which windows and annotations remain.
constexpr std::string_view kHostClass = "CandidateButtonsTestHost";
constexpr std::int32_t kRolePushButton = 43;

// One message as the host received it, with raw parameters, so a test can compare wparam with the
// command id and lparam with the button's handle.
struct Heard {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

// Makes an accessible candidate button as the candidate window does: an owner-drawn BUTTON child
// that neither activates nor takes the mouse, annotated with its name and role, subclassed.
WindowHandle make_button(WindowHandle parent, const std::string& name, std::int32_t x) {
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExTransparent;
  params.class_name = std::string(kButtonClass);
  params.title = name;
  params.style = kWsChild | kWsVisible | kBsOwnerDraw;
  params.x = x;
  params.width = 40;
  params.height = 30;
  params.parent = parent;
  // For a child window this field is the control id. A BUTTON's own BN_CLICKED notification has
  // code 0, so it would carry the same wparam and lparam as the subclass's command; a duplicate
  // shows only in the count.
  params.menu_or_id = kCandidateButtonCommand;
  const std::optional<WindowHandle> button = create_window_ex(params);
  EXPECT_TRUE(button.has_value());
  (void)set_hwnd_prop_str(*button, kObjidClient, kChildidSelf, kPropidAccName, name);
  (void)set_hwnd_prop(*button, kObjidClient, kChildidSelf, kPropidAccRole, kRolePushButton);
  EXPECT_TRUE(set_window_subclass(*button, candidate_button_subclass_proc, 1, 0));
  return *button;
}

// The candidate window: a topmost popup that never activates, recording the mouse presses and
// commands it hears.
class CandidateButtons : public ::testing::Test {
 protected:
  // Both classes have to exist before the first window is made: the host class for the
  // constructor, the system BUTTON class for make_button.
  static void SetUpTestSuite() {
    register_system_controls();
    (void)register_class(WindowClass{std::string(kHostClass), host_procedure, 0});
  }

  CandidateButtons() {
    // Set before the window is created, because the host's procedure already runs during creation
    // and reads this pointer.
    heard_ = &heard;
    CreateWindowParams params;
    params.ex_style = kWsExNoActivate | kWsExTopmost;
    params.class_name = std::string(kHostClass);
    params.style = kWsPopup | kWsVisible;
    params.x = 100;
    params.y = 100;
    params.width = 200;
    params.height = 30;
    // value() throws if creation failed, so no test body runs with an invalid host.
    host = create_window_ex(params).value();
  }
  // The host goes first, while heard_ still points at a living vector, since destruction also
  // sends messages through host_procedure. Child buttons still attached to the host are destroyed
  // with it.
  ~CandidateButtons() override {
    (void)destroy_window(host);
    heard_ = nullptr;
  }

  // Filters out the recorded mouse presses, so a test can count commands alone.
  std::vector<Heard> commands() const {
    std::vector<Heard> out;
    for (const Heard& h : heard) {
      if (h.message == kWmCommand) out.push_back(h);
    }
    return out;
  }

  // Records only the two message kinds the tests look at and passes every message on to the
  // default procedure, so recording doesn't change how the host behaves.
  static std::intptr_t host_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                      std::intptr_t lparam) {
    if (heard_ != nullptr && (message == kWmCommand || message == kWmLButtonDown)) {
      heard_->push_back({message, wparam, lparam});
    }
    return def_window_proc(window, message, wparam, lparam);
  }

  // Doesn't own the vector. It is null outside a fixture's life, and host_procedure then records
  // nothing.
  static inline std::vector<Heard>* heard_ = nullptr;
  std::vector<Heard> heard;
  WindowHandle host;
};

TEST_F(CandidateButtons, AnInvokeBecomesOneSynchronousCommandToTheParent) {
  const WindowHandle button = make_button(host, "候选 1", 0);
  EXPECT_EQ(send_message(button, kBmClick, 0, 0), 0);
  // Heard while the send ran: nothing had to be queued first.
  const std::vector<Heard> seen = commands();
  ASSERT_EQ(seen.size(), 1u);  // the button's own BN_CLICKED never follows
  EXPECT_EQ(seen[0].wparam, kCandidateButtonCommand);
  EXPECT_EQ(seen[0].lparam, static_cast<std::intptr_t>(button.value));
  (void)process_queued_messages();
  // Draining the queue adds nothing, so the command was not posted a second time besides being
  // sent.
  EXPECT_EQ(commands().size(), 1u);
}

TEST_F(CandidateButtons, TheButtonNeverActivatesAndLetsTheMouseThrough) {
  const WindowHandle button = make_button(host, "候选 1", 0);
  struct Case {
    std::uint32_t message;
    std::intptr_t answer;
  };
  // The two answers belong together: kMaNoActivate keeps a press from activating the window,
  // kHtTransparent makes hit-testing go on to the window underneath.
  for (const Case& c : {Case{kWmMouseActivate, kMaNoActivate}, Case{kWmNcHitTest, kHtTransparent}}) {
    EXPECT_EQ(send_message(button, c.message, host.value, 0), c.answer) << c.message;
  }
  // Other messages reach the button itself.
  EXPECT_EQ(window_text(button), "候选 1");
  EXPECT_EQ(send_message(button, kBmSetState, 1, 0), 0);
  // Masked because the state word may hold other bits, such as focus, beside the pushed one.
  EXPECT_EQ(send_message(button, kBmGetState, 0, 0) & static_cast<std::intptr_t>(kBstPushed),
            static_cast<std::intptr_t>(kBstPushed));

  // A user's click over the button lands on the candidate window below, which hit-tests its items.
  click(WindowPoint{110, 110});
  (void)process_queued_messages();
  // The host is at 100,100 and the button covers its first 40 by 30 pixels, so 110,110 lies on the
  // button. One entry is enough: the host doesn't record the release that follows.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, kWmLButtonDown);
}

TEST_F(CandidateButtons, AnInvokeWithoutAParentSendsNothing) {
  CreateWindowParams params;
  params.class_name = std::string(kButtonClass);
  // A popup without a parent, so the subclass finds nobody to send the command to. The fixture's
  // host still exists and must stay silent.
  params.style = kWsPopup;
  const std::optional<WindowHandle> lone = create_window_ex(params);
  ASSERT_TRUE(lone);
  ASSERT_TRUE(set_window_subclass(*lone, candidate_button_subclass_proc, 1, 0));
  EXPECT_EQ(send_message(*lone, kBmClick, 0, 0), 0);
  (void)process_queued_messages();
  EXPECT_TRUE(commands().empty());
  (void)destroy_window(*lone);
}

TEST_F(CandidateButtons, DestroyingStopsAtTheFirstEmptyEntryAndEmptiesTheList) {
  const WindowHandle first = make_button(host, "候选 1", 0);
  const WindowHandle second = make_button(host, "候选 2", 40);
  const WindowHandle after_gap = make_button(host, "候选 3", 80);
  // The second button has no value in its last field, yet it is a real entry and must be
  // destroyed. Only the empty entry at index 2 ends the walk, so index 3 is not reached.
  CandidateButtonList buttons{CandidateButton{first, "候选 1", "一"}, CandidateButton{second, "候选 2", std::nullopt},
                              std::nullopt, CandidateButton{after_gap, "候选 3", "三"}};
  destroy_candidate_buttons(buttons);
  EXPECT_TRUE(buttons.empty());
  EXPECT_FALSE(is_window(first));
  EXPECT_FALSE(is_window(second));
  ASSERT_TRUE(is_window(after_gap));
  // Name and role, the two properties make_button set, are both still on the button behind the
  // gap, although the list that held it is now empty.
  EXPECT_EQ(hwnd_props(after_gap, kObjidClient, kChildidSelf).size(), 2u);
  EXPECT_EQ(com_apartment_depth(), 0);  // every join undone
}

TEST_F(CandidateButtons, AButtonThatCannotBeDestroyedStillLosesItsAnnotations) {
  // Made on another thread: destroying it from here fails, as a failing DestroyWindow would.
  std::promise<WindowHandle> made;
  std::promise<void> done;
  // A window belongs to the thread that created it and goes away when that thread ends, so the
  // owner waits on done until the checks are finished.
  std::thread owner([&] {
    const WindowHandle parent = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
    made.set_value(make_button(parent, "候选 9", 0));
    done.get_future().wait();
  });
  // Blocks until make_button has returned on the other thread, so the button is annotated and
  // subclassed before the list is built.
  const WindowHandle foreign = made.get_future().get();
  CandidateButtonList buttons{CandidateButton{foreign, "候选 9", "九"}};
  destroy_candidate_buttons(buttons);
  EXPECT_TRUE(buttons.empty());
  EXPECT_TRUE(is_window(foreign));
  // The annotations are removed even though the window itself stays, so their removal must not
  // depend on a successful destroy.
  EXPECT_TRUE(hwnd_props(foreign, kObjidClient, kChildidSelf).empty());
  // Lets the owner thread finish. It must be joined before the function ends, since it uses both
  // promises by reference and destroying a joinable std::thread terminates the program.
  done.set_value();
  owner.join();
}

}  // namespace
}  // namespace tavn
