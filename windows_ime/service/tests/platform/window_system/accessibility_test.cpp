// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/accessibility.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// Exercises the accessibility layer from both sides: providers that windows hand out, and the
// events and annotations raised for them. A small tool bar with three buttons serves as the
// element tree; a window on its own thread returns it in answer to kWmGetObject, and
// automation_root fetches it from the test's thread. Other tests call the providers directly,
// often by running a table of pattern calls against elements that support one pattern, none, or
// claim them all. The event log outlives a single test, so the tests that read it clear it first.
constexpr std::uint32_t kQuit = kWmApp + 1;

// Answers 0 to every message, kWmGetObject included, so a window with this procedure offers no
// provider.
WindowProcedure answers_nothing() {
  return [](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; };
}

// A leaf element whose only pattern is Invoke; invoking it runs the action it was built with.
class Button final : public AutomationProvider {
 public:
  Button(std::string name, std::function<void()> action) : name_(std::move(name)), action_(std::move(action)) {}

  std::string name() const override { return name_; }
  std::int32_t control_type() const override { return kUiaButtonControlTypeId; }
  // Derived from the name, so "Voice" gives "status-bar.Voice", the id the event log test expects.
  std::string automation_id() const override { return "status-bar." + name_; }
  // Null when no parent was set, and also once the bar has been destroyed.
  AutomationProviderPtr parent() const override { return parent_.lock(); }
  bool supports(AutomationPattern pattern) const override { return pattern == AutomationPattern::Invoke; }

  // Weak because the bar holds its buttons by shared pointer; a strong link back would make a
  // cycle and neither would be freed. It is set after construction, once the bar exists.
  std::weak_ptr<AutomationProvider> parent_;

 protected:
  // Runs the action before returning and reports success whatever it did. The action must be
  // callable, since an empty std::function throws when called.
  AutomationResult<void> do_invoke() override {
    action_();
    return {};
  }

 private:
  std::string name_;
  std::function<void()> action_;
};

// The root element. It does not override supports(), and invoking it is refused with
// PatternNotSupported.
class ToolBar final : public AutomationProvider {
 public:
  explicit ToolBar(WindowHandle window) : window_(window) {}

  std::string name() const override { return "Tavn Type"; }
  std::int32_t control_type() const override { return kUiaToolBarControlTypeId; }
  // Returns a copy, so the caller's list keeps the buttons alive but not the bar. With only that
  // list left, each button's parent() turns null.
  std::vector<AutomationProviderPtr> children() const override { return buttons_; }
  // A failed lookup, such as for a destroyed window, becomes a null host provider.
  AutomationProviderPtr host_provider() const override { return uia_host_provider_from_hwnd(window_).value_or(nullptr); }

  // Owns the buttons. Their order here is the order that sibling navigation follows.
  std::vector<AutomationProviderPtr> buttons_;

 private:
  WindowHandle window_;
};

// Three buttons, each counting its invocations in its own slot.
AutomationProviderPtr make_bar(WindowHandle window, std::array<std::atomic<int>, 3>& invoked) {
  auto bar = std::make_shared<ToolBar>(window);
  const char* const names[] = {"Voice", "OCR", "Settings"};
  for (std::size_t i = 0; i < 3; ++i) {
    // The index is copied but the array is captured by reference, so the array must outlive every
    // button made here.
    auto button = std::make_shared<Button>(names[i], [&invoked, i] { ++invoked[i]; });
    button->parent_ = bar;
    bar->buttons_.push_back(button);
  }
  return bar;
}

// A window on a thread of its own running its message loop, whose procedure hands WM_GETOBJECT to
// the given handler; it quits when the fixture ends.
class AutomationWindowThread {
 public:
  using GetObjectHandler = std::function<std::intptr_t(WindowHandle, std::uintptr_t, std::intptr_t)>;

