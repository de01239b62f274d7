// SPDX-License-Identifier: Apache-2.0
// The caption buttons' accessibility nodes and the button an automation id names.
#include "uia/caption_button_nodes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window_system/accessibility_ids.h"

namespace tavn::settings_uia {
namespace {

const std::array<settings_layout::Rect, 3> kButtons = {settings_layout::Rect{854.0F, 0.0F, 46.0F, 32.0F},
                                                       settings_layout::Rect{900.0F, 0.0F, 46.0F, 32.0F},
                                                       settings_layout::Rect{946.0F, 0.0F, 46.5F, 32.25F}};

TEST(CaptionButtonNodes, ThreeButtonsAtTheCaptionRectanglesMovedByTheOrigin) {
  const UiTables en = ui_string_tables(UiLanguage::En);
  const auto nodes = caption_button_nodes(kButtons, 100.0, 40.5, false, en);
  const char* const ids[] = {"window.minimize", "window.maximize", "window.close"};
  const char* const names[] = {"Minimize", "Maximize", "Close"};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    EXPECT_EQ(nodes[i].id, ids[i]);
    EXPECT_EQ(nodes[i].name, names[i]);
    EXPECT_EQ(nodes[i].control_type, kUiaButtonControlTypeId);
    EXPECT_TRUE(nodes[i].help_text.empty());
    EXPECT_TRUE(nodes[i].value.empty());
    EXPECT_FALSE(nodes[i].has_focus);
    EXPECT_EQ(nodes[i].bounds, (NodeBounds{kButtons[i].x + 100.0, kButtons[i].y + 40.5, kButtons[i].width,
                                           kButtons[i].height}));
  }
}

TEST(CaptionButtonNodes, MaximizedTheMiddleNodeIsNamedRestoreAndKeepsItsId) {
  for (const UiLanguage language : {UiLanguage::En, UiLanguage::Zh}) {
    const UiTables texts = ui_string_tables(language);
    const auto normal = caption_button_nodes(kButtons, 0.0, 0.0, false, texts);
    const auto maximized = caption_button_nodes(kButtons, 0.0, 0.0, true, texts);
    EXPECT_EQ(maximized[1].id, "window.maximize");
    EXPECT_EQ(maximized[1].name, ui_text(texts, "a11y.window.restore"));
    EXPECT_EQ(normal[1].name, ui_text(texts, "a11y.window.maximize"));
    EXPECT_NE(maximized[1].name, normal[1].name);
    EXPECT_EQ(maximized[0], normal[0]);
    EXPECT_EQ(maximized[2], normal[2]);
  }
  EXPECT_EQ(caption_button_nodes(kButtons, 0.0, 0.0, true, ui_string_tables(UiLanguage::En))[1].name, "Restore");
}

TEST(CaptionButtonKind, NamesTheButtonOfAnExactId) {
  const std::pair<std::string_view, std::uint8_t> cases[] = {
      {"window.minimize", 0}, {"window.maximize", 1}, {"window.close", 2}, {"window.restore", 255},
      {"window.close ", 255}, {"Window.close", 255},  {"", 255},           {"window", 255},
  };
  for (const auto& [id, kind] : cases) EXPECT_EQ(caption_button_kind(id), kind) << id;
}

}  // namespace
}  // namespace tavn::settings_uia
