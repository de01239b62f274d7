// SPDX-License-Identifier: Apache-2.0
// The phrase and clipboard panel samples: the candidate window's two list panels with the sample
// phrases and clipboard entries, as the panel window fills them.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/clipboard_rows.h"
#include "samples/panel_sample_data.h"
#include "samples/panel_samples.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Each panel function fills a ToolPanelView with its texts, rows and buttons and leaves painting
// to painted_panel, which turns a missing picture into that panel's own error text. The two views
// differ in their parts: phrases have header buttons and no footer, while the clipboard has a
// footer button and two-line rows.
inline constexpr std::string_view kPhraseFailedText = "常用语面板渲染失败";
inline constexpr std::string_view kClipboardFailedText = "剪贴板面板渲染失败";

// Copies the constant samples into the owning items that the row builder takes, in table order.
std::vector<ClipItem> clipboard_items() {
  std::vector<ClipItem> items;
  for (const ClipSample& sample : kClipSamples) {
    ClipItem item;
    item.text = sample.text;
    item.at = sample.at;
    // Without a device name src keeps its default, so of the three samples only the second sets
    // it.
    if (!sample.device.empty()) item.src = std::string(sample.device);
    items.push_back(std::move(item));
  }
  return items;
}

// The painter returns the picture together with its layout. Only the picture is kept, as a sample
// has no pointer input to match against the layout.
Result<Pixmap> painted_panel(const ToolPanelView& view, FontStore& store, const PanelSamplePainters& painters,
                             std::string_view failure) {
  auto painted = painters.tool_panel(view, store);
  if (!painted) return std::unexpected(std::string(failure));
  // A member of a pair is not moved from implicitly on return; without the move the picture would
  // be copied.
  return std::move(painted->first);
}

}  // namespace

Result<Pixmap> render_phrase_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                          const PanelSamplePainters& painters) {
  const UiTables tables = ui_string_tables(UiLanguage::Zh);
  ToolPanelView view;
  view.title = localized_text(tables, "item.group.phrase");
  // Header buttons are given by kind alone, while the clipboard's footer button below also carries
  // its label.
  view.header_buttons = {static_cast<std::uint8_t>(PanelButtonKind::AddPhrase),
                         static_cast<std::uint8_t>(PanelButtonKind::Manage)};
  view.rows = tool_panel_items(std::span<const PhraseSample>(kPhraseSamples));
  view.empty_text = localized_text(tables, "msg.phrase_empty");
  view.colors = colors;
  view.dpi = kPanelSampleDpi;
  return painted_panel(view, store, painters, kPhraseFailedText);
}

Result<Pixmap> render_clipboard_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                             const PanelSamplePainters& painters) {
  const UiTables tables = ui_string_tables(UiLanguage::Zh);
  ToolPanelView view;
  view.title = localized_text(tables, "item.key.clipboard");
  // The ages are worked out here from the reference time, so an entry dated after it would have a
  // negative age.
  view.rows = relative_time_label(clipboard_items(), kSampleReferenceTime, tables);
  view.footer_buttons = {{static_cast<std::uint8_t>(PanelButtonKind::Clear), localized_text(tables, "ui.clear")}};
  view.empty_text = localized_text(tables, "msg.clipboard_empty");
  view.two_line_rows = true;
  view.colors = colors;
  view.dpi = kPanelSampleDpi;
  return painted_panel(view, store, painters, kClipboardFailedText);
}

}  // namespace tavn
