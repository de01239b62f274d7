// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translate page's six sample pictures: one very long vertical Mongolian result scrolled to
// its start and to its end, and the page in each input mode (text, voice, image, and image with a
// PDF open), drawn without any translation service.
#include <cstddef>
#include <cstdio>
#include <expected>
#include <string>

#include "render/page_pictures.h"
#include "render/render_context.h"

namespace tavn::settings_render {

// The greeting, 24 code points of traditional Mongolian with a vowel separator and a narrow
// no-break space, and the long result: the greeting 120 times, a word 15 times and a closing word.
std::string sample_greeting();
std::string long_sample_text();

// The scrolls of the two result pictures: the result's top 40 px below the view's top, and the end
// of its text block 60 px above the view's bottom; never below 0 nor past the page's extent.
struct AnchorScrolls {
  float start = 0.0F;
  float end = 0.0F;
};
AnchorScrolls result_anchor_scrolls(float row_top, float row_height, float block_height, float view_height,
                                    float greatest);

// Writes translation_result-start, translation_result-end (each reported on out), then
// translation-text, -voice, -image and -pdf, all with the run's suffix; answers 6.
std::expected<std::size_t, std::string> render_page_image(RenderContext& context, const std::string& dir,
                                                          const PictureSize& size, std::FILE* out);

}  // namespace tavn::settings_render
