// SPDX-License-Identifier: Apache-2.0
// What selecting a page row changes: the screen reader's name and check state of the list, the
// result text with its layout and accessible name, and the preview asked of a thread.
#include "ui/batch_ocr/page_selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "batch_panes_fixture.h"
#include "platform/window_system/accessible_props.h"
#include "platform/window_system/scripted_failures.h"
#include "ui/batch_ocr/preview_thread.h"

namespace tavn {
namespace {

// Calls select_row and checks what it spreads from the chosen row to the rest of the window: the
// list's accessible name and state, the result text with its layout and scroll, and the preview
// request. Its second argument says whether there is a selection at all; false clears it, whatever
// the index. Names and states are read back from the properties set on the list and pane windows,
// and change events from the automation log. The later tests add a batch handle and replace the
// thread start, so that preview requests can be counted without rendering.
class PageSelection : public testdata::BatchPanesTest {
 protected:
  std::string accessible_name(WindowHandle window) const { return string_prop(window, kPropidAccName); }
  std::optional<std::int32_t> accessible_state(WindowHandle window) const {
    const AccProps props = hwnd_props(window, kObjidClient, kChildidSelf);
    const auto found = props.find(kPropidAccState);
    // A missing property or one of another type gives no value, which keeps it apart from a state
    // of 0.
    if (found == props.end() || !std::holds_alternative<std::int32_t>(found->second)) return std::nullopt;
    return std::get<std::int32_t>(found->second);
  }
  static std::string string_prop(WindowHandle window, const AccPropertyId& id) {
    const AccProps props = hwnd_props(window, kObjidClient, kChildidSelf);
    const auto found = props.find(id);
    // A marker instead of an empty string, so that a name never set differs from one set to
    // nothing.
    if (found == props.end() || !std::holds_alternative<std::string>(found->second)) return "<none>";
    return std::get<std::string>(found->second);
  }
  std::size_t events(std::uint32_t event, WindowHandle window) const {
    std::size_t count = 0;
    for (const AutomationEventRecord& record : automation_event_log()) {
      // The log is shared by all windows and kinds of event, so a record counts only if all four
      // fields match. The count is cumulative: a second change within a test makes it 2.
      if (record.kind == AutomationEventKind::WinEvent && record.event_id == event && record.window == window &&
          record.object_id == kObjidClient) {
        ++count;
      }
    }
    return count;
  }
};

TEST_F(PageSelection, TheScreenReaderHearsTheRowAsANamedCheckBoxThatFollowsItsFlag) {
  set_rows(2);
  window_.view.rows[1].label = "scan.pdf";
  window_.view.rows[1].status_text = "已完成";
  select_row(window_, true, 1);
  EXPECT_EQ(accessible_name(list_), "scan.pdf，已完成，" + text("batch_ocr.include"));
  EXPECT_NE(text("batch_ocr.include"), "batch_ocr.include") << "the catalog's text, not its key";
  EXPECT_EQ(accessible_state(list_), kStateSystemFocusable | kStateSystemChecked);
  EXPECT_EQ(events(kEventObjectStateChange, list_), 1u);

  window_.view.rows[1].included = false;
  // The argument is taken as the focus state: list_ has not been given the focus here, yet the
  // state shows Focused. Changing the flag alone announces nothing; this call does.
  update_list_accessibility(window_, true);
  EXPECT_EQ(accessible_state(list_), kStateSystemFocusable | kStateSystemFocused) << "left out: not checked";
  EXPECT_EQ(events(kEventObjectStateChange, list_), 2u);
}

TEST_F(PageSelection, FocusComingAndGoingIsPartOfTheState) {
  set_rows(1);
  select_row(window_, true, 0);
  (void)set_focus(list_);
  // No row is selected again in between, so the focus change itself has to refresh the state.
  EXPECT_EQ(accessible_state(list_), kStateSystemFocusable | kStateSystemChecked | kStateSystemFocused);
  (void)set_focus(pane_);
  EXPECT_EQ(accessible_state(list_), kStateSystemFocusable | kStateSystemChecked);
  // select_row finds out for itself where the focus is, so selecting while the pane has it must
  // not bring Focused back.
  select_row(window_, true, 0);
  EXPECT_EQ(accessible_state(list_), kStateSystemFocusable | kStateSystemChecked) << "the list has no focus";
}

TEST_F(PageSelection, WithoutASelectionTheListIsNamedForFilePagesAndItsStateStays) {
  set_rows(1);
  select_row(window_, true, 0);
  const auto before = accessible_state(list_);
  select_row(window_, false, 0);
  EXPECT_EQ(window_.selection, std::nullopt);
  EXPECT_EQ(accessible_name(list_), text("batch_ocr.file_page"));
  // With no row there is no include flag to report, so only the name changes.
  EXPECT_EQ(accessible_state(list_), before);
}

TEST_F(PageSelection, ClearingTheSelectionKeepsTheScrollWithinBounds) {
  set_rows(30);
  window_.list_scroll = 300;
  select_row(window_, false, 0);
  EXPECT_FLOAT_EQ(window_.list_scroll, 300);
  set_rows(12);  // 504 high in 420
  select_row(window_, false, 0);
  // With nothing selected there is no row to bring into view, and the scroll is only clamped: 300
  // is within 1260 − 420 = 840 and stays, but exceeds 504 − 420 = 84 and is cut to it.
  EXPECT_FLOAT_EQ(window_.list_scroll, 84);
}

TEST_F(PageSelection, TheResultTextFollowsTheSelectedRowWithItsName) {
  set_rows(3);
  window_.view.language_code = "zh";
  window_.view.rows[1].result_text = "第二页";
  window_.result_tab = kBatchResultTextTab;
  // Leftovers from an earlier text: a new text has to reset both the scroll and the select-all
  // mark.
  window_.result_scroll = {5, 7};
  window_.select_all = true;
  select_row(window_, true, 1);
  EXPECT_EQ(window_.result_text, "第二页");
  EXPECT_EQ(window_text(pane_), "第二页");
  EXPECT_EQ(accessible_name(pane_), "第二页");
  EXPECT_FALSE(window_.select_all);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 0}));
  ASSERT_TRUE(window_.result_layout);
  ASSERT_FALSE(window_.result_layout->lines.empty());
  EXPECT_EQ(window_.result_layout->lines[0].text, "第二页");

  select_row(window_, true, 0);  // not done: no text
  EXPECT_EQ(window_text(pane_), "");
  // An empty text would leave the pane nameless to a screen reader, so the tab's title stands in.
  EXPECT_EQ(accessible_name(pane_), text("batch_ocr.result"));

  window_.result_tab = kBatchPreviewTab;
  select_row(window_, true, 1);
  // Row 1 has text again, but on the preview tab the pane is named for the tab, not for the hidden
  // text.
  EXPECT_EQ(accessible_name(pane_), text("batch_ocr.preview"));
}

