// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane_image.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "gfx/paint.h"

namespace tavn {
namespace {

constexpr float kHalvingBelow = 0.5F;
constexpr std::uint32_t kSmallestHalvedSide = 4;
constexpr float kSmallestScale = 0.01F;

float ratio(float pane, std::uint32_t side) { return pane / static_cast<float>(side); }

PictureSize size_of(const Pixmap& picture) { return {picture.width(), picture.height()}; }

bool halves_further(PictureSize current, float pane_width, float pane_height) {
  return image_fit(current, pane_width, pane_height) < kHalvingBelow && current.width >= kSmallestHalvedSide &&
         current.height >= kSmallestHalvedSide;
}

// ⌈w/2⌉ × ⌈h/2⌉, or none when that width cannot be a picture.
std::optional<PictureSize> halved(PictureSize current) {
  const PictureSize next{current.width / 2 + current.width % 2, current.height / 2 + current.height % 2};
  if (next.width == 0 || next.width > kMaxPixmapWidth) return std::nullopt;
  return next;
}

// The rasteriser's filtered draws take tens of nanoseconds a target pixel on one core (the
// bicubic one most), so a large draw is split into bands of rows, each drawn on a thread of its
// own into a picture of its own and copied back.
constexpr std::uint32_t kMostBands = 4;
constexpr std::uint32_t kRowsABand = 64;

void copy_rows(const Pixmap& from, std::uint32_t from_row, Pixmap& to, std::uint32_t to_row, std::uint32_t rows) {
  for (std::uint32_t r = 0; r < rows; ++r) {
    const auto source = from.row(from_row + r);
    std::copy(source.begin(), source.end(), to.row(to_row + r).begin());
  }
}

// Rows [top, top + rows) of the target: drawn into a band picture holding them, then put back.
// A band that cannot be allocated is drawn in place.
void draw_band(Pixmap& target, std::uint32_t top, std::uint32_t rows, const Pixmap& source, FilterQuality filter,
               const Transform& place) {
  auto band = Pixmap::create(target.width(), rows);
  if (!band) {
    draw_pixmap(target, 0, 0, source, 1.0F, BlendMode::SourceOver, filter, place);
    return;
  }
  copy_rows(target, top, *band, 0, rows);
  const Transform shifted = Transform::translate(0.0F, -static_cast<float>(top)).then_after(place);
  draw_pixmap(*band, 0, 0, source, 1.0F, BlendMode::SourceOver, filter, shifted);
  copy_rows(*band, 0, target, top, rows);
}

void draw_in_bands(Pixmap& target, const Pixmap& source, FilterQuality filter, const Transform& place) {
  const std::uint32_t cores = std::max(std::thread::hardware_concurrency(), 1U);
  const std::uint32_t bands = std::clamp(target.height() / kRowsABand, 1U, std::min(cores, kMostBands));
  if (bands == 1) {
    draw_pixmap(target, 0, 0, source, 1.0F, BlendMode::SourceOver, filter, place);
    return;
  }
  const std::uint32_t rows = (target.height() + bands - 1) / bands;
  std::vector<std::thread> workers;
  for (std::uint32_t top = rows; top < target.height(); top += rows) {
    const std::uint32_t count = std::min(rows, target.height() - top);
    try {
      workers.emplace_back([&, top, count] { draw_band(target, top, count, source, filter, place); });
    } catch (const std::system_error&) {
      draw_band(target, top, count, source, filter, place);  // no thread to be had: drawn here
    }
  }
  draw_band(target, 0, rows, source, filter, place);
  for (std::thread& worker : workers) worker.join();
}

std::optional<Pixmap> halve(const Pixmap& current, PictureSize next) {
  auto smaller = Pixmap::create(next.width, next.height);
  if (!smaller) return std::nullopt;
  const Transform shrink = Transform::scale(static_cast<float>(next.width) / static_cast<float>(current.width()),
                                            static_cast<float>(next.height) / static_cast<float>(current.height()));
  draw_in_bands(*smaller, current, FilterQuality::Bilinear, shrink);
  return smaller;
}

}  // namespace

float image_fit(PictureSize image, float pane_width, float pane_height) {
  const float down = ratio(pane_height, image.height);
  const float across = ratio(pane_width, image.width);
  if (std::isnan(down)) return across;
  if (std::isnan(across)) return down;
  return std::min(down, across);
}

FittedDraw fitted_draw(PictureSize image, float pane_width, float pane_height) {
  const float k = std::max(image_fit(image, pane_width, pane_height), kSmallestScale);
  return {k, (pane_width - static_cast<float>(image.width) * k) / 2.0F,
          (pane_height - static_cast<float>(image.height) * k) / 2.0F};
}

FittedImagePlan plan_fitted_image(PictureSize image, float pane_width, float pane_height) {
  FittedImagePlan plan;
  PictureSize current = image;
  while (halves_further(current, pane_width, pane_height)) {
    const auto next = halved(current);
    if (!next) break;
    plan.halvings.push_back(*next);
    current = *next;
  }
  plan.draw = fitted_draw(current, pane_width, pane_height);
  return plan;
}

void draw_fitted_image(Pixmap& target, const Pixmap& image) {
  const auto pane_width = static_cast<float>(target.width());
  const auto pane_height = static_cast<float>(target.height());
  const FittedImagePlan plan = plan_fitted_image(size_of(image), pane_width, pane_height);
  // Each intermediate is released as soon as the next one is made; when one cannot be made, the
  // last one made is drawn as it is.
  std::optional<Pixmap> intermediate;
  for (const PictureSize& next : plan.halvings) {
    auto smaller = halve(intermediate ? *intermediate : image, next);
    if (!smaller) break;
    intermediate = std::move(smaller);
  }
  const Pixmap& last = intermediate ? *intermediate : image;
  const FittedDraw draw = fitted_draw(size_of(last), pane_width, pane_height);
  const Transform place{draw.scale, 0.0F, 0.0F, draw.scale, draw.x, draw.y};
  draw_in_bands(target, last, FilterQuality::Bicubic, place);
}

}  // namespace tavn
