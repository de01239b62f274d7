// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_accessibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../platform/window_system/window_test_support.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/accessibility_ids.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "ui/status_bar_navigation.h"

namespace tavn {
namespace {

using K = StatusItemKind;
using testdata::Heard;
using testdata::RecordingClass;

// Checks the tree of elements that the status bar offers to screen readers. Painting is simulated
// by update(), which writes the buttons, their names and the focus into the shared list_.
// Providers made from that list read it again on each call, so one created earlier follows later
// updates. Commands go the other way, as messages posted to the bar's window that posted()
// collects. Changes are raised as events into a global log, which the fixture clears before and
// after each test.
std::uint8_t id(K kind) { return static_cast<std::uint8_t>(kind); }

// The shortcut in brackets comes from a default Shortcuts object. The voice button shows it only
// while idle, since recording and finishing have names of their own, and (PDF) is part of the
// fixed name of batch recognition and not a shortcut.
TEST(StatusBarItemNames, CatalogTextsWithTheirSetShortcuts) {
  const UiTables zh = ui_string_tables(UiLanguage::Zh);
  Shortcuts shortcuts;
  const auto text = [&](std::string_view key) { return std::string(ui_text(zh, key)); };
  const struct {
    K item;
    StatusBarVoice voice;
    std::string name;
  } cases[] = {
      {K::Label, StatusBarVoice::Idle, text("item.key.toggle_lang") + " (Ctrl+Space)"},
      {K::LanguageMenu, StatusBarVoice::Idle, text("sec.lang")},
      {K::Punctuation, StatusBarVoice::Idle, text("item.key.punct") + " (Ctrl+Shift+P)"},
      {K::Emoji, StatusBarVoice::Idle, text("item.key.emoji") + " (Ctrl+Shift+E)"},
      {K::Phrases, StatusBarVoice::Idle, text("item.key.phrases") + " (Ctrl+Shift+U)"},
      {K::Voice, StatusBarVoice::Idle, text("toolbar.voice") + " (Ctrl+Shift+S)"},
      {K::Voice, StatusBarVoice::Recording, text("toolbar.voice_stop")},
      {K::Voice, StatusBarVoice::Finishing, text("toolbar.voice_finishing")},
      {K::ScreenOcr, StatusBarVoice::Idle, text("toolbar.ocr") + " (Ctrl+Shift+D)"},
      {K::DocumentOcr, StatusBarVoice::Idle, "批量识字 (PDF)"},
      {K::Translate, StatusBarVoice::Idle, text("item.tr.translate") + " (Ctrl+Shift+T)"},
      {K::Settings, StatusBarVoice::Idle, text("tray.settings")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_bar_item_name(zh, shortcuts, id(c.item), c.voice), c.name) << id(c.item);
  }
  // 42 belongs to no button. The lookup has to fall back to a valid name for it instead of
  // failing.
  EXPECT_EQ(status_bar_item_name(zh, shortcuts, 42, StatusBarVoice::Idle),
            status_bar_item_name(zh, shortcuts, id(K::Label), StatusBarVoice::Idle))
      << "an unknown id reads as the mode button";
  // A shortcut set to Off adds nothing.
  shortcuts.emoji = Shortcut::off();
  EXPECT_EQ(status_bar_item_name(zh, shortcuts, id(K::Emoji), StatusBarVoice::Idle), text("item.key.emoji"));
  // The expected names come from the same lookup as the tested ones, so both sides could agree on
  // a bare key. This rules that out.
  EXPECT_NE(text("item.key.emoji"), "item.key.emoji") << "the catalog has the text";
}

// The bar does not start at 0,0, so a mix-up of bar and screen coordinates shows. An item at 348,6
// in the bar is at 448,206 on the screen.
constexpr std::int32_t kBarX = 100;
constexpr std::int32_t kBarY = 200;
constexpr std::uint32_t kBarWidth = 400;
constexpr std::uint32_t kBarHeight = 40;
constexpr std::int32_t kItemTop = 6;
constexpr std::int32_t kItemSize = 28;

// A mirrored bar, as the painter lays it out from the right: the mode label right-most, the
// settings button left-most, 4 pixels between the buttons and the drag handle left of them all.
std::vector<StatusItem> full_row() {
  std::vector<StatusItem> row;
  float x = 348;
  for (std::uint8_t kind = 0; kind <= id(K::Settings); ++kind) {
    row.push_back({x, kItemTop, kItemSize, kItemSize, static_cast<K>(kind)});
    // Each step is the 28 pixels of a button plus the gap of 4. The label starts at 348 and the
    // settings button, kind 9, at 348 - 288 = 60.
    x -= 32;
  }
  return row;
}

// The left edge of a button of full_row on the screen.
double left_of(K kind) { return kBarX + 348.0 - 32.0 * id(kind); }

// The row is taken by value, so the caller's stays whole. The other buttons keep their places and
// a gap is left, as nothing is laid out again.
std::vector<StatusItem> without(std::vector<StatusItem> row, K kind) {
  std::erase_if(row, [kind](const StatusItem& item) { return item.kind == kind; });
  return row;
}

// A missing element becomes readable text, so a failing comparison prints it instead of
// dereferencing null.
std::string automation_id_of(const AutomationProviderPtr& element) {
  return element ? element->automation_id() : "null";
}

// Holds one real window and one element list for each test. A test may change shortcuts_ or zh_,
// but that takes effect only with the next update().
class StatusBarElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_ = windows_.make(kBarX, kBarY, static_cast<std::int32_t>(kBarWidth), static_cast<std::int32_t>(kBarHeight));
    // The log is shared by all tests in the process, so events left by an earlier one would be
    // counted here.
    clear_automation_event_log();
  }
  void TearDown() override { clear_automation_event_log(); }

