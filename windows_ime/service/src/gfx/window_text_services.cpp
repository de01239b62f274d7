// SPDX-License-Identifier: Apache-2.0
#include "gfx/window_text_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "gfx/window_font_faces.h"
#include "gfx/window_text_layout.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_fonts.h"

namespace tavn {
namespace {

// Connects the window system's font measuring and text drawing hooks to the font code.
// Installation holds the process-wide store maker under its mutex, with a generation that rises at
// each install or removal. thread_faces compares that number with the thread's own and rebuilds
// its store when they differ, so the fonts themselves are used without a lock. measured_font and
// drawn_text both start there and cope with a null result.
struct Installation {
  std::mutex mutex;
  WindowTextStoreMaker make_store;
  std::uint64_t generation = 0;
};

Installation& installation() {
  // Allocated once and not destroyed, so a thread still running during process exit finds a valid
  // mutex.
  static auto* const kept = new Installation;
  return *kept;
}

struct ThreadFonts {
  std::uint64_t generation = 0;
  // Declared before faces, which points into it: members are destroyed in reverse order, so the
  // resolver goes first.
  std::unique_ptr<FontStore> store;
  std::unique_ptr<WindowFontFaces> faces;
};

// The calling thread's resolver, made afresh after a new installation; null when none is installed.
WindowFontFaces* thread_faces() {
  thread_local ThreadFonts fonts;
  WindowTextStoreMaker make_store;
  {
    Installation& kept = installation();
    const std::lock_guard lock(kept.mutex);
    if (!kept.make_store) return nullptr;
    if (fonts.faces && fonts.generation == kept.generation) return fonts.faces.get();
    // Maker and generation are copied under one lock so that they belong together, and the maker
    // runs after the lock is released. An installation made meanwhile raises the generation, and
    // the next call rebuilds.
    make_store = kept.make_store;
    fonts.generation = kept.generation;
  }
  // Dropped before the store it points into. If make_store throws, the empty pointer makes the
  // next call try again.
  fonts.faces.reset();
  fonts.store = std::make_unique<FontStore>(make_store());
  fonts.faces = std::make_unique<WindowFontFaces>(*fonts.store);
  return fonts.faces.get();
}

FontMetrics measured_font(std::string_view family, std::int32_t height) {
  if (WindowFontFaces* faces = thread_faces()) {
    if (const FontFace* face = window_primary_face(*faces, faces->face_of_family(family))) {
      return window_face_metrics(*face, height);
    }
  }
  // No font at all: the proportions the window system uses without a provider.
  const std::int32_t h = height == INT32_MIN ? INT32_MAX : std::abs(height);
  // Four fifths of the height, rounded to nearest: 16 gives (64 + 2) / 5 = 13, leaving 3 below the
  // baseline.
  const auto ascent = static_cast<std::int32_t>((std::int64_t{h} * 4 + 2) / 5);
  return FontMetrics{h, ascent, h - ascent, static_cast<std::int32_t>((std::int64_t{h} + 1) / 2), 0};
}

Color colour_of(std::uint32_t colorref) {
  // Red is in the low byte: 0x0080FF gives red 1, green about 0.5 and blue 0, fully opaque.
  return Color{static_cast<float>(colorref & 0xFFU) / 255.0F, static_cast<float>((colorref >> 8) & 0xFFU) / 255.0F,
               static_cast<float>((colorref >> 16) & 0xFFU) / 255.0F, 1.0F};
}

// The rectangle's part inside the picture.
WindowRect clipped(const WindowImage& picture, const WindowRect& rect) {
  // Capped before the cast, so the upper bound given to clamp cannot turn negative.
  const auto w = static_cast<std::int32_t>(std::min<std::uint32_t>(picture.width, INT32_MAX));
  const auto h = static_cast<std::int32_t>(std::min<std::uint32_t>(picture.height, INT32_MAX));
  return WindowRect{std::clamp(rect.left, 0, w), std::clamp(rect.top, 0, h), std::clamp(rect.right, 0, w),
                    std::clamp(rect.bottom, 0, h)};
}

// The layout drawn through a copy of the clipped part, so that nothing outside it changes.
void draw_into(WindowImage& picture, const WindowTextLayout& layout, const TextDrawRequest& request) {
  const WindowRect clip = clipped(picture, request.rect);
  if (clip.width() <= 0 || clip.height() <= 0) return;
  auto part = Pixmap::create(static_cast<std::uint32_t>(clip.width()), static_cast<std::uint32_t>(clip.height()));
  if (!part) return;
  // Rows lie one after another, picture.width words each. The product is taken in size_t so that
  // it does not overflow 32 bits.
  const auto row_of = [&](std::int32_t y) { return picture.words.begin() + std::size_t(y) * picture.width + clip.left; };
  // The present pixels are copied in first, so text is drawn over the background and untouched
  // pixels return unchanged.
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    std::copy_n(row_of(y), clip.width(), part->row(static_cast<std::uint32_t>(y - clip.top)).begin());
  }
  // The whole rectangle is passed, not the clipped one, so alignment does not shift when part of
  // it lies outside the picture.
  draw_window_text(*part, WindowPoint{clip.left, clip.top}, layout, request.rect, request.format,
                   colour_of(request.colour));
  for (std::int32_t y = clip.top; y < clip.bottom; ++y) {
    const auto row = part->row(static_cast<std::uint32_t>(y - clip.top));
    std::copy(row.begin(), row.end(), row_of(y));
  }
}

std::int32_t drawn_text(WindowImage& picture, TextDrawRequest& request) {
  WindowFontFaces* faces = thread_faces();
  if (faces == nullptr || request.text.empty()) return 0;
  const auto font = window_text_font(*faces, request.font);
  if (!font) return 0;
  const WindowTextLayout layout =
      layout_window_text(faces->store(), *font, request.text, request.rect.width(), request.format);
  if ((request.format & kDtCalcRect) != 0) {
    // Measuring only: the picture is left alone. The width is rounded up so the last partial pixel
    // fits, 41.2 becoming 42.
    request.rect.right = request.rect.left + static_cast<std::int32_t>(std::ceil(layout.width));
    request.rect.bottom = request.rect.top + layout.height();
    return layout.height();
  }
  draw_into(picture, layout, request);
  return layout.height();
}

}  // namespace

void install_window_text_services(WindowTextStoreMaker make_store) {
  {
    Installation& kept = installation();
    const std::lock_guard lock(kept.mutex);
    kept.make_store = std::move(make_store);
    ++kept.generation;
  }
  // Set once the maker is in place and the lock released, so a provider called at once finds a
  // maker.
  set_font_metrics_provider(measured_font);
  set_text_draw_provider(drawn_text);
}

void install_window_text_services() {
  install_window_text_services([] { return new_font_store(app_fonts_dir()); });
}

void remove_window_text_services() {
  // Taken out before the maker is cleared. A call already under way may then get no resolver, and
  // falls back to proportions or draws nothing.
  set_font_metrics_provider({});
  set_text_draw_provider({});
  Installation& kept = installation();
  const std::lock_guard lock(kept.mutex);
  kept.make_store = {};
  ++kept.generation;
}

}  // namespace tavn
