// SPDX-License-Identifier: Apache-2.0
// A new translation request makes the earlier results stale and marks the page busy.
#include "window/translation_request.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings_window_fixture.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

TEST(TranslationRequest, EachRequestTakesTheNextGenerationAndSequenceAndMarksThePageBusy) {
  EXPECT_EQ(begin_translation_request(), 0U);
  SettingsWindowState state(testing::empty_fonts());
  state.jobs.translation_generation = 41;
  state.jobs.document_sequence = 7;
  install_window_state(std::move(state));
  EXPECT_EQ(begin_translation_request(), 42U);
  EXPECT_EQ(begin_translation_request(), 43U);
  {
    StateBorrow held = window_state_cell().borrow("test");
    EXPECT_EQ(held->jobs.document_sequence, 9U);
    EXPECT_TRUE(held->page_data.translating);
    // The page was built again: the translate page shows its busy button.
    const auto translate = std::ranges::find(held->page_models, std::string_view("translate"),
                                             &settings_model::SettingsPage::id);
    ASSERT_NE(translate, held->page_models.end());
    EXPECT_NE(std::ranges::find(translate->rows, std::string_view("tr.translating"), &settings_model::PageRow::id),
              translate->rows.end());
  }
  discard_window_state();
}

TEST(TranslationRequest, ARequestClosesTheOpenDocument) {
  SettingsWindowState state(testing::empty_fonts());
  state.open_document = OpenDocument{"/docs/a.pdf", "a.pdf", "zh", settings_model::PdfPageResults(3), nullptr, 4};
  state.page_data.pdf_state = 1;
  state.page_data.pdf_page = 2;
  state.page_data.pdf_page_count = 3;
  state.page_data.pdf_translating_all = true;
  install_window_state(std::move(state));
  EXPECT_EQ(begin_translation_request(), 1U);
  {
    StateBorrow held = window_state_cell().borrow("test");
    EXPECT_FALSE(held->open_document.has_value());
    EXPECT_EQ(held->page_data.pdf_state, 2);
    EXPECT_EQ(held->page_data.pdf_page_count, 0U);
    EXPECT_FALSE(held->page_data.pdf_translating_all);
  }
  discard_window_state();
}

}  // namespace
}  // namespace tavn::settings_window
