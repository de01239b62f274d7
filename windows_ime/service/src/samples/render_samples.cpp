// SPDX-License-Identifier: Apache-2.0
// The mode table and the shared frame of a run: the usage error, the folder and fonts, the report.
#include "samples/render_samples.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "gfx/font_store.h"
#include "samples/candidate_samples.h"
#include "samples/panel_samples.h"
#include "samples/render_fonts_dir.h"
#include "samples/sample_output.h"
#include "samples/skin_samples.h"
#include "samples/statusbar_samples.h"

namespace tavn {
namespace {

constexpr std::string_view kUsageText = "用法: tavn_service {} <输出目录>\n";
constexpr std::string_view kFolderFailedText = "创建目录失败：{}";
constexpr std::string_view kFailedText = "渲染失败：{}\n";
constexpr std::string_view kOutputFolderText = "\n产物目录:{}\n";
constexpr int kUsageExit = 2;
constexpr int kFailedExit = 1;

using ModeRun = std::function<SampleReport(const std::filesystem::path& folder)>;
using FontsPaint = SampleReport (*)(const std::filesystem::path& folder, FontStore& store);

struct RenderMode {
  std::string_view option;
  ModeRun run;
};

// A mode that paints into a folder it first makes, parents too, with a store of its own over the
// render fonts that lives for the run.
ModeRun with_folder_and_fonts(FontsPaint paint) {
  return [paint](const std::filesystem::path& folder) -> SampleReport {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(fmt::format(fmt::runtime(kFolderFailedText), error.message()));
    FontStore store = new_font_store(render_fonts_dir());
    return paint(folder, store);
  };
}

// The modes in the order they are looked for: the first present decides, wherever it stands.
const std::vector<RenderMode>& render_modes() {
  static const std::vector<RenderMode> modes = {
      {"--render-panels", with_folder_and_fonts([](const std::filesystem::path& folder, FontStore& store) {
         return render_panel_samples(folder, store);
       })},
      {"--render-skins", with_folder_and_fonts([](const std::filesystem::path& folder, FontStore& store) {
         return render_skin_samples(folder, store);
       })},
      {"--render-statusbar", with_folder_and_fonts([](const std::filesystem::path& folder, FontStore& store) {
         return render_statusbar_samples(folder, store);
       })},
      // The candidates mode makes its folder and fonts itself.
      {"--render-candidates",
       [](const std::filesystem::path& folder) { return render_candidate_samples(folder, render_fonts_dir()); }},
  };
  return modes;
}

void write_text(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

bool render_samples(std::span<const std::string_view> args) {
  for (const RenderMode& mode : render_modes()) {
    const auto at = std::find(args.begin(), args.end(), mode.option);
    if (at == args.end()) continue;
    if (at + 1 == args.end()) {
      write_text(stderr, fmt::format(fmt::runtime(kUsageText), mode.option));
      std::exit(kUsageExit);
    }
    const std::string_view folder = *(at + 1);
    const SampleReport report = mode.run(std::filesystem::path(std::string(folder)));
    if (!report) {
      write_text(stderr, fmt::format(fmt::runtime(kFailedText), report.error()));
      std::exit(kFailedExit);
    }
    std::string out;
    for (const std::string& line : *report) out += line + "\n";
    out += fmt::format(fmt::runtime(kOutputFolderText), folder);
    write_text(stdout, out);
    return true;
  }
  return false;
}

}  // namespace tavn