  // By default no button has the focus and the whole row is on the bar. Passing the result of
  // without() simulates a repaint in which a button is missing.
  void update(StatusBarVoice voice, std::uint8_t focus = kNoStatusItem,
              const std::vector<StatusItem>& items = full_row()) {
    update_status_bar_elements(list_, bar_, items, kBarX, kBarY, kBarWidth, kBarHeight, zh_, shortcuts_, voice, focus);
  }
  AutomationProviderPtr root() { return create_root_provider(list_, bar_); }
  AutomationProviderPtr button(K kind) { return create_element_provider(list_, bar_, id(kind)); }
  // The expected names come from the function tested above. What is checked with them is that the
  // elements carry the right one.
  std::string name_of(K kind, StatusBarVoice voice = StatusBarVoice::Idle) {
    return status_bar_item_name(zh_, shortcuts_, id(kind), voice);
  }
  // The focus and invoke messages the bar received, as (message, wParam, lParam).
  std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> posted() {
    (void)process_queued_messages();
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> out;
    // Messages of other windows and of other kinds are skipped, so only commands to this bar are
    // compared.
    for (const Heard& h : windows_.log()) {
      if (h.window == bar_ && (h.message == kStatusBarFocusMessage || h.message == kStatusBarInvokeMessage)) {
        out.emplace_back(h.message, h.wparam, h.lparam);
      }
    }
    // Emptied on each call, so the next one answers only what has arrived since.
    windows_.log().clear();
    return out;
  }

  RecordingClass windows_{"StatusBarElementsTest"};
  WindowHandle bar_;
  // Shared with every provider made from it, and read by them under its mutex, because a screen
  // reader may call from another thread.
  std::shared_ptr<StatusBarAccessibility> list_ = std::make_shared<StatusBarAccessibility>();
  UiTables zh_ = ui_string_tables(UiLanguage::Zh);
  Shortcuts shortcuts_;
};

using Posted = std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>>;
using D = NavigateDirection;

