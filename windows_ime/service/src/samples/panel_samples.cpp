// SPDX-License-Identifier: Apache-2.0
// The panels run: the seven panel samples in light and then dark, each written on a backdrop of
// its mode so that the shadows and outlines can be judged against a window behind them.
#include "samples/panel_samples.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "gfx/paint.h"
#include "gfx/rect_fill.h"
#include "samples/sample_composition.h"

namespace tavn {
namespace {

// render_panel_samples goes through kPanels twice for each mode: once to paint and once to
// compose, write and report. Painting a whole mode first means that a panel that fails to paint
// leaves no files of that mode, though the light files are already written when a dark panel
// fails. The table gives each panel its file name and a painter of one common signature.
inline constexpr std::uint32_t kBackdropRoom = 63;
inline constexpr Color kLightBackdrop{214.0F / 255.0F, 219.0F / 255.0F, 227.0F / 255.0F, 1.0F};
inline constexpr Color kDarkBackdrop{43.0F / 255.0F, 46.0F / 255.0F, 51.0F / 255.0F, 1.0F};

// A plain function pointer is enough, as no entry captures anything, and it lets the table be
// constexpr.
struct NamedPanel {
  std::string_view name;
  Result<Pixmap> (*paint)(const ToolWindowColors&, FontStore&, const PanelSamplePainters&);
};

// Fixes the window kind and input mode at compile time, so that the four translation entries fit
// the signature the table needs.
template <bool AiWriting, TranslationInputMode Mode>
Result<Pixmap> translation_panel(const ToolWindowColors& colors, FontStore& store, const PanelSamplePainters& painters) {
  return render_translation_sample(colors, store, AiWriting, Mode, painters);
}

// The order here is the order of painting, writing and report lines. A new entry needs the array
// size raised as well.
constexpr std::array<NamedPanel, 7> kPanels{{
    {"panel_emoji", render_emoji_panel_sample},
    {"panel_phrase", render_phrase_panel_sample},
    {"panel_clipboard", render_clipboard_panel_sample},
    {"panel_translate_text", translation_panel<false, TranslationInputMode::text>},
    {"panel_translate_voice", translation_panel<false, TranslationInputMode::voice>},
    {"panel_translate_image", translation_panel<false, TranslationInputMode::image>},
    {"panel_ai_writing", translation_panel<true, TranslationInputMode::text>},
}};

// Room is added on both sides, so a panel 100 pixels wide gets a canvas of 100 + 2 * 63 = 226. The
// sums are made in 64 bits, as a very large 32-bit width could wrap to a small one.
Result<Pixmap> on_backdrop(const Pixmap& panel, bool dark, const PanelSamplePainters& painters) {
  Result<Pixmap> canvas = sample_picture(painters, std::uint64_t{panel.width()} + 2 * kBackdropRoom,
                                         std::uint64_t{panel.height()} + 2 * kBackdropRoom);
  if (!canvas) return canvas;
  // The opaque backdrop goes down first, so that the panel's translucent shadow blends with it.
  fill_rect_path(*canvas, 0.0F, 0.0F, static_cast<float>(canvas->width()), static_cast<float>(canvas->height()),
                  dark ? kDarkBackdrop : kLightBackdrop);
  draw_pixmap(*canvas, kBackdropRoom, kBackdropRoom, panel);
  return canvas;
}

}  // namespace

SampleReport render_panel_samples(const std::filesystem::path& folder, FontStore& store,
                                  const PanelSamplePainters& painters) {
  std::vector<std::string> lines;
  for (const bool dark : {false, true}) {
    const ToolWindowColors colors = preview_tool_colors(dark);
    // Every panel is painted before the first of its mode is written.
    std::vector<Pixmap> panels;
    for (const NamedPanel& panel : kPanels) {
      Result<Pixmap> painted = panel.paint(colors, store, painters);
      if (!painted) return std::unexpected(painted.error());
      panels.push_back(std::move(*painted));
    }
    // Index i names the same panel in both lists, because a failed paint has already returned.
    for (std::size_t i = 0; i < kPanels.size(); ++i) {
      Result<Pixmap> canvas = on_backdrop(panels[i], dark, painters);
      if (!canvas) return std::unexpected(canvas.error());
      // The first entry gives panel_emoji.png and panel_emoji_dark.png.
      const std::string name = fmt::format("{}{}.png", kPanels[i].name, dark ? "_dark" : "");
      if (Result<void> written = write_sample_png(folder, name, *canvas); !written) {
        return std::unexpected(written.error());
      }
      lines.push_back(fmt::format("✓ {:<32} {}×{}", name, canvas->width(), canvas->height()));
    }
  }
  return lines;
}

}  // namespace tavn
