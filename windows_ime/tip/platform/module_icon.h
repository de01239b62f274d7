// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pictures of this module's icon groups, as LoadImageW loads an icon resource of the module.
#include <cstdint>

namespace tavn::tip {

// The group's icon at size by size pixels (the caller owns it); 0 when the module has no such
// picture.
std::uint64_t load_module_icon(int group, int size);

}  // namespace tavn::tip
