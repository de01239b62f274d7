// SPDX-License-Identifier: Apache-2.0
#include "ocr/screen_ocr.h"

#include <utility>

namespace tavn {
namespace {

// Connects the capture flow to the real screen: the overlay picks a region and the bitmap copy
// reads it. Recognition is inherited from ScreenOcr.
class SystemScreenOcr final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()> still_valid) override {
    return run_capture_overlay(std::move(still_valid));
  }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion& region) override {
    return capture_region_bitmap(region);
  }
};

}  // namespace

std::shared_ptr<ScreenOcr> system_screen_ocr() {
  // Created once on the first call, thread-safe by the language's rule for local statics, and
  // shared by all callers.
  static const std::shared_ptr<ScreenOcr> ocr = std::make_shared<SystemScreenOcr>();
  return ocr;
}

}  // namespace tavn