TEST_F(StatusBarElementsTest, TheRootIsATavnTypeToolBarOverItsButtonsFromLeftToRight) {
  const AutomationProviderPtr bar = root();
  // The root exists before the first paint, but has no children until an update supplies them.
  EXPECT_EQ(bar->navigate(D::FirstChild), nullptr) << "nothing painted yet";
  EXPECT_EQ(bar->navigate(D::LastChild), nullptr);
  {
    std::lock_guard lock(list_->mutex);
    // A wrong name is planted here, so the check below proves that an update writes the root's
    // name again.
    list_->root_name = "stale";
  }
  update(StatusBarVoice::Idle);
  EXPECT_EQ(bar->property_value(kUiaControlTypePropertyId), AutomationValue(kUiaToolBarControlTypeId));
  EXPECT_EQ(bar->property_value(kUiaNamePropertyId), AutomationValue(std::string("Tavn Type")));
  EXPECT_EQ(bar->property_value(kUiaAutomationIdPropertyId), AutomationValue(std::string("status-bar.0")));
  EXPECT_EQ(bar->provider_options(), 50);
  EXPECT_EQ(bar->runtime_id(), std::nullopt);
  EXPECT_EQ(bar->bounding_rectangle(), (AutomationRect{kBarX, kBarY, kBarWidth, kBarHeight}));
  ASSERT_NE(bar->host_provider(), nullptr);
  EXPECT_EQ(bar->host_provider()->native_window(), bar_);
  EXPECT_EQ(bar->pattern_provider(AutomationPattern::Invoke), nullptr);
  EXPECT_EQ(bar->navigate(D::Parent), nullptr);
  EXPECT_EQ(bar->navigate(D::NextSibling), nullptr);

  // The buttons by command index, left to right, whichever way one walks.
  const std::vector<std::string> left_to_right{"status-bar.9", "status-bar.8", "status-bar.10", "status-bar.7",
                                               "status-bar.6", "status-bar.5", "status-bar.4", "status-bar.3",
                                               "status-bar.2", "status-bar.1"};
  std::vector<std::string> forwards;
  for (AutomationProviderPtr at = bar->navigate(D::FirstChild); at; at = at->navigate(D::NextSibling)) {
    forwards.push_back(at->automation_id());
    EXPECT_EQ(automation_id_of(at->navigate(D::Parent)), "status-bar.0");
    EXPECT_EQ(automation_id_of(at->fragment_root()), "status-bar.0");
    EXPECT_EQ(at->navigate(D::FirstChild), nullptr);
    EXPECT_EQ(at->navigate(D::LastChild), nullptr);
    // If the siblings ever formed a ring, the walk would not end. It stops at eleven entries, one
    // too many, so the comparison fails instead.
    if (forwards.size() > left_to_right.size()) break;
  }
  EXPECT_EQ(forwards, left_to_right);
  std::vector<std::string> backwards;
  for (AutomationProviderPtr at = bar->navigate(D::LastChild); at; at = at->navigate(D::PreviousSibling)) {
    // Each id goes to the front, so that the walk from the right can be compared with the same
    // left-to-right list.
    backwards.insert(backwards.begin(), at->automation_id());
    if (backwards.size() > left_to_right.size()) break;
  }
  EXPECT_EQ(backwards, left_to_right);
}

TEST_F(StatusBarElementsTest, AButtonIsNamedNumberedAndPlacedAsOnScreen) {
  update(StatusBarVoice::Idle);
  const AutomationProviderPtr batch = button(K::DocumentOcr);
  // The number is the command index and not the kind. The kinds 0 to 6 have the indexes 1 to 7,
  // but this button is kind 7 with index 10, and translate and settings keep 8 and 9.
  EXPECT_EQ(batch->automation_id(), "status-bar.10");
  EXPECT_EQ(batch->runtime_id(), (std::vector<std::int32_t>{3, 10}));
  EXPECT_EQ(batch->name(), name_of(K::DocumentOcr));
  EXPECT_EQ(batch->provider_options(), 50);
  EXPECT_EQ(batch->host_provider(), nullptr);
  // The element implements the pattern itself, so it returns the same provider and not a separate
  // object.
  EXPECT_EQ(batch->pattern_provider(AutomationPattern::Invoke), batch);
  EXPECT_EQ(batch->pattern_provider(AutomationPattern::ExpandCollapse), nullptr);
  // With kind 7 the left edge is 100 + 348 - 224 = 224, and the top is 200 + 6 = 206.
  EXPECT_EQ(batch->bounding_rectangle(),
            (AutomationRect{left_of(K::DocumentOcr), kBarY + kItemTop, kItemSize, kItemSize}));

  // The provider fetched earlier is kept on purpose. It must notice that its button has left the
  // bar: the rectangle becomes an error and there are no siblings.
  update(StatusBarVoice::Idle, kNoStatusItem, without(full_row(), K::DocumentOcr));
  EXPECT_EQ(batch->bounding_rectangle(), std::unexpected(AutomationError::ElementNotAvailable));
  EXPECT_EQ(batch->name(), "Tavn Type") << "a button not on the bar reads as the bar";
  EXPECT_EQ(batch->navigate(D::NextSibling), nullptr);
  EXPECT_EQ(batch->navigate(D::PreviousSibling), nullptr);
}

