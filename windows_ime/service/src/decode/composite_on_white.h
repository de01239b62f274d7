// SPDX-License-Identifier: Apache-2.0
#pragma once
// Straight-alpha RGBA laid on opaque white, as recognition sees a page.
#include <cstdint>
#include <span>

namespace tavn::decode {

// Each colour x with alpha a becomes (x·a + (255 − a)·255 + 127) / 255; alpha becomes 255.
void composite_on_white(std::span<std::uint8_t> rgba);

}  // namespace tavn::decode
