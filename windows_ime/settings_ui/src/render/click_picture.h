// SPDX-License-Identifier: Apache-2.0
#pragma once
// --render-page with --click: the page's window state put where the window keeps it, rows (or
// their buttons) clicked one after another as the pointer would, after each the actions that
// queued run with their dialogs and the jobs they started waited for, then the window drawn. With --pick every file
// dialog answers that path; without, the first one is drawn open and left unanswered.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/pixmap.h"
#include "model/page_data.h"
#include "render/page_pictures.h"
#include "render/render_context.h"

namespace tavn::settings_render {

inline constexpr std::chrono::milliseconds kClickJobsWait{10'000};

struct RowClick {
  std::string row_id;
  std::optional<std::uint64_t> button;  // the row's button or list entry, else the row itself
  friend bool operator==(const RowClick&, const RowClick&) = default;
};

// "ROW_ID" or "ROW_ID:BUTTON"; none for an empty id or a button that is not a number.
std::optional<RowClick> parse_row_click(std::string_view text);
// Clicks separated by ","; none when one of them is not a click.
std::optional<std::vector<RowClick>> parse_row_clicks(std::string_view text);

// Each row must be on the page (or the sheet an earlier click opened) when its turn comes;
// "页面上没有设置项 <id>" otherwise.
std::expected<Pixmap, std::string> click_picture(const RenderContext& context, const settings_model::PageData& data,
                                                 std::string_view page, const std::vector<RowClick>& clicks,
                                                 const std::optional<std::filesystem::path>& pick,
                                                 const PictureSize& size,
                                                 std::chrono::milliseconds wait = kClickJobsWait);

}  // namespace tavn::settings_render