TEST_F(StatusBarElementsTest, PropertiesWhileShownAndHidden) {
  // One update covers the three situations of a button: voice is on the bar with the focus, batch
  // is on it without, and emoji is not on it at all.
  update(StatusBarVoice::Recording, id(K::Voice), without(full_row(), K::Emoji));
  const std::string tavn = "Tavn Type";
  const std::string stop = name_of(K::Voice, StatusBarVoice::Recording);
  const std::string batch = name_of(K::DocumentOcr);
  // Each row holds a property, its value while the bar is shown and its value once hidden. Hiding
  // takes away the focus, makes the element disabled and offscreen, and leaves name, type and id
  // alone. The last row asks for a property id of 0, which gets no value.
  const auto table = [](std::int32_t type, const std::string& name, bool focused, bool on_bar, const std::string& aid) {
    return std::vector<std::tuple<std::int32_t, AutomationValue, AutomationValue>>{
        {kUiaControlTypePropertyId, type, type},
        {kUiaNamePropertyId, name, name},
        {kUiaHasKeyboardFocusPropertyId, focused, false},
        {kUiaIsKeyboardFocusablePropertyId, on_bar, false},
        {kUiaIsEnabledPropertyId, on_bar, false},
        {kUiaAutomationIdPropertyId, aid, aid},
        {kUiaIsControlElementPropertyId, true, true},
        {kUiaIsContentElementPropertyId, true, true},
        {kUiaIsOffscreenPropertyId, !on_bar, true},
        {kUiaExpandCollapseStatePropertyId, std::monostate{}, std::monostate{}},
        {0, std::monostate{}, std::monostate{}},
    };
  };
  const struct {
    const char* what;
    AutomationProviderPtr element;
    std::vector<std::tuple<std::int32_t, AutomationValue, AutomationValue>> properties;
  } elements[] = {
      {"root", root(), table(kUiaToolBarControlTypeId, tavn, false, true, "status-bar.0")},
      {"focused voice", button(K::Voice), table(kUiaButtonControlTypeId, stop, true, true, "status-bar.6")},
      {"batch", button(K::DocumentOcr), table(kUiaButtonControlTypeId, batch, false, true, "status-bar.10")},
      {"emoji, not on the bar", button(K::Emoji), table(kUiaButtonControlTypeId, tavn, false, false, "status-bar.4")},
  };
  // Shown has to come first, since hiding lasts until the next update and the same providers are
  // asked again in the second round.
  for (const bool shown : {true, false}) {
    if (!shown) mark_status_bar_elements_hidden(*list_);
    for (const auto& e : elements) {
      for (const auto& [property, while_shown, while_hidden] : e.properties) {
        EXPECT_EQ(e.element->property_value(property), shown ? while_shown : while_hidden)
            << e.what << ", property " << property << (shown ? ", shown" : ", hidden");
      }
    }
  }
  // Ten buttons without emoji leave nine. Hiding only marks them and clears the focus.
  EXPECT_EQ(list_->elements.size(), 9U) << "the elements stay while hidden";
  EXPECT_EQ(list_->focus_item, kNoStatusItem);
}

TEST_F(StatusBarElementsTest, OnlyAFinishingVoiceButtonIsDisabled) {
  update(StatusBarVoice::Finishing);
  for (std::uint8_t kind = 0; kind <= id(K::Settings); ++kind) {
    EXPECT_EQ(button(static_cast<K>(kind))->property_value(kUiaIsEnabledPropertyId),
              AutomationValue(kind != id(K::Voice)))
        << int{kind};
  }
  update(StatusBarVoice::Recording);
  // While recording, the button is the one that stops it, so it stays enabled.
  EXPECT_TRUE(button(K::Voice)->is_enabled());
}

// Two questions are answered differently when the focused button is not on the bar: the button
// denies having the focus, while get_focus() goes by the stored id and still names it.
TEST_F(StatusBarElementsTest, TheFocusedButtonMustBeOnTheBarToHaveTheFocus) {
  update(StatusBarVoice::Idle, id(K::Emoji), without(full_row(), K::Emoji));
  EXPECT_FALSE(button(K::Emoji)->has_keyboard_focus());
  EXPECT_EQ(automation_id_of(root()->get_focus()), "status-bar.4");
  update(StatusBarVoice::Idle, id(K::Voice));
  EXPECT_TRUE(button(K::Voice)->has_keyboard_focus());
  {
    std::lock_guard lock(list_->mutex);
    // Only this flag is cleared, and the focus id and the elements stay.
    // mark_status_bar_elements_hidden() would reset the id as well, and the check could then pass
    // without looking at the flag.
    list_->alive = false;
  }
  EXPECT_FALSE(button(K::Voice)->has_keyboard_focus()) << "a hidden bar has no focus";
  update(StatusBarVoice::Idle, id(K::Voice));
  // The question is put to the settings button, but the answer is the focused element of the whole
  // bar.
  EXPECT_EQ(automation_id_of(button(K::Settings)->get_focus()), "status-bar.6");
  update(StatusBarVoice::Idle, kNoStatusItem);
  EXPECT_EQ(root()->get_focus(), nullptr);
}