  // Starts the thread and waits until it has created its window, so window() is valid as soon as
  // the constructor returns.
  explicit AutomationWindowThread(GetObjectHandler on_get_object) {
    std::promise<WindowHandle> made;
    auto handle = made.get_future();
    thread_ = std::thread([&made, on_get_object = std::move(on_get_object)] {
      // Declared before the window so that the procedure can refer to it. It stays on this
      // thread's stack while the message loop runs, and it gets its value only when create_window
      // returns.
      WindowHandle self;
      self = create_window([&self, &on_get_object](std::uint32_t message, std::uintptr_t wparam,
                                                   std::intptr_t lparam) -> std::intptr_t {
        if (message == kWmGetObject) return on_get_object(self, wparam, lparam);
        // Quitting ends the loop of the thread that asks for it, so the request has to be made
        // here, on the window's thread, and not in the destructor.
        if (message == kQuit) post_quit_message(0);
        return 0;
      });
      made.set_value(self);
      (void)run_message_loop();
    });
    window_ = handle.get();
  }
  AutomationWindowThread(const AutomationWindowThread&) = delete;
  AutomationWindowThread& operator=(const AutomationWindowThread&) = delete;
  // Posts the quit message, then waits for the loop to end; destroying a thread that is still
  // joinable would terminate the program. After the join the handler no longer runs, so test
  // locals it refers to must be declared before this object.
  ~AutomationWindowThread() {
    (void)post_message(window_, kQuit, 0, 0);
    thread_.join();
  }

  WindowHandle window() const { return window_; }

 private:
  std::thread thread_;
  WindowHandle window_;
};

// Every element is dereferenced, so the list must hold no null pointers.
std::vector<std::string> names_of(const std::vector<AutomationProviderPtr>& elements) {
  std::vector<std::string> names;
  for (const auto& element : elements) names.push_back(element->name());
  return names;
}

// The handler builds a new bar for each query, but all bars count into the one array, which is
// declared first and so outlives the window's thread.
TEST(Accessibility, AWindowOnItsOwnThreadHandsOutItsTreeAndAButtonInvokesItsAction) {
  std::array<std::atomic<int>, 3> invoked{};
  AutomationWindowThread bar_window([&](WindowHandle self, std::uintptr_t wparam, std::intptr_t lparam) {
    return uia_return_raw_element_provider(self, wparam, lparam, make_bar(self, invoked));
  });

  // Held until the test ends, because the buttons refer to their bar weakly; without this pointer
  // the parent checks below would see null.
  const AutomationProviderPtr root = automation_root(bar_window.window());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Tavn Type");
  EXPECT_EQ(root->control_type(), kUiaToolBarControlTypeId);
  ASSERT_NE(root->host_provider(), nullptr);
  EXPECT_EQ(root->host_provider()->native_window(), bar_window.window());

  const std::vector<AutomationProviderPtr> buttons = root->children();
  EXPECT_EQ(names_of(buttons), (std::vector<std::string>{"Voice", "OCR", "Settings"}));
  for (const auto& button : buttons) {
    EXPECT_EQ(button->control_type(), kUiaButtonControlTypeId);
    EXPECT_EQ(button->parent(), root);
  }
  ASSERT_EQ(buttons.size(), 3U);
  // Invoking "OCR" at index 1 must raise slot 1 alone, which shows that each button kept its own
  // index.
  EXPECT_TRUE(buttons[1]->invoke());
  EXPECT_EQ(invoked[0], 0);
  EXPECT_EQ(invoked[1], 1);
  EXPECT_EQ(invoked[2], 0);
  EXPECT_EQ(root->invoke(), std::unexpected(AutomationError::PatternNotSupported));

  // Each query is answered afresh.
  EXPECT_NE(automation_root(bar_window.window()), nullptr);
}

