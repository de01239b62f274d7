// SPDX-License-Identifier: Apache-2.0
#pragma once
// --render-page with --target: the window's state made from a sample state, shown at the page,
// then taken wherever the navigation target leads (the phrase editor filled from phrases.tsv of
// the data root, a tab, another page) and drawn as the window draws its frame, with the texts the
// window's native fields would show. No service is asked and no job runs.
#include <expected>
#include <string>
#include <string_view>

#include "gfx/pixmap.h"
#include "model/page_data.h"
#include "render/page_pictures.h"
#include "render/render_context.h"

namespace tavn::settings_render {

// The page's id must name a page of the data's model.
std::expected<Pixmap, std::string> target_picture(const RenderContext& context, const settings_model::PageData& data,
                                                  std::string_view page, std::string_view target,
                                                  const PictureSize& size);

}  // namespace tavn::settings_render
