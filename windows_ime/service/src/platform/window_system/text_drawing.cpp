// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/text_drawing.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/window_system/device_context_colours.h"

namespace tavn {
namespace {

// Keeps the text, background and brush colours of each device context and hands text to an
// installed provider to draw. One mutex guards the colour map and the provider. The setters and
// getters go through two shared helpers that take a pointer to the colour's member, while
// draw_text copies what it needs under the lock and calls the provider after releasing it.
inline constexpr std::uint32_t kInvalidColour = 0xFFFFFFFFU;
// The system font of a context without one selected.
inline constexpr std::string_view kSystemFontFamily = "Segoe UI";
inline constexpr std::int32_t kSystemFontHeight = 16;

struct ContextColours {
  std::uint32_t text = rgb(0, 0, 0);
  std::uint32_t background = rgb(255, 255, 255);
  std::uint32_t brush = rgb(255, 255, 255);
};

struct TextDrawingState {
  std::mutex mutex;
  std::unordered_map<std::uint64_t, ContextColours> colours;
  TextDrawProvider provider;
};

TextDrawingState& state() {
  static auto* const kept = new TextDrawingState;
  return *kept;
}

// The context's colours, made with the defaults at the first use; null for an unknown context.
// The caller holds the state's lock; the desktop lock is taken after it, never around it.
ContextColours* colours_of(TextDrawingState& s, DeviceContext dc) {
  // Checked first so that an unknown context never gets an entry in the map.
  if (device_context_image(dc) == nullptr) return nullptr;
  // The pointer survives a rehash but not an erase, so it may be used only while the lock is held.
  return &s.colours[dc.value];
}

std::uint32_t exchange_colour(DeviceContext dc, std::uint32_t ContextColours::*which, std::uint32_t colour) {
  TextDrawingState& s = state();
  const std::lock_guard lock(s.mutex);
  ContextColours* colours = colours_of(s, dc);
  if (colours == nullptr) return kInvalidColour;
  // On a new context, the first set_text_color answers rgb(0, 0, 0), the default just made.
  return std::exchange(colours->*which, colour);
}

std::optional<std::uint32_t> colour_of(DeviceContext dc, std::uint32_t ContextColours::*which) {
  TextDrawingState& s = state();
  const std::lock_guard lock(s.mutex);
  // Reading also makes the entry, so a context whose colour was only asked for is counted by
  // kept_device_context_colours.
  const ContextColours* colours = colours_of(s, dc);
  if (colours == nullptr) return std::nullopt;
  return colours->*which;
}

}  // namespace

namespace window_system {

void forget_device_context_colours(std::uint64_t dc) {
  TextDrawingState& s = state();
  const std::lock_guard lock(s.mutex);
  // If the same context value is used again, it starts over from the default colours.
  s.colours.erase(dc);
}

std::size_t kept_device_context_colours() {
  TextDrawingState& s = state();
  const std::lock_guard lock(s.mutex);
  return s.colours.size();
}

}  // namespace window_system

void set_text_draw_provider(TextDrawProvider provider) {
  TextDrawingState& s = state();
  const std::lock_guard lock(s.mutex);
  s.provider = std::move(provider);
}

std::uint32_t set_text_color(DeviceContext dc, std::uint32_t colour) {
  return exchange_colour(dc, &ContextColours::text, colour);
}
std::uint32_t set_bk_color(DeviceContext dc, std::uint32_t colour) {
  return exchange_colour(dc, &ContextColours::background, colour);
}
std::uint32_t set_dc_brush_color(DeviceContext dc, std::uint32_t colour) {
  return exchange_colour(dc, &ContextColours::brush, colour);
}
std::optional<std::uint32_t> text_color(DeviceContext dc) { return colour_of(dc, &ContextColours::text); }
std::optional<std::uint32_t> dc_brush_color(DeviceContext dc) { return colour_of(dc, &ContextColours::brush); }

std::int32_t draw_text(DeviceContext dc, std::string_view text, WindowRect& rect, std::uint32_t format,
                       FontHandle font) {
  if (text.empty()) return 0;
  TextDrawProvider provider;
  std::uint32_t colour = 0;
  WindowImage* picture = nullptr;
  {
    TextDrawingState& s = state();
    const std::lock_guard lock(s.mutex);
    const ContextColours* colours = colours_of(s, dc);
    if (colours == nullptr || !s.provider) return 0;
    colour = colours->text;
    // A copy, so set_text_draw_provider can swap or remove the provider while this drawing still
    // runs.
    provider = s.provider;
    picture = device_context_image(dc);
  }
  // The context was known a moment ago, but this is a second lookup and can come back null.
  if (picture == nullptr) return 0;
  TextDrawRequest request;
  // Only a view of the caller's text, so the provider must not keep it after returning.
  request.text = text;
  // A handle that font_of does not know, the null one included if it has no font, gets the system
  // font at weight 400.
  request.font = font_of(font).value_or(FontDescription{std::string(kSystemFontFamily), kSystemFontHeight, 400, false});
  request.rect = rect;
  request.format = format;
  request.colour = colour;
  // Outside the lock: the provider shapes text and opens font files.
  const std::int32_t height = provider(*picture, request);
  // The provider works on the request's own rectangle; the caller's changes only when measuring
  // was asked for.
  if ((format & kDtCalcRect) != 0) rect = request.rect;
  return height;
}

}  // namespace tavn
