// SPDX-License-Identifier: Apache-2.0
#include "render/render_pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "render/page_pictures.h"
#include "render/render_context.h"
#include "render/render_height.h"
#include "render/translation_samples.h"

namespace tavn::settings_render {
namespace {

using settings_model::PageModel;

// Draws each page of the welcome model into its own PNG, then, for an unscrolled run, adds the
// translation samples and the sign-in sheet. One RenderContext serves the whole run. Three page
// models are built from the sample states: the welcome model sets the list and its order, while
// each page is drawn from the model whose state suits it. Steps that can fail return
// std::expected, and the first failure ends the run with its text. The output folder is made
// before anything is drawn, because write_named only joins a file name to it.
std::expected<void, std::string> make_output_dir(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // create_directories does not fail for a path that names an existing file on every library.
  if (!error && !std::filesystem::is_directory(dir, error)) error = std::make_error_code(std::errc::not_a_directory);
  if (error) return std::unexpected(fmt::format("建目录失败 {}:{}", dir, error.message()));
  return {};
}

// Answers pages.size() when no page has the id, because find then stops at end(). Both callers
// compare the result with size() before they index with it.
std::size_t page_index(const PageModel& pages, std::string_view id) {
  const auto found = std::ranges::find(pages, id, &settings_model::SettingsPage::id);
  return static_cast<std::size_t>(found - pages.begin());
}

std::expected<void, std::string> write_named(const Pixmap& picture, const std::string& dir, const std::string& name,
                                             std::FILE* out) {
  const std::filesystem::path path = std::filesystem::path(dir) / name;
  if (auto written = write_picture(picture, path); !written) {
    return std::unexpected(fmt::format("写 PNG 失败 {}:{}", path.string(), written.error()));
  }
  report_written(out, path);
  return {};
}

std::expected<void, std::string> write_login_sheet(RenderContext& context, const PageModel& plain,
                                                   const std::string& dir, const PictureSize& size, std::FILE* out) {
  const std::size_t account = page_index(plain, "account");
  if (account == plain.size()) return std::unexpected(std::string("缺账号页"));
  // The row values come from settings_row_values here, not from sample_row_values as in the page
  // loop, and the page is drawn at scroll 0.
  const auto values = settings_row_values(context, plain[account]);
  auto picture = page_picture(context, plain, account, values, 0.0F, size);
  if (!picture) return std::unexpected(picture.error());
  // The sheet is composed into the page's own picture, so this has to come before the write.
  if (auto composed = compose_login_sheet(context, *picture, size); !composed) return composed;
  return write_named(*picture, dir, "sheet_login" + context.suffix + ".png", out);
}

}  // namespace

void report_written(std::FILE* out, const std::filesystem::path& path) {
  std::fputs(fmt::format("✓ {}\n", path.string()).c_str(), out);
}

std::expected<std::size_t, std::string> render_settings_pages(const settings_shell::RenderOptions& options,
                                                              std::FILE* out) {
  if (auto made = make_output_dir(options.output_dir); !made) return std::unexpected(made.error());
  RenderContext context = make_render_context(
      {.dark = options.dark, .app_theme = options.app_theme, .backdrop = options.backdrop, .ui_language = options.ui_language});
  const auto states = sample_states(context);
  if (!states) return std::unexpected(states.error());
  const PageModel welcome = page_model(context, states->welcome);
  const PageModel plain = page_model(context, states->plain);
  const PageModel signed_in = page_model(context, states->signed_in);

  // The DIP height is doubled to match kRenderScale, so 720 DIP gives 1440 pixels. It is widened
  // to 64 bits first, so that the size check sees the product before it is narrowed to 32 bits for
  // PictureSize.
  const std::uint64_t height = std::uint64_t{render_height_dip()} * 2;
  if (height == 0 || picture_too_large(kRenderWidth, height)) return std::unexpected(std::string(kPictureFailedText));
  const PictureSize size{kRenderWidth, static_cast<std::uint32_t>(height), kRenderScale};
  // A page that fits stays at the top: page_picture keeps the scroll within each page's extent.
  const float scroll = picture_scroll(options.scroll, kRenderScale);

  std::size_t written = 0;
  for (const settings_model::SettingsPage& entry : welcome) {
    const PageModel& model = entry.id == "welcome" ? welcome : entry.id == "offline_ai" ? signed_in : plain;
    // The index is looked up again in the chosen model, because a page can stand at another
    // position there than in the welcome model. An id that the chosen model lacks ends the run
    // rather than being skipped.
    const std::size_t page = page_index(model, entry.id);
    if (page == model.size()) return std::unexpected(std::string("预览页在当前导航中"));
    const auto values = sample_row_values(context, *states, model[page]);
    auto picture = page_picture(context, model, page, values, scroll, size);
    if (!picture) return std::unexpected(picture.error());
    const std::string name = "settings_" + std::string(entry.id) + context.suffix + ".png";
    if (auto saved = write_named(*picture, options.output_dir, name, out); !saved) return std::unexpected(saved.error());
    ++written;
  }
  // The samples and the sheet are drawn unscrolled only.
  if (options.scroll != 0.0F) return written;
  const auto samples = render_page_image(context, options.output_dir, size, out);
  if (!samples) return std::unexpected(samples.error());
  written += *samples;
  if (auto sheet = write_login_sheet(context, plain, options.output_dir, size, out); !sheet) {
    return std::unexpected(sheet.error());
  }
  // The sheet is the one image not yet counted. With ten pages and the six samples, the answer is
  // 17.
  return written + 1;
}

}  // namespace tavn::settings_render