// Two ways to have no root: a live window whose answer to kWmGetObject is 0, and a handle whose
// window was destroyed.
TEST(Accessibility, AWindowThatAnswersNothingOrIsGoneHasNoRoot) {
  AutomationWindowThread silent([](WindowHandle, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  EXPECT_EQ(automation_root(silent.window()), nullptr);

  const WindowHandle gone = create_window(answers_nothing());
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_EQ(automation_root(gone), nullptr);
}

// Supports exactly one pattern, whose calls all succeed.
class OnePatternElement final : public AutomationProvider {
 public:
  explicit OnePatternElement(std::optional<AutomationPattern> pattern) : pattern_(pattern) {}
  std::string name() const override { return "element"; }
  std::int32_t control_type() const override { return kUiaButtonControlTypeId; }
  // An empty optional equals no pattern, so an element built with std::nullopt supports nothing.
  bool supports(AutomationPattern pattern) const override { return pattern_ == pattern; }

 protected:
  // These overrides succeed whatever pattern the element was given. A refusal therefore has to
  // come from the base class checking supports() before it calls them.
  AutomationResult<void> do_invoke() override { return {}; }
  AutomationResult<ExpandCollapseState> do_expand_collapse_state() const override { return ExpandCollapseState::Expanded; }
  AutomationResult<void> do_expand() override { return {}; }
  AutomationResult<void> do_collapse() override { return {}; }
  AutomationResult<std::vector<AutomationProviderPtr>> do_selection() const override {
    return std::vector<AutomationProviderPtr>{};
  }
  AutomationResult<bool> do_can_select_multiple() const override { return false; }
  AutomationResult<bool> do_is_selection_required() const override { return true; }
  AutomationResult<void> do_select() override { return {}; }
  AutomationResult<bool> do_is_selected() const override { return true; }

 private:
  std::optional<AutomationPattern> pattern_;
};

// Names every pattern and implements none of them.
class ClaimsEveryPattern final : public AutomationProvider {
 public:
  std::string name() const override { return "pretender"; }
  std::int32_t control_type() const override { return kUiaButtonControlTypeId; }
  // Says yes to every pattern while no do_ method is overridden, so its calls end in the base
  // class defaults.
  bool supports(AutomationPattern) const override { return true; }
};

// One row of the call table: a public call, the pattern it belongs to, and a wrapper that reduces
// its result to an error or nothing.
struct PatternCall {
  const char* name;
  AutomationPattern pattern;
  std::function<std::optional<AutomationError>(AutomationProvider&)> call;
};

// Drops the value and keeps the error, so that calls returning void, bool, a state or a list can
// be compared as one type. An empty optional means success.
template <class T>
std::optional<AutomationError> error_of(const AutomationResult<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// Built on first use and kept until the program ends, so the returned reference stays valid. It
// holds nine calls across four patterns; a new pattern call needs a row here to be covered by both
// tests that walk it.
const std::vector<PatternCall>& every_pattern_call() {
  static const std::vector<PatternCall> calls{
      {"invoke", AutomationPattern::Invoke, [](AutomationProvider& e) { return error_of(e.invoke()); }},
      {"expand_collapse_state", AutomationPattern::ExpandCollapse,
       [](AutomationProvider& e) { return error_of(e.expand_collapse_state()); }},
      {"expand", AutomationPattern::ExpandCollapse, [](AutomationProvider& e) { return error_of(e.expand()); }},
      {"collapse", AutomationPattern::ExpandCollapse, [](AutomationProvider& e) { return error_of(e.collapse()); }},
      {"selection", AutomationPattern::Selection, [](AutomationProvider& e) { return error_of(e.selection()); }},
      {"can_select_multiple", AutomationPattern::Selection,
       [](AutomationProvider& e) { return error_of(e.can_select_multiple()); }},
      {"is_selection_required", AutomationPattern::Selection,
       [](AutomationProvider& e) { return error_of(e.is_selection_required()); }},
      {"select", AutomationPattern::SelectionItem, [](AutomationProvider& e) { return error_of(e.select()); }},
      {"is_selected", AutomationPattern::SelectionItem, [](AutomationProvider& e) { return error_of(e.is_selected()); }},
  };
  return calls;
}

// Runs five elements against nine calls, 45 pairs in all. The Invoke element, for example, must
// answer invoke and refuse the other eight, and the element without a pattern must refuse all
// nine.
TEST(Accessibility, APatternAnswersOnlyOnAnElementThatSupportsIt) {
  const std::optional<AutomationPattern> patterns[] = {std::nullopt, AutomationPattern::Invoke,
                                                       AutomationPattern::ExpandCollapse, AutomationPattern::Selection,
                                                       AutomationPattern::SelectionItem};
  for (const auto pattern : patterns) {
    // Made as a shared pointer because pattern_provider hands out the element itself, and the
    // check below expects that same pointer back.
    const auto element = std::make_shared<OnePatternElement>(pattern);
    for (const PatternCall& call : every_pattern_call()) {
      SCOPED_TRACE(testing::Message() << "element of pattern " << (pattern ? static_cast<int>(*pattern) : 0)
                                      << ", call " << call.name);
      // False for every call when the element has no pattern, as an empty optional never equals a
      // value.
      const bool supported = pattern == call.pattern;
      EXPECT_EQ(element->supports(call.pattern), supported);
      EXPECT_EQ(call.call(*element), supported ? std::nullopt : std::optional(AutomationError::PatternNotSupported));
      EXPECT_EQ(element->pattern_provider(call.pattern), supported ? element : nullptr);
    }
  }
  // Without a shared pointer there is nothing to hand out.
  OnePatternElement unshared(AutomationPattern::Invoke);
  EXPECT_EQ(unshared.pattern_provider(AutomationPattern::Invoke), nullptr);
}

// Every accessor answers other than its default.
class Described final : public AutomationProvider {
 public:
  std::string name() const override { return "Voice"; }
  std::int32_t control_type() const override { return kUiaButtonControlTypeId; }
  std::string automation_id() const override { return "status-bar.6"; }
  bool is_enabled() const override { return false; }
  bool has_keyboard_focus() const override { return true; }
  bool is_keyboard_focusable() const override { return true; }
  bool is_offscreen() const override { return true; }
};

// Reads each property by its id. The overrides differ from the defaults, so a property that is not
// wired to its accessor shows up as a wrong value.
TEST(Accessibility, APropertyByItsIdIsWhatItsAccessorAnswers) {
  const Described element;
  // The control and content element rows have no override and show the base answer, true. The last
  // two rows expect an empty value: the element does not support ExpandCollapse, and 0 is not a
  // property it knows.
  const struct {
    std::int32_t property;
    AutomationValue value;
  } cases[] = {
      {kUiaControlTypePropertyId, kUiaButtonControlTypeId},
      {kUiaNamePropertyId, std::string("Voice")},
      {kUiaHasKeyboardFocusPropertyId, true},
      {kUiaIsKeyboardFocusablePropertyId, true},
      {kUiaIsEnabledPropertyId, false},
      {kUiaAutomationIdPropertyId, std::string("status-bar.6")},
      {kUiaIsControlElementPropertyId, true},
      {kUiaIsContentElementPropertyId, true},
      {kUiaIsOffscreenPropertyId, true},
      {kUiaExpandCollapseStatePropertyId, std::monostate{}},
      {0, std::monostate{}},
  };
  for (const auto& c : cases) EXPECT_EQ(element.property_value(c.property), c.value) << c.property;
}

// Uses an empty window handle, since moving between elements needs no window. From the middle
// button, next is buttons[2] and previous is buttons[0]; stepping past either end gives null and
// does not wrap around.
TEST(Accessibility, NavigationGoesByParentAndChildrenAndEndsAtEitherEnd) {
  std::array<std::atomic<int>, 3> invoked{};
  const AutomationProviderPtr bar = make_bar(WindowHandle{}, invoked);
  const std::vector<AutomationProviderPtr> buttons = bar->children();
  // Stops the test before the table below indexes up to buttons[2].
  ASSERT_EQ(buttons.size(), 3U);
  using D = NavigateDirection;
  const struct {
    AutomationProviderPtr from;
    D direction;
    AutomationProviderPtr to;
  } cases[] = {
      {bar, D::Parent, nullptr},
      {bar, D::FirstChild, buttons[0]},
      {bar, D::LastChild, buttons[2]},
      {bar, D::NextSibling, nullptr},
      {buttons[1], D::Parent, bar},
      {buttons[1], D::NextSibling, buttons[2]},
      {buttons[1], D::PreviousSibling, buttons[0]},
      {buttons[0], D::PreviousSibling, nullptr},
      {buttons[2], D::NextSibling, nullptr},
      {buttons[1], D::FirstChild, nullptr},
      {buttons[1], D::LastChild, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.from->navigate(c.direction), c.to) << c.from->name() << " " << static_cast<int>(c.direction);
  }
  // An element its parent does not list has no siblings.
  auto stray = std::make_shared<Button>("Stray", [] {});
  // The link goes one way only: the stray button names the bar as its parent, but the bar's list
  // does not contain it, so there is no position to step from.
  stray->parent_ = bar;
  EXPECT_EQ(stray->navigate(D::NextSibling), nullptr);
  EXPECT_EQ(stray->navigate(D::PreviousSibling), nullptr);
}

// The counterpart of the one-pattern test: here supports() lets every call through, and the
// default behind it must still give PatternNotSupported, not a false success.
TEST(Accessibility, AnElementThatClaimsAPatternWithoutDoingItRefusesItsCalls) {
  ClaimsEveryPattern element;
  for (const PatternCall& call : every_pattern_call()) {
    SCOPED_TRACE(call.name);
    EXPECT_EQ(call.call(element), AutomationError::PatternNotSupported);
  }
}

// An answer is a number that stands for a stored provider. It can be exchanged once, and only with
// the window it was made for.
TEST(Accessibility, AnAnswerStandsForItsProviderOnceAndOnlyForItsWindow) {
  const WindowHandle window = create_window(answers_nothing());
  const WindowHandle other = create_window(answers_nothing());
  auto provider = std::make_shared<Button>("OCR", [] {});

  // Only a request for the root object gets an answer. Another object id gives 0, and so does a
  // null provider.
  EXPECT_EQ(uia_return_raw_element_provider(window, 0, kObjidClient, provider), 0);
  EXPECT_EQ(uia_return_raw_element_provider(window, 0, kUiaRootObjectId, nullptr), 0);
  const std::intptr_t answer = uia_return_raw_element_provider(window, 0, kUiaRootObjectId, provider);
  ASSERT_NE(answer, 0);
  // Asking with the wrong window gives null but does not use up the answer, as the next line still
  // receives the provider.
  EXPECT_EQ(provider_from_lresult(other, answer), nullptr);
  EXPECT_EQ(provider_from_lresult(window, answer), provider);
  EXPECT_EQ(provider_from_lresult(window, answer), nullptr);
  EXPECT_EQ(provider_from_lresult(window, 0), nullptr);

  // An answer nobody took goes with its window.
  const std::weak_ptr<AutomationProvider> untaken = provider;
  // Moves the last pointer of the test into the stored answer, so the weak pointer now shows how
  // long that answer is kept.
  ASSERT_NE(uia_return_raw_element_provider(window, 0, kUiaRootObjectId, std::move(provider)), 0);
  ASSERT_TRUE(destroy_window(window));
  // Destroying the window does not release the provider at once. It is let go when the next answer
  // is made, here for the other window.
  EXPECT_FALSE(untaken.expired());
  const std::intptr_t later = uia_return_raw_element_provider(other, 0, kUiaRootObjectId, std::make_shared<Button>("x", [] {}));
  EXPECT_TRUE(untaken.expired());
  EXPECT_NE(provider_from_lresult(other, later), nullptr);
  EXPECT_TRUE(destroy_window(other));
}

// The host provider reads its window at the time of each call and keeps no snapshot, so showing
// the window changes what an existing provider answers.
TEST(Accessibility, TheHostProviderNamesItsWindowAsItIsNow) {
  (void)register_class(WindowClass{"AccessibilityTestHost", nullptr, 0});
  CreateWindowParams params;
  params.class_name = "AccessibilityTestHost";
  params.title = "Tavn Type";
  params.style = kWsPopup;
  params.x = 100;
  params.y = 200;
  params.width = 300;
  params.height = 40;
  const auto window = create_window_ex(params);
  ASSERT_TRUE(window);
  const auto host = uia_host_provider_from_hwnd(*window);
  ASSERT_TRUE(host);
  const AutomationProviderPtr& element = *host;
  EXPECT_EQ(element->native_window(), *window);
  EXPECT_EQ(element->name(), "Tavn Type");
  EXPECT_EQ(element->control_type(), kUiaPaneControlTypeId);
  // The same area in two forms. WindowRect holds the edges, so right is 100 + 300 = 400 and bottom
  // is 200 + 40 = 240, while AutomationRect holds the position with width and height.
  EXPECT_EQ(element->bounding_rect(), (WindowRect{100, 200, 400, 240}));
  EXPECT_EQ(element->bounding_rectangle(), (AutomationRect{100, 200, 300, 40}));
  // The style has no visible flag, so the window starts hidden and counts as offscreen until it is
  // shown.
  EXPECT_TRUE(element->is_offscreen());
  (void)show_window(*window, kSwShowNa);
  EXPECT_FALSE(element->is_offscreen());
  EXPECT_EQ(element->invoke(), std::unexpected(AutomationError::PatternNotSupported));

  ASSERT_TRUE(destroy_window(*window));
  EXPECT_EQ(uia_host_provider_from_hwnd(*window), std::unexpected(AutomationError::InvalidArgument));
}

// Raises provider events and window events in turn, so that a log which grouped them by kind would
// fail the comparison.
TEST(AccessibilityEvents, EveryKindGoesToOneLogInTheOrderRaised) {
  clear_automation_event_log();
  const WindowHandle window = create_window(answers_nothing());
  const auto voice = std::make_shared<Button>("Voice", [] {});

  ASSERT_TRUE(uia_raise_property_changed_event(voice, kUiaNamePropertyId, std::string("Voice"), std::string("Stop")));
  notify_win_event(kEventObjectNameChange, window, kObjidClient, kChildidSelf);
  ASSERT_TRUE(uia_raise_property_changed_event(voice, kUiaIsEnabledPropertyId, true, false));
  ASSERT_TRUE(uia_raise_automation_event(voice, kUiaInvokeInvokedEventId));
  notify_win_event(kEventObjectShow, window, kObjidWindow, kChildidSelf);

  using Kind = AutomationEventKind;
  // Fields not named here must keep their defaults. Provider events identify their element by name
  // and automation id and leave the window empty, while window events carry the handle and object
  // id and no name.
  const std::vector<AutomationEventRecord> expected{
      {.kind = Kind::PropertyChanged,
       .element_name = "Voice",
       .automation_id = "status-bar.Voice",
       .property_id = kUiaNamePropertyId,
       .old_value = std::string("Voice"),
       .new_value = std::string("Stop")},
      {.kind = Kind::WinEvent, .window = window, .event_id = kEventObjectNameChange, .object_id = kObjidClient},
      {.kind = Kind::PropertyChanged,
       .element_name = "Voice",
       .automation_id = "status-bar.Voice",
       .property_id = kUiaIsEnabledPropertyId,
       .old_value = true,
       .new_value = false},
      {.kind = Kind::Automation,
       .element_name = "Voice",
       .automation_id = "status-bar.Voice",
       .event_id = kUiaInvokeInvokedEventId},
      {.kind = Kind::WinEvent, .window = window, .event_id = kEventObjectShow, .object_id = kObjidWindow},
  };
  EXPECT_EQ(automation_event_log(), expected);

  clear_automation_event_log();
  EXPECT_TRUE(automation_event_log().empty());
  // A null provider is refused, and the refused event must leave no record; the log is checked
  // again below.
  EXPECT_EQ(uia_raise_automation_event(nullptr, kUiaInvokeInvokedEventId),
            std::unexpected(AutomationError::InvalidArgument));
  EXPECT_EQ(uia_raise_property_changed_event(nullptr, kUiaNamePropertyId, {}, {}),
            std::unexpected(AutomationError::InvalidArgument));
  EXPECT_TRUE(automation_event_log().empty());
  EXPECT_TRUE(destroy_window(window));
}

// The loop runs one time more than the capacity, with child ids from 0 up to the capacity. The
// event with id 0 is pushed out, so the log begins at 1 and ends at the capacity.
TEST(AccessibilityEvents, TheLogKeepsTheNewestEventsUpToItsCapacity) {
  clear_automation_event_log();
  for (std::size_t i = 0; i <= kAutomationEventLogCapacity; ++i) {
    notify_win_event(kEventObjectFocus, WindowHandle{}, kObjidClient, static_cast<std::int32_t>(i));
  }
  const auto log = automation_event_log();
  // Must stop the test on a wrong size, because front() and back() are undefined on an empty log.
  ASSERT_EQ(log.size(), kAutomationEventLogCapacity);
  EXPECT_EQ(log.front().child_id, 1);
  EXPECT_EQ(log.back().child_id, static_cast<std::int32_t>(kAutomationEventLogCapacity));
  clear_automation_event_log();
}

// Annotations are keyed by window, object id, child id and property. Setting the name a second
// time replaces the first value, so only the later one is read back.
TEST(AccessibilityProps, AnnotationsAreSetPerObjectReadBackClearedAndGoWithTheWindow) {
  const WindowHandle window = create_window(answers_nothing());
  ASSERT_TRUE(set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccRole, kRoleSystemMenuItem));
  ASSERT_TRUE(set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, "繁體"));
  ASSERT_TRUE(set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, "简体"));
  ASSERT_TRUE(set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccState,
                            kStateSystemFocused | kStateSystemChecked));
  EXPECT_EQ(hwnd_props(window, kObjidClient, kChildidSelf),
            (AccProps{{kPropidAccRole, kRoleSystemMenuItem},
                      {kPropidAccName, std::string("简体")},
                      {kPropidAccState, kStateSystemFocused | kStateSystemChecked}}));
  // Another object id or another child of the same window sees none of these values.
  EXPECT_TRUE(hwnd_props(window, kObjidWindow, kChildidSelf).empty());
  EXPECT_TRUE(hwnd_props(window, kObjidClient, 1).empty());

  // Clearing takes a list of properties and leaves the rest: name and role go, the state stays.
  const AccPropertyId name_and_role[] = {kPropidAccName, kPropidAccRole};
  ASSERT_TRUE(clear_hwnd_props(window, kObjidClient, kChildidSelf, name_and_role));
  EXPECT_EQ(hwnd_props(window, kObjidClient, kChildidSelf),
            (AccProps{{kPropidAccState, kStateSystemFocused | kStateSystemChecked}}));
  EXPECT_TRUE(clear_hwnd_props(window, kObjidWindow, kChildidSelf, name_and_role));  // never set

  ASSERT_TRUE(destroy_window(window));
  // After the window is gone, reading gives an empty set, but setting and clearing fail with
  // InvalidArgument. This differs from clearing something never set on a live window, which
  // succeeds.
  EXPECT_TRUE(hwnd_props(window, kObjidClient, kChildidSelf).empty());
  EXPECT_EQ(set_hwnd_prop(window, kObjidClient, kChildidSelf, kPropidAccRole, kRoleSystemList),
            std::unexpected(AutomationError::InvalidArgument));
  EXPECT_EQ(set_hwnd_prop_str(window, kObjidClient, kChildidSelf, kPropidAccName, "x"),
            std::unexpected(AutomationError::InvalidArgument));
  EXPECT_EQ(clear_hwnd_props(window, kObjidClient, kChildidSelf, name_and_role),
            std::unexpected(AutomationError::InvalidArgument));
}

}  // namespace
}  // namespace tavn
