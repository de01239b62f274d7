// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tool panels as review pictures: the emoji, phrase and clipboard panels and the translation
// window in its text, voice and image modes and as the AI writing window, each painted at 200 %
// with the Chinese interface texts, and the run that writes all seven in light and then dark.
#include <filesystem>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "samples/panel_sample_painters.h"
#include "samples/sample_output.h"
#include "gfx/theme_palette.h"
#include "gfx/translation_shell/translation_records.h"
#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::uint32_t kPanelSampleDpi = 192;

// The emoji panel on the smileys tab inside its frame's shadow and outline.
Result<Pixmap> render_emoji_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                         const PanelSamplePainters& painters = {});

// The phrase panel with its four phrases, the first pinned.
Result<Pixmap> render_phrase_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                          const PanelSamplePainters& painters = {});

// The clipboard panel with its three entries, aged against kSampleReferenceTime.
Result<Pixmap> render_clipboard_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                             const PanelSamplePainters& painters = {});

// The translation window in the input mode, or the AI writing window (the mode is then unused),
// on its shadow card.
Result<Pixmap> render_translation_sample(const ToolWindowColors& colors, FontStore& store, bool ai_writing,
                                         TranslationInputMode mode, const PanelSamplePainters& painters = {});

// Light then dark: the seven panels painted, then each written on a backdrop of its mode with 63
// pixels all round, one report line per file. The first failure ends the run.
SampleReport render_panel_samples(const std::filesystem::path& folder, FontStore& store,
                                  const PanelSamplePainters& painters = {});

}  // namespace tavn
