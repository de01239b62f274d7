// SPDX-License-Identifier: Apache-2.0
#include "control/preview_reducer.h"

#include <algorithm>
#include <utility>

namespace tavn::settings_control {
namespace {

constexpr int kChannels = 4;

}  // namespace

std::optional<PreviewReducer> PreviewReducer::create(PictureSize source, PictureSize thumbnail) {
  return create_scaled(source, 1, 1, source, thumbnail);
}

// Along a side the original has n pixels, decoded to d = ceil(n × num / denom), and the
// thumbnail m. Measured in units of 1 / (n × num × m) of the side, a decoded pixel is denom × m
// long and a thumbnail pixel n × num: every share is a whole number, and the shares of one
// thumbnail pixel add up to n × num.
std::optional<PreviewReducer> PreviewReducer::create_scaled(PictureSize original, std::uint32_t num,
                                                            std::uint32_t denom, PictureSize decoded,
                                                            PictureSize thumbnail) {
  if (original.width == 0 || original.height == 0 || thumbnail.width == 0 || thumbnail.height == 0) return std::nullopt;
  if (num == 0 || denom == 0) return std::nullopt;
  const auto axis_of = [num, denom](std::uint64_t n, std::uint64_t d, std::uint64_t m) -> std::optional<Axis> {
    if (d != (n * num + denom - 1) / denom) return std::nullopt;
    const Axis axis{denom * m, n * num};
    if (axis.source_pixel > axis.thumbnail_pixel) return std::nullopt;
    return axis;
  };
  const std::optional<Axis> across = axis_of(original.width, decoded.width, thumbnail.width);
  const std::optional<Axis> down = axis_of(original.height, decoded.height, thumbnail.height);
  if (!across || !down) return std::nullopt;
  std::optional<Pixmap> pixels = Pixmap::create(thumbnail.width, thumbnail.height);
  if (!pixels) return std::nullopt;
  std::vector<ColumnSpan> columns;
  try {
    columns.resize(thumbnail.width);
  } catch (...) {
    return std::nullopt;
  }
  for (std::uint64_t t = 0; t < thumbnail.width; ++t) {
    ColumnSpan& span = columns[t];
    const std::uint64_t start = t * across->thumbnail_pixel;
    const std::uint64_t end = start + across->thumbnail_pixel;
    span.first = static_cast<std::uint32_t>(start / across->source_pixel);
    span.last = static_cast<std::uint32_t>((end - 1) / across->source_pixel);
    if (span.first == span.last) {
      span.first_share = across->thumbnail_pixel;
    } else {
      span.first_share = (span.first + 1) * across->source_pixel - start;
      span.last_share = end - std::uint64_t{span.last} * across->source_pixel;
    }
  }
  try {
    return PreviewReducer(*across, *down, decoded.height, std::move(*pixels), std::move(columns));
  } catch (...) {
    return std::nullopt;
  }
}

PreviewReducer::PreviewReducer(Axis across, Axis down, std::uint32_t source_height, Pixmap thumbnail,
                               std::vector<ColumnSpan> columns)
    : across_(across),
      down_(down),
      source_height_(source_height),
      thumbnail_(std::move(thumbnail)),
      columns_(std::move(columns)),
      row_sum_(columns_.size() * kChannels),
      thumbnail_row_sum_(columns_.size() * kChannels) {}
// Each channel times the pixel's alpha (alpha itself times 255): premultiplied, with the
// division by 255 left to the end so that no rounding is summed. Opaque RGB needs no product per
// pixel: its sums are scaled by 255 once.
template <bool kHasAlpha>
void PreviewReducer::sum_row(const std::uint8_t* samples) {
  constexpr std::size_t kIn = kHasAlpha ? 4 : 3;
  const std::uint64_t whole_share = across_.source_pixel;
  const auto premultiplied = [](const std::uint8_t* p, std::uint64_t* out) {
    const std::uint32_t a = kHasAlpha ? p[3] : 255;
    out[0] = p[0] * a, out[1] = p[1] * a, out[2] = p[2] * a, out[3] = a * 255;
  };
  std::uint64_t* out = row_sum_.data();
  for (const ColumnSpan& span : columns_) {
    std::uint64_t edge[kChannels];
    premultiplied(samples + std::size_t{span.first} * kIn, edge);
    std::uint64_t sum[kChannels];
    for (int c = 0; c < kChannels; ++c) sum[c] = edge[c] * span.first_share;
    if (span.last != span.first) {
      std::uint64_t inner[kChannels] = {0, 0, 0, 0};
      const std::uint8_t* p = samples + (std::size_t{span.first} + 1) * kIn;
      const std::uint8_t* const end = samples + std::size_t{span.last} * kIn;
      for (; p < end; p += kIn) {
        if constexpr (kHasAlpha) {
          const std::uint32_t a = p[3];
          inner[0] += p[0] * a, inner[1] += p[1] * a, inner[2] += p[2] * a, inner[3] += a;
        } else {
          inner[0] += p[0], inner[1] += p[1], inner[2] += p[2];
        }
      }
      if constexpr (kHasAlpha) {
        inner[3] *= 255;
      } else {
        const std::uint64_t count = span.last - span.first - 1;
        for (int c = 0; c < 3; ++c) inner[c] *= 255;
        inner[3] = count * 255 * 255;
      }
      premultiplied(samples + std::size_t{span.last} * kIn, edge);
      for (int c = 0; c < kChannels; ++c) sum[c] += inner[c] * whole_share + edge[c] * span.last_share;
    }
    for (int c = 0; c < kChannels; ++c) out[c] = sum[c];
    out += kChannels;
  }
}

void PreviewReducer::add_summed_row(std::uint64_t share) {
  for (std::size_t i = 0; i < row_sum_.size(); ++i) thumbnail_row_sum_[i] += row_sum_[i] * share;
}

void PreviewReducer::emit_row(std::uint32_t y) {
  // Every thumbnail pixel's shares add up to a thumbnail pixel across times one down, each value
  // scaled by 255.
  const double scale =
      1.0 / (255.0 * static_cast<double>(across_.thumbnail_pixel) * static_cast<double>(down_.thumbnail_pixel));
  const auto channel = [scale](std::uint64_t sum) { return static_cast<std::uint8_t>(static_cast<double>(sum) * scale + 0.5); };
  const std::uint64_t* sum = thumbnail_row_sum_.data();
  for (std::uint32_t x = 0; x < thumbnail_.width(); ++x, sum += kChannels) {
    thumbnail_.set_pixel(x, y, Rgba8{channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3])});
  }
  std::fill(thumbnail_row_sum_.begin(), thumbnail_row_sum_.end(), 0);
  ++rows_emitted_;
}