TEST_F(StatusBarElementsTest, APointFindsTheButtonUnderItOrElseTheBar) {
  update(StatusBarVoice::Idle);
  // The voice button is kind 5, so it starts at 448 - 160 = 288 and ends at 316. The left and top
  // edges belong to it and the right and bottom ones do not: 315.5 still hits, 316 falls into the
  // gap before the next button at 320.
  const double voice = left_of(K::Voice);
  const double top = kBarY + kItemTop;
  const struct {
    double x;
    double y;
    std::string found;
  } points[] = {
      {voice, top, "status-bar.6"},
      {voice + kItemSize - 0.5, top + kItemSize - 0.5, "status-bar.6"},
      {voice + kItemSize, top, "status-bar.0"},  // between two buttons
      {voice, top + kItemSize, "status-bar.0"},
      {voice - 0.5, top, "status-bar.0"},
      {kBarX + 20, kBarY + 20, "status-bar.0"},  // the drag handle
      {left_of(K::Label) + 1, top + 1, "status-bar.1"},
      {0, 0, "status-bar.0"},  // off the bar
  };
  for (const auto& p : points) {
    EXPECT_EQ(automation_id_of(root()->element_provider_from_point(p.x, p.y)), p.found) << p.x << "," << p.y;
    // The same answer is expected from any element, so a button must look beyond itself.
    EXPECT_EQ(automation_id_of(button(K::Emoji)->element_provider_from_point(p.x, p.y)), p.found) << p.x << "," << p.y;
  }
}

// Both calls only post a message with the command index in wParam, and the bar acts on it later.
// Index 0 means the bar itself, which takes the focus but cannot be invoked.
TEST_F(StatusBarElementsTest, InvokeAndSetFocusPostTheCommandIndexToTheBar) {
  update(StatusBarVoice::Idle);
  const struct {
    const char* what;
    std::function<AutomationResult<void>()> call;
    Posted posted;
  } calls[] = {
      {"invoke batch", [&] { return button(K::DocumentOcr)->invoke(); }, {{kStatusBarInvokeMessage, 10, 0}}},
      {"invoke voice", [&] { return button(K::Voice)->invoke(); }, {{kStatusBarInvokeMessage, 6, 0}}},
      {"focus translate", [&] { return button(K::Translate)->set_focus(); }, {{kStatusBarFocusMessage, 8, 0}}},
      {"focus root", [&] { return root()->set_focus(); }, {{kStatusBarFocusMessage, 0, 0}}},
  };
  for (const auto& c : calls) {
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(posted(), c.posted) << c.what;
  }
  EXPECT_EQ(root()->invoke(), std::unexpected(AutomationError::PatternNotSupported));
  // The refusal has to come before the post, so nothing may reach the window.
  EXPECT_EQ(posted(), Posted{});
}

// The reason depends on the state: a button that is there but disabled answers ElementNotEnabled,
// and one that is missing, or on a hidden bar, answers ElementNotAvailable.
TEST_F(StatusBarElementsTest, CommandsAreRefusedWhereTheButtonCannotTakeThem) {
  update(StatusBarVoice::Finishing, kNoStatusItem, without(full_row(), K::Emoji));
  EXPECT_EQ(button(K::Voice)->invoke(), std::unexpected(AutomationError::ElementNotEnabled));
  EXPECT_EQ(button(K::Emoji)->invoke(), std::unexpected(AutomationError::ElementNotAvailable));
  EXPECT_EQ(button(K::Emoji)->set_focus(), std::unexpected(AutomationError::ElementNotAvailable));
  EXPECT_EQ(posted(), Posted{});
  EXPECT_TRUE(button(K::Voice)->set_focus()) << "a disabled button still takes the focus";
  EXPECT_EQ(posted(), (Posted{{kStatusBarFocusMessage, 6, 0}}));

  update(StatusBarVoice::Idle);
  mark_status_bar_elements_hidden(*list_);
  EXPECT_EQ(button(K::Voice)->invoke(), std::unexpected(AutomationError::ElementNotAvailable));
  EXPECT_EQ(button(K::Voice)->set_focus(), std::unexpected(AutomationError::ElementNotAvailable));
  EXPECT_EQ(root()->set_focus(), std::unexpected(AutomationError::ElementNotAvailable));
  // Even the bar itself, addressed as kNoStatusItem, is refused while hidden. This lower function
  // answers a raw HRESULT where the providers answer an AutomationError.
  EXPECT_EQ(post_element_command(list_, bar_, kNoStatusItem, kStatusBarInvokeMessage),
            static_cast<HResult>(0x80040201U));
  EXPECT_EQ(posted(), Posted{});
}

