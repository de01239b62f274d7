// SPDX-License-Identifier: Apache-2.0
// The popup menu of a choice row: opened over the row's rectangle on the screen with the row's
// labels and current option, only for a choice row at that position; a pick applied while the
// same row is still there, nothing when the page changed under the open menu.
#include "window/choice_popup_work.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "action_work_fixture.h"
#include "settings_file/settings_transaction.h"
#include "window/activation.h"

namespace tavn::settings_window {
namespace {

namespace kinds = settings_model::row_kind;

class ChoicePopupTest : public testing::ActionWorkTest {
 protected:
  void SetUp() override {
    ActionWorkTest::SetUp();
    write_settings(R"({"ui_language": "en", "onboarding_done": true, "backdrop": "snowland"})");
    create();
  }
  // The rows of the current page: a backdrop dropdown first, then a switch.
  void put_rows() const {
    testing::with_state([](SettingsWindowState& state) {
      auto& rows = state.page_models.at(state.current_page).rows;
      rows.clear();
      rows.push_back(testing::row_of_kind("backdrop", kinds::Dropdown{{"None", "Grassland", "Snowland", "Tianshan"}}));
      rows.push_back(testing::plain_row("sync_clipboard"));
    });
  }
  std::size_t shown_backdrop() const {
    return testing::with_state([](SettingsWindowState& state) {
      return window_row_value(state, "backdrop").as_choice().value_or(99);
    });
  }

  // Runs the work with a menu that notes what it was shown, does what the user does meanwhile,
  // and answers pick.
  void popup(std::uint64_t row, std::optional<std::size_t> pick, std::function<void()> meanwhile = nullptr) {
    shown_ = false;
    choice_popup_work(window_, pending::ChoicePopup{20.5F, 40.0F, 300.0F, 36.9F, row},
                      [&](WindowHandle owner, WindowRect anchor, std::span<const std::string> labels, const Settings&,
                          std::optional<std::size_t> current) {
                        shown_ = true;
                        EXPECT_EQ(owner, window_);
                        anchor_ = anchor;
                        labels_.assign(labels.begin(), labels.end());
                        current_ = current;
                        if (meanwhile) meanwhile();
                        return pick;
                      });
  }

  bool shown_ = false;
  WindowRect anchor_;
  std::vector<std::string> labels_;
  std::optional<std::size_t> current_;
};

TEST_F(ChoicePopupTest, APickIsAppliedOverTheRowsOwnMenu) {
  put_rows();
  popup(0, 3);
  ASSERT_TRUE(shown_);
  EXPECT_EQ(labels_, (std::vector<std::string>{"None", "Grassland", "Snowland", "Tianshan"}));
  EXPECT_EQ(current_, std::optional<std::size_t>(2)) << "the record's snowland";
  const WindowPoint origin = client_to_screen(window_, WindowPoint{0, 0}).value_or(WindowPoint{});
  EXPECT_EQ(anchor_, (WindowRect{origin.x + 20, origin.y + 40, origin.x + 320, origin.y + 76}));
  EXPECT_EQ(shown_backdrop(), 3U);
  EXPECT_EQ(settings_file::read_settings_locked(settings_path()).backdrop, Backdrop::Tianshan);
}

TEST_F(ChoicePopupTest, NothingIsAppliedWithoutAChoiceRowOrAPickOrWhenThePageChanged) {
  struct Case {
    const char* what;
    std::uint64_t row;
    std::optional<std::size_t> pick;
    std::function<void()> meanwhile;
    bool menu;
  };
  const auto replace_first_row = [] {
    testing::with_state([](SettingsWindowState& state) {
      auto& rows = state.page_models.at(state.current_page).rows;
      rows[0] = testing::row_of_kind("skin", kinds::Dropdown{{"a", "b", "c", "d"}});
    });
  };
  const auto drop_rows = [] {
    testing::with_state([](SettingsWindowState& state) { state.page_models.at(state.current_page).rows.clear(); });
  };
  const Case cases[] = {
      {"dismissed", 0, std::nullopt, nullptr, true},
      {"another row at that position now", 0, 1, replace_first_row, true},
      {"the row gone now", 0, 1, drop_rows, true},
      {"a switch is no choice row", 1, 1, nullptr, false},
      {"past the page's end", 2, 1, nullptr, false},
  };
  const std::string before = testdata::read_file(settings_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_rows();
    popup(c.row, c.pick, c.meanwhile);
    EXPECT_EQ(shown_, c.menu);
    put_rows();
    EXPECT_EQ(shown_backdrop(), 2U);
    EXPECT_EQ(testdata::read_file(settings_path()), before);
  }
}

}  // namespace
}  // namespace tavn::settings_window