// The comparison is by text, not by row: two rows with equal text count as no change, so nothing
// the user scrolled or marked is lost.
TEST_F(PageSelection, AnUnchangedTextKeepsItsScrollAndSelection) {
  set_rows(2);
  window_.view.rows[0].result_text = "same";
  window_.view.rows[1].result_text = "same";
  select_row(window_, true, 0);
  window_.select_all = true;
  window_.result_scroll = {0, 3};
  // Set by hand to make a scroll of 3 valid. Laying out this short text again would bring the
  // bound and the scroll back to 0, so a kept 3 shows that no new layout was made.
  window_.result_scroll_max = {0, 10};
  select_row(window_, true, 1);
  EXPECT_TRUE(window_.select_all);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 3}));
}

TEST_F(PageSelection, AnMvfResultIsLaidOutInVerticalColumnsAndOthersInLines) {
  set_rows(1);
  window_.view.rows[0].result_text = "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ";
  window_.view.language_code = "mvf";
  select_row(window_, true, 0);
  ASSERT_TRUE(window_.result_layout);
  EXPECT_TRUE(window_.result_layout->vertical);

  window_.view.language_code = "zh";
  // Called directly because selecting the row again would find the text unchanged. The text is
  // still Mongolian, so the language code alone decides the direction.
  layout_result_text(window_);
  EXPECT_FALSE(window_.result_layout->vertical);
}

