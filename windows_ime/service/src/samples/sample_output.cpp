// SPDX-License-Identifier: Apache-2.0
#include "samples/sample_output.h"

#include <fstream>

#include <fmt/format.h>

#include "gfx/png.h"
#include "ime_core/platform/process.h"

namespace tavn {
namespace {

// Supplies the sample runs with their tool colours and their PNG files. For colours, the paper
// skin is resolved for light or dark and then combined with the app theme read from the
// environment. For files, write_png encodes and stores the picture, and write_sample_png puts the
// file name in front of its error text.
AppTheme preview_app_theme() {
  const std::optional<std::string> named = environment_value(kPreviewAppThemeVariable);
  // An unset variable compares unequal to each name, so it needs no test of its own; the match is
  // case-sensitive, so "Paper" gives Minimal.
  if (named == "paper") return AppTheme::Paper;
  if (named == "indigo") return AppTheme::Indigo;
  if (named == "pine") return AppTheme::Pine;
  return AppTheme::Minimal;
}

}  // namespace

ToolWindowColors preview_tool_colors(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), preview_app_theme());
}

Result<void> write_png(const Pixmap& pixmap, const std::filesystem::path& path) {
  // Encoding comes before the file is opened, because opening truncates: a picture that cannot be
  // encoded leaves an existing file as it was.
  Result<std::vector<std::uint8_t>> bytes = encode_png(pixmap);
  if (!bytes) return std::unexpected(bytes.error());
  // The stream does not create folders, so the parent folder must already exist.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected("cannot open " + path.string() + " for writing");
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes the buffered bytes and sets the stream's fail state if that fails, so the test
  // has to follow it; tested earlier, a disk that fills up during the flush would go unnoticed.
  out.close();
  if (!out) return std::unexpected("cannot write " + path.string());
  return {};
}

std::string png_write_message(std::string_view file_name, std::string_view error) {
  return fmt::format("{}：写 PNG 失败 {}", file_name, error);
}

Result<void> write_sample_png(const std::filesystem::path& folder, std::string_view file_name, const Pixmap& pixmap) {
  if (Result<void> written = write_png(pixmap, folder / std::filesystem::path(std::string(file_name))); !written) {
    return std::unexpected(png_write_message(file_name, written.error()));
  }
  return {};
}

}  // namespace tavn