TEST_F(StatusBarElementsTest, AFailedPostAnswersItsError) {
  update(StatusBarVoice::Idle);
  const AutomationProviderPtr voice = button(K::Voice);
  // The list still shows the button as present and enabled, so the checks pass and the error comes
  // from the post to the destroyed window.
  ASSERT_TRUE(destroy_window(bar_));
  EXPECT_EQ(post_element_command(list_, bar_, id(K::Voice), kStatusBarInvokeMessage),
            hresult_from_win32(kErrorInvalidWindowHandle));
  // The HRESULT's bits are passed on as an AutomationError, so the caller receives the Win32
  // reason although the enumeration may not name it.
  EXPECT_EQ(voice->invoke(),
            std::unexpected(static_cast<AutomationError>(static_cast<std::uint32_t>(
                hresult_from_win32(kErrorInvalidWindowHandle)))));
}

// Works on a copy of the log and leaves out other kinds of event, so the tests can compare the
// whole list of property changes.
std::vector<AutomationEventRecord> property_events() {
  std::vector<AutomationEventRecord> events = automation_event_log();
  std::erase_if(events, [](const AutomationEventRecord& e) { return e.kind != AutomationEventKind::PropertyChanged; });
  return events;
}

TEST_F(StatusBarElementsTest, TheVoiceButtonsChangesAreRaisedOnce) {
  // The first update has no earlier state to compare with and the second brings the same one, so
  // neither may raise anything.
  update(StatusBarVoice::Idle);
  update(StatusBarVoice::Idle);
  EXPECT_EQ(property_events(), std::vector<AutomationEventRecord>{}) << "nothing changed";

  const std::string idle = name_of(K::Voice);
  const std::string stop = name_of(K::Voice, StatusBarVoice::Recording);
  const std::string finishing = name_of(K::Voice, StatusBarVoice::Finishing);
  update(StatusBarVoice::Recording);
  using Kind = AutomationEventKind;
  // From idle to recording only the name changes, because the button is enabled in both states.
  EXPECT_EQ(property_events(), (std::vector<AutomationEventRecord>{{.kind = Kind::PropertyChanged,
                                                                    .element_name = stop,
                                                                    .automation_id = "status-bar.6",
                                                                    .property_id = kUiaNamePropertyId,
                                                                    .old_value = idle,
                                                                    .new_value = stop}}));
  // Without this the recording event would still be in the log and would have to be expected again
  // below.
  clear_automation_event_log();

  // This step changes two properties, and the name has to be raised before the enabled state.
  update(StatusBarVoice::Finishing);
  EXPECT_EQ(property_events(), (std::vector<AutomationEventRecord>{{.kind = Kind::PropertyChanged,
                                                                    .element_name = finishing,
                                                                    .automation_id = "status-bar.6",
                                                                    .property_id = kUiaNamePropertyId,
                                                                    .old_value = stop,
                                                                    .new_value = finishing},
                                                                   {.kind = Kind::PropertyChanged,
                                                                    .element_name = finishing,
                                                                    .automation_id = "status-bar.6",
                                                                    .property_id = kUiaIsEnabledPropertyId,
                                                                    .old_value = true,
                                                                    .new_value = false}}));
}

