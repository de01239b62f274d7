// SPDX-License-Identifier: Apache-2.0
#pragma once
// probe_image and render_image_page (source_document.h) under other limits, for the fuzz targets
// that must stay small.
#include "decode/image_limits.h"
#include "decode/source_document.h"

namespace tavn::decode {

DecodeResult<ImageDocument> probe_image_within(std::vector<std::uint8_t> bytes, const ImageLimits& limits);
DecodeResult<PngBytes> render_image_page_within(const ImageDocument& image, const ImageLimits& limits);

}  // namespace tavn::decode
