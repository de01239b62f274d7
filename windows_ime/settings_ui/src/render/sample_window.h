// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's state as the developer pictures start it: made from a sample state and the
// render look, showing a page; drawn with the texts its native fields would hold.
#include <string_view>

#include "gfx/pixmap.h"
#include "model/page_data.h"
#include "render/page_pictures.h"
#include "render/render_context.h"
#include "window/field_texts.h"
#include "window/window_state.h"

namespace tavn::settings_render {

settings_window::SettingsWindowState sample_window(const RenderContext& context, const settings_model::PageData& data,
                                                   const PictureSize& size);

// False when the page's id names no page of the state's model.
bool show_page(settings_window::SettingsWindowState& state, std::string_view page);

using settings_window::draw_field_texts;

}  // namespace tavn::settings_render
