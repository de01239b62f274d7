// SPDX-License-Identifier: Apache-2.0
// Exif blocks as the image decoders hand them over: any bytes give an orientation of 1 to 8 or
// none, and reading never leaves the block.
#include "decode/exif_orientation.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto orientation = tavn::decode::exif_orientation(tavn::fuzz::as_bytes(data, size));
  CHECK(!orientation || (*orientation >= 1 && *orientation <= 8));
  return 0;
}
