// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one count every icon handle comes from, shared icons (load_icon) and owned ones
// (load_image_icon) alike, so that no handle ever names two icons, nor is given again once its
// icon is destroyed.
#include <cstdint>

namespace tavn {

// Never 0; each call a value not given before.
std::uint64_t new_icon_handle_value();

}  // namespace tavn