TEST_F(StatusBarElementsTest, AChangeOfEnablingAloneRaisesOnlyThat) {
  // A catalog whose stopping and finishing texts read alike.
  UiStringTable alike;
  alike.entries = {{"toolbar.voice_stop", "Busy"}, {"toolbar.voice_finishing", "Busy"}};
  // The table is only pointed to, so alike must live as long as updates use it, which it does
  // until the end of the test body.
  zh_.table = &alike;
  update(StatusBarVoice::Recording);
  update(StatusBarVoice::Finishing);
  EXPECT_EQ(property_events(), (std::vector<AutomationEventRecord>{{.kind = AutomationEventKind::PropertyChanged,
                                                                    .element_name = "Busy",
                                                                    .automation_id = "status-bar.6",
                                                                    .property_id = kUiaIsEnabledPropertyId,
                                                                    .old_value = true,
                                                                    .new_value = false}}));
}

// An event needs the voice button visible both before and after the change. Here each update lacks
// one side: first the bar was hidden, then the button is missing, then it was missing before.
TEST_F(StatusBarElementsTest, NoChangeIsRaisedAcrossAHiddenBarOrAMissingVoiceButton) {
  update(StatusBarVoice::Idle);
  mark_status_bar_elements_hidden(*list_);
  update(StatusBarVoice::Recording);
  update(StatusBarVoice::Finishing, kNoStatusItem, without(full_row(), K::Voice));
  update(StatusBarVoice::Idle);
  EXPECT_EQ(property_events(), std::vector<AutomationEventRecord>{});
}

TEST_F(StatusBarElementsTest, TheFocusEventNamesTheFocusedButton) {
  update(StatusBarVoice::Idle, id(K::Translate));
  // The whole log is compared below, so the update alone must not have raised a focus event of its
  // own.
  raise_status_bar_focus_event(list_, bar_, id(K::Translate));
  const AutomationEventRecord focused{.kind = AutomationEventKind::Automation,
                                      .element_name = name_of(K::Translate),
                                      .automation_id = "status-bar.8",
                                      .event_id = kUiaAutomationFocusChangedEventId};
  EXPECT_EQ(automation_event_log(), std::vector<AutomationEventRecord>{focused});
}

TEST_F(StatusBarElementsTest, AScreenReadersThreadReadsWhileTheBarRepaints) {
  update(StatusBarVoice::Idle);
  // The bar's name is allowed too, because the voice button reads as the bar while it is missing.
  const std::vector<std::string> voice_names{name_of(K::Voice), name_of(K::Voice, StatusBarVoice::Recording),
                                             name_of(K::Voice, StatusBarVoice::Finishing), "Tavn Type"};
  std::atomic<bool> done{false};
  // Filled by the reader thread alone and looked at only after join(), so it needs no lock.
  std::vector<std::string> strange;
  std::thread reader([&] {
    // A single provider is kept for the whole run, as a screen reader would, and so lives through
    // many updates of the list.
    const AutomationProviderPtr voice = button(K::Voice);
    while (!done) {
      const std::string name = voice->name();
      if (std::find(voice_names.begin(), voice_names.end(), name) == voice_names.end()) strange.push_back(name);
      (void)voice->property_value(kUiaIsEnabledPropertyId);
      (void)voice->bounding_rectangle();
      (void)voice->navigate(D::NextSibling);
      (void)root()->navigate(D::FirstChild);
      (void)root()->element_provider_from_point(left_of(K::Voice), kBarY + kItemTop);
      (void)root()->get_focus();
      (void)voice->invoke();
    }
  });
  const StatusBarVoice states[] = {StatusBarVoice::Idle, StatusBarVoice::Recording, StatusBarVoice::Finishing};
  for (int i = 0; i < 300; ++i) {
    // The voice state repeats every 3 rounds, the missing button every 5 and the hiding every 7.
    // All their combinations come round within 105 rounds, well under the 300 made.
    update(states[i % 3], id(K::Voice), i % 5 == 0 ? without(full_row(), K::Voice) : full_row());
    if (i % 7 == 0) mark_status_bar_elements_hidden(*list_);
  }
  done = true;
  reader.join();
  EXPECT_EQ(strange, std::vector<std::string>{});
  (void)posted();  // the reader's invocations, so that they do not reach later tests
}

TEST_F(StatusBarElementsTest, TheNamesFollowTheShortcuts) {
  // Set before the update, which is where names are worked out from the shortcuts. With emoji set
  // to Off the name has no brackets.
  shortcuts_.emoji = Shortcut::off();
  update(StatusBarVoice::Idle);
  EXPECT_EQ(button(K::Emoji)->name(), ui_text(zh_, "item.key.emoji"));
}

}  // namespace
}  // namespace tavn
