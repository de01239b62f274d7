// SPDX-License-Identifier: Apache-2.0
#pragma once
// Icons from a module's icon resources: LoadImageW(module, MAKEINTRESOURCE(id), IMAGE_ICON, w, h,
// 0) and DestroyIcon. On Linux a module's icon groups are PNG pictures in a folder beside its
// file, one a size: <module's folder>/icons/<id>-<size>.png. Headless nothing is decoded: a
// handle only names the picture it stands for.
#include <filesystem>
#include <optional>

#include "platform/window_system/window_cursors.h"

namespace tavn {

// A new icon the caller owns (each load another handle, as LoadImageW gives without LR_SHARED)
// for the group's picture at width pixels. None when the module has no such picture, when width
// and height differ (the pictures are square) and for an id that is no resource number (1 to
// 65535).
std::optional<IconHandle> load_image_icon(const std::filesystem::path& module_path, int resource_id, int width,
                                          int height);

// The picture a live icon of load_image_icon names; none for any other handle.
std::optional<std::filesystem::path> icon_picture_file(IconHandle icon);

// Frees an icon of load_image_icon. False for one already destroyed or never given, and for a
// shared icon of load_icon, which stays valid.
bool destroy_icon(IconHandle icon);

}  // namespace tavn
