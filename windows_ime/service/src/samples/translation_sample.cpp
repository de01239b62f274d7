// SPDX-License-Identifier: Apache-2.0
// The translation window samples: the window painted without a window in one input mode or as the
// AI writing window, with the Chinese texts, then set on the shadow card the live window shows.
#include <string>
#include <string_view>
#include <vector>

#include "samples/panel_sample_data.h"
#include "samples/panel_samples.h"
#include "samples/sample_composition.h"
#include "gfx/text_draw.h"
#include "gfx/translation_shell/translation_texts.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

inline constexpr std::string_view kShellFailedText = "翻译窗渲染失败";
inline constexpr std::uint64_t kMongolianTarget = 1;  // traditional Mongolian in the language table
inline constexpr float kShadowRoom = 9.0F;
inline constexpr float kCardRadius = 16.0F;
inline constexpr float kShadowUnit = 2.0F;

struct ShellSample {
  TranslationStrings strings;
  ShellSnapshot snapshot;
};

ShellSample shell_sample(bool ai_writing, TranslationInputMode mode) {
  ShellSample sample;
  ShellSnapshot& shot = sample.snapshot;
  shot.dpi = kPanelSampleDpi;
  if (ai_writing) {
    shot.input_text = kAiWritingSourceSample;
    shot.result_text = kAiWritingResultSample;
  } else {
    for (std::string_view recent : kTranslationRecentSamples) {
      Recent row;
      row.src = recent;
      shot.recents.push_back(std::move(row));
    }
    if (mode == TranslationInputMode::text) {
      shot.input_text = kTranslationSourceSample;
      shot.result_text = kTranslationResultSample;
      shot.result_vertical = true;
    } else {
      // Nothing recognised yet: nothing to copy or insert.
      shot.disabled = {{TranslationControl::copy, 0, 0}, {TranslationControl::insert, 0, 0}};
    }
  }
  shot.flags.ai_mode = ai_writing;
  shot.flags.has_target_session = true;
  shot.flags.input_empty = shot.input_text.empty();
  shot.flags.has_result = !shot.result_text.empty();
  shot.flags.signed_in = true;
  shot.flags.input_mode = ai_writing ? TranslationInputMode::text : mode;

  TranslationTextState texts;
  texts.ai_mode = ai_writing;
  texts.target_choice = kMongolianTarget;
  texts.signed_in = true;
  texts.recents_shown = !shot.recents.empty();
  sample.strings = translation_texts(ui_string_tables(UiLanguage::Zh), texts);
  return sample;
}

}  // namespace

Result<Pixmap> render_translation_sample(const ToolWindowColors& colors, FontStore& store, bool ai_writing,
                                         TranslationInputMode mode, const PanelSamplePainters& painters) {
  const ShellSample sample = shell_sample(ai_writing, mode);
  const std::optional<Pixmap> shell = painters.translation_shell(sample.strings, sample.snapshot, colors, store);
  if (!shell) return std::unexpected(std::string(kShellFailedText));
  const auto width = static_cast<float>(shell->width());
  const auto height = static_cast<float>(shell->height());
  const auto room = static_cast<std::uint64_t>(2.0F * kShadowRoom);

  Result<Pixmap> picture = sample_picture(painters, std::uint64_t{shell->width()} + room, std::uint64_t{shell->height()} + room);
  if (!picture) return picture;
  paint_shadow_card(*picture, kShadowRoom, kShadowRoom, width, height, kCardRadius, tool_color(colors, kCardFillColour),
                    tool_color(colors, kCardBorderColour), colors.theme.dark, kShadowUnit);
  const auto at = static_cast<int>(kShadowRoom);
  draw_through_rounded_clip(*picture, *shell, at, at,
                            {kShadowRoom + 1.0F, kShadowRoom + 1.0F, width - 2.0F, height - 2.0F, kCardRadius - 1.0F});
  return picture;
}

}  // namespace tavn
