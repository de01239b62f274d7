// SPDX-License-Identifier: Apache-2.0
#include "render/single_page.h"

#include <algorithm>
#include <cmath>

#include "layout/frame_layout.h"
#include "model/page_names.h"
#include "render/click_picture.h"
#include "render/confirm_pictures.h"
#include "render/live_page_data.h"
#include "render/page_pictures.h"
#include "render/render_context.h"
#include "render/render_height.h"
#include "render/target_picture.h"
#include "settings_file/data_file_paths.h"

namespace tavn::settings_render {
namespace {

// Renders one page to one PNG at the window's size for a given DPI. The page name is normalised to
// an id, a sample state is chosen for it and possibly replaced by live data, and the model built
// from that state yields the page and its row values. One of three painters makes the picture, the
// sign-in sheet and then the confirmation dialog are composed over it, and the file is written
// last. The failure's unknown_page flag separates a name that matches no page from every other
// error.
constexpr float kWindowWidthDip = 1000.0F;

// Takes 96 DPI as scale 1. At 144 DPI the scale is 1.5, so 1000 × 720 DIP becomes 1500 × 1080
// pixels.
std::expected<PictureSize, std::string> window_size(std::uint32_t dpi) {
  const float scale = static_cast<float>(dpi) / 96.0F;
  const double width = std::round(kWindowWidthDip * scale);
  const double height = std::round(static_cast<double>(render_height_dip()) * scale);
  // The comparisons are negated so that a NaN would fail them too. They stand before
  // picture_too_large, so only sides of at least one pixel are cast to integers; a DPI of 0 gives
  // width 0 and stops here.
  if (!(width >= 1.0) || !(height >= 1.0) || picture_too_large(static_cast<std::uint64_t>(width),
                                                                 static_cast<std::uint64_t>(height))) {
    return std::unexpected(std::string(kPictureFailedText));
  }
  return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), scale};
}

std::expected<Pixmap, std::string> clicked_page(const RenderContext& context, const settings_model::PageData& data,
                                                std::string_view page, const settings_shell::RenderPageOptions& options,
                                                const PictureSize& size) {
  // Dereferences options.click unchecked: render_single_page calls this only when the option is
  // set. Text that does not parse ends in the general picture failure.
  const std::optional<std::vector<RowClick>> clicks = parse_row_clicks(*options.click);
  if (!clicks) return std::unexpected(std::string(kPictureFailedText));
  std::optional<std::filesystem::path> pick;
  if (options.pick) pick = std::filesystem::path(*options.pick);
  return click_picture(context, data, page, *clicks, pick, size);
}

}  // namespace

std::expected<void, SinglePageFailure> render_single_page(const settings_shell::RenderPageOptions& options) {
  const settings_shell::RenderOptions& look = options.look;
  RenderContext context = make_render_context(
      {.dark = look.dark, .app_theme = look.app_theme, .backdrop = look.backdrop, .ui_language = look.ui_language});
  // Lookups use the normalised id, but options.page is still needed as given: it tells the
  // clipboard tab from the rest of the phrase page, and it is the text of an unknown-page failure.
  const std::string id(settings_model::normalize_page_name(options.page));
  const std::optional<std::string> api_base = render_api_base();
  const bool live = api_base && drawn_live(id);
  // The settings are replaced before the sample states, the model or the picture are made from the
  // context, so all of them start from the live settings.
  if (live) context.settings = live_settings(context.settings, settings_file::settings_json_path(), *api_base);
  auto states = sample_states(context);
  if (!states) return std::unexpected(SinglePageFailure{false, states.error()});
  settings_model::PageData data = state_for_page(*states, id);
  if (live) data = live_page_data(context, id, *api_base, std::move(data));
  // The clipboard is a tab of the phrase page.
  data.phrase_tab_clipboard = options.page == "clipboard";
  const settings_model::PageModel pages = page_model(context, data);
  const auto found = std::ranges::find(pages, std::string_view(id), &settings_model::SettingsPage::id);
  if (found == pages.end()) return std::unexpected(SinglePageFailure{true, options.page});
  const auto page = static_cast<std::size_t>(found - pages.begin());

  const auto size = window_size(options.dpi);
  if (!size) return std::unexpected(SinglePageFailure{false, size.error()});
  const float scroll = picture_scroll(look.scroll, size->scale);
  auto values = sample_row_values(context, *states, *found);
  // The tab control shows the tab drawn.
  if (data.phrase_tab_clipboard) {
    // Entry i of values belongs to row i of the page, so the row's position picks the value to
    // replace.
    for (std::size_t i = 0; i < found->rows.size(); ++i) {
      if (found->rows[i].id == "ux.opt.phrase_tab") values[i] = settings_model::RowValue::choice(1);
    }
  }
  // A click wins over a target, and a target over the plain page. The scroll and the row values
  // worked out above go only to the plain page; the other two painters are given the page data and
  // the id instead.
  auto picture = options.click    ? clicked_page(context, data, id, options, *size)
                 : options.target ? target_picture(context, data, id, *options.target, *size)
                                  : page_picture(context, pages, page, values, scroll, *size);
  if (!picture) return std::unexpected(SinglePageFailure{false, picture.error()});
  if (options.sheet) {
    if (auto composed = compose_login_sheet(context, *picture, *size); !composed) {
      return std::unexpected(SinglePageFailure{false, composed.error()});
    }
  }
  if (options.confirm) {
    // When confirm_question has no question for the given text, the picture is written without a
    // dialog and the run still succeeds.
    if (const auto question = settings_render::confirm_question(*options.confirm)) {
      compose_confirm_dialog(context, *picture, pages, page, scroll, *size, *question);
    }
  }
  if (auto written = write_picture(*picture, options.out); !written) {
    return std::unexpected(SinglePageFailure{false, "写 PNG 失败 " + options.out + ":" + written.error()});
  }
  return {};
}

}  // namespace tavn::settings_render