TEST_F(PageSelection, TheLayoutBoundsTheScrollByTheTextBeyondThePane) {
  set_rows(1);
  window_.view.language_code = "zh";
  window_.view.rows[0].result_text = std::string(200, 'w');  // one word far wider than 400
  select_row(window_, true, 0);
  ASSERT_TRUE(window_.result_layout);
  // The bound is the part of the text that does not fit: its width less the pane's 400 pixels. The
  // single line fits in height, which leaves 0 for y.
  EXPECT_FLOAT_EQ(window_.result_scroll_max.x, window_.result_layout->width - 400);
  EXPECT_GT(window_.result_scroll_max.x, 0);
  EXPECT_FLOAT_EQ(window_.result_scroll_max.y, 0);

  window_.result_scroll = {window_.result_scroll_max.x, 0};
  window_.view.rows[0].result_text = "w";
  // The layout works from the record's own copy of the text, so without select_row the copy has to
  // be changed along with the row.
  window_.result_text = "w";
  layout_result_text(window_);
  EXPECT_FLOAT_EQ(window_.result_scroll_max.x, 0);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 0})) << "clamped to the shorter text";
}

// A thread start that keeps the bodies instead of running them, or refuses.
std::vector<std::function<void()>>& kept_bodies() {
  // A function-local static, because keep_body is a plain function and cannot reach a fixture's
  // members. It outlives each test, so the fixture empties it before and after.
  static std::vector<std::function<void()>> bodies;
  return bodies;
}
// Returning true reports a started thread. The body never runs, so the request stays unanswered
// and its state can be examined.
bool keep_body(std::function<void()> body) {
  kept_bodies().push_back(std::move(body));
  return true;
}
// Returning false reports that no thread could be started.
bool refuse_thread(std::function<void()>) { return false; }

// Adds the batch handle that a preview request needs; each test then chooses its own thread start.
class PreviewRequest : public PageSelection {
 protected:
  void SetUp() override {
    PageSelection::SetUp();
    kept_bodies().clear();
    window_.batch = std::make_shared<BatchHandle>(window_.context);
    set_rows(3);
  }
  void TearDown() override {
    // The real start goes back first, so no later test inherits the replacement. The kept bodies
    // are dropped before the base teardown, as they may still hold the batch handle.
    preview_thread_start() = start_detached_thread;
    kept_bodies().clear();
    PageSelection::TearDown();
  }
};

TEST_F(PreviewRequest, AThreadIsAskedOncePerSelectedPage) {
  preview_thread_start() = keep_body;
  select_row(window_, true, 1);
  EXPECT_EQ(window_.preview_key, "p1");
  EXPECT_TRUE(window_.preview_channel);
  EXPECT_EQ(kept_bodies().size(), 1u);
  select_row(window_, true, 1);
  EXPECT_EQ(kept_bodies().size(), 1u) << "the same page is not asked for again";

  // An old picture and error are planted to show that a new request clears both at once, before
  // any answer arrives.
  window_.preview_image = Pixmap::create(2, 2);
  window_.preview_error_text = "old";
  select_row(window_, true, 2);
  EXPECT_EQ(window_.preview_key, "p2");
  EXPECT_EQ(kept_bodies().size(), 2u);
  EXPECT_FALSE(window_.preview_image);
  EXPECT_EQ(window_.preview_error_text, "");

  select_row(window_, false, 0);
  EXPECT_EQ(window_.preview_key, std::nullopt);
  EXPECT_FALSE(window_.preview_channel) << "the request still out is dropped";
  EXPECT_EQ(kept_bodies().size(), 2u);
}

TEST_F(PreviewRequest, AThreadThatCannotStartShowsTheFailureAndIsAskedAgainNextTime) {
  preview_thread_start() = refuse_thread;
  select_row(window_, true, 1);
  EXPECT_EQ(window_.preview_error_text, text("batch_ocr.failed"));
  // The key marks a page as already asked for. Leaving it set after a failed start would make the
  // next request skip the page; empty, it lets the retry through.
  EXPECT_EQ(window_.preview_key, std::nullopt);
  EXPECT_FALSE(window_.preview_channel);

  preview_thread_start() = keep_body;
  request_preview(window_);  // as the next refresh does
  EXPECT_EQ(window_.preview_key, "p1");
  EXPECT_EQ(window_.preview_error_text, "");
  EXPECT_EQ(kept_bodies().size(), 1u);
}

TEST_F(PreviewRequest, WithoutABatchHandleNoThreadIsStarted) {
  preview_thread_start() = keep_body;
  window_.batch.reset();
  select_row(window_, true, 0);
  EXPECT_TRUE(kept_bodies().empty());
  // The missing handle is reported with the same text as a thread that fails to start, and
  // keep_body was never called.
  EXPECT_EQ(window_.preview_error_text, text("batch_ocr.failed"));
}

}  // namespace
}  // namespace tavn