void PreviewReducer::add_row(const std::uint8_t* rgba) {
  if (rows_added_ == source_height_) return;
  sum_row<true>(rgba);
  add_summed_row_down();
}

void PreviewReducer::add_rgb_row(const std::uint8_t* rgb) {
  if (rows_added_ == source_height_) return;
  sum_row<false>(rgb);
  add_summed_row_down();
}

void PreviewReducer::add_summed_row_down() {
  const std::uint64_t picture_end = down_.thumbnail_pixel * thumbnail_.height();
  const std::uint64_t start = std::uint64_t{rows_added_} * down_.source_pixel;
  const std::uint64_t end = std::min(start + down_.source_pixel, picture_end);
  const std::uint64_t boundary = (start / down_.thumbnail_pixel + 1) * down_.thumbnail_pixel;
  ++rows_added_;
  if (end < boundary) {
    add_summed_row(end - start);
    return;
  }
  // This row finishes a thumbnail row; its remainder (shorter than a thumbnail row) starts the
  // next.
  add_summed_row(boundary - start);
  emit_row(rows_emitted_);
  if (end > boundary) add_summed_row(end - boundary);
}

std::optional<Pixmap> PreviewReducer::finish() && {
  if (rows_emitted_ != thumbnail_.height()) return std::nullopt;
  return std::move(thumbnail_);
}

}  // namespace tavn::settings_control
