// SPDX-License-Identifier: Apache-2.0
// PNG pictures: the common layouts read directly; the rest, and whatever that reader does not
// take, row by row from the painters' PNG reader into the reducer.
#include <optional>

#include "control/preview_decoders.h"
#include "control/preview_image.h"
#include "control/preview_png_direct.h"
#include "control/preview_reducer.h"
#include "gfx/png_rows.h"

namespace tavn::settings_control {
namespace {

class ReducingSink final : public PngRowSink {
 public:
  bool begin(std::uint32_t width, std::uint32_t height) override {
    reducer_ = PreviewReducer::create(PictureSize{width, height}, preview_size(width, height));
    return reducer_.has_value();
  }
  void take_row(const std::uint8_t* rgba) noexcept override { reducer_->add_row(rgba); }
  std::optional<Pixmap> finish() { return reducer_ ? std::move(*reducer_).finish() : std::nullopt; }

 private:
  std::optional<PreviewReducer> reducer_;
};

}  // namespace

std::optional<Pixmap> png_thumbnail(std::span<const std::uint8_t> bytes) {
  if (std::optional<Pixmap> direct = direct_png_thumbnail(bytes)) return direct;
  ReducingSink sink;
  if (!read_png_rows(bytes, sink)) return std::nullopt;
  return sink.finish();
}

}  // namespace tavn::settings_control
