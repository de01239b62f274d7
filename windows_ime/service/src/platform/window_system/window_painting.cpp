// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_painting.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/device_context_colours.h"
#include "platform/window_system/device_context_numbers.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/frames_folder.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/screen_capture.h"

namespace tavn {
namespace window_system {
namespace {

struct ContextEntry {
  WindowImage* image = nullptr;
  std::unique_ptr<WindowImage> own;  // a picture made for WM_PRINTCLIENT
  WindowHandle window;               // of BeginPaint and GetDC: the window whose client picture it is
};

std::unordered_map<std::uint64_t, ContextEntry>& contexts() {
  static auto* const table = new std::unordered_map<std::uint64_t, ContextEntry>;
  return *table;
}
// The caller holds the desktop lock.
DeviceContext open_context(WindowImage* image, std::unique_ptr<WindowImage> own = nullptr, WindowHandle window = {}) {
  const DeviceContext dc{new_device_context_number()};
  contexts().emplace(dc.value, ContextEntry{image, std::move(own), window});
  return dc;
}

// The client picture sized to the client area, kept as it is when the size stays; the caller
// holds the desktop lock.
WindowImage& sized_client_image(WindowRecord& record) {
  const auto w = static_cast<std::uint32_t>(std::max(record.client.width(), 0));
  const auto h = static_cast<std::uint32_t>(std::max(record.client.height(), 0));
  WindowImage& image = record.client_image;
  if (image.width != w || image.height != h) {
    image.width = w;
    image.height = h;
    image.words.assign(std::size_t{w} * h, 0);
  }
  return image;
}

void unmark_paint(WindowRecord& record) {
  std::lock_guard lock(record.queue->mutex);
  record.queue->needs_paint.erase(record.handle.value);
}

// A COLORREF as the picture's opaque premultiplied word.
std::uint32_t opaque_word(std::uint32_t colour) {
  return 0xFF000000U | ((colour & 0xFFU) << 16) | (colour & 0xFF00U) | ((colour >> 16) & 0xFFU);
}

// The rectangle filled in the picture behind the context, clipped to it.
bool fill_clipped(DeviceContext dc, WindowRect rect, std::uint32_t colour) {
  WindowImage* target = device_context_image(dc);
  if (target == nullptr) return false;
  const std::int64_t left = std::max<std::int64_t>(rect.left, 0);
  const std::int64_t right = std::min<std::int64_t>(rect.right, target->width);
  const std::int64_t top = std::max<std::int64_t>(rect.top, 0);
  const std::int64_t bottom = std::min<std::int64_t>(rect.bottom, target->height);
  const std::uint32_t word = opaque_word(colour);
  for (std::int64_t y = top; y < bottom && left < right; ++y) {
    std::fill(target->words.begin() + y * target->width + left, target->words.begin() + y * target->width + right,
              word);
  }
  return true;
}

}  // namespace

std::uint64_t new_device_context_number() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace window_system

using namespace window_system;

bool fill_rect(DeviceContext dc, WindowRect rect, std::uint32_t colour) { return fill_clipped(dc, rect, colour); }

bool frame_rect(DeviceContext dc, WindowRect rect, std::uint32_t colour) {
  if (device_context_image(dc) == nullptr) return false;
  if (rect.width() <= 0 || rect.height() <= 0) return true;
  (void)fill_clipped(dc, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
  (void)fill_clipped(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  (void)fill_clipped(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  (void)fill_clipped(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
  return true;
}

bool invalidate_rect(WindowHandle window, std::optional<WindowRect> rect, bool erase) {
  const auto record = find_window(window);
  if (!record) return false;
  {
    std::lock_guard lock(desktop().mutex);
    const WindowRect whole = client_size_locked(*record);
    WindowRect area = rect.value_or(whole);
    area = WindowRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, whole.right),
                      std::min(area.bottom, whole.bottom)};
    if (area.width() <= 0 || area.height() <= 0) return true;
    if (record->update) {
      const WindowRect& u = *record->update;
      area = WindowRect{std::min(u.left, area.left), std::min(u.top, area.top), std::max(u.right, area.right),
                        std::max(u.bottom, area.bottom)};
    }
    record->update = area;
    record->erase = record->erase || erase;
  }
  {
    std::lock_guard lock(record->queue->mutex);
    record->queue->needs_paint.insert(window.value);
  }
  wake_queue(*record->queue);
  return true;
}

bool validate_rect(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return false;
  {
    std::lock_guard lock(desktop().mutex);
    record->update.reset();
    record->erase = false;
  }
  unmark_paint(*record);
  return true;
}

bool redraw_window(WindowHandle window) {
  if (!invalidate_rect(window, std::nullopt, true)) return false;
  // RDW_UPDATENOW: the owner paints at once; another thread's window paints from its loop.
  if (const auto record = own_window(window)) (void)call_window_chain(record, kWmPaint, 0, 0);
  return true;
}

PaintStruct begin_paint(WindowHandle window) {
  const auto record = own_window(window);
  if (!record) return {};
  PaintStruct paint;
  {
    std::lock_guard lock(desktop().mutex);
    WindowImage& image = sized_client_image(*record);
    paint.paint = record->update.value_or(client_size_locked(*record));
    paint.erase = record->erase;
    record->update.reset();
    record->erase = false;
    paint.dc = open_context(&image, nullptr, window);
  }
  unmark_paint(*record);
  if (paint.erase) paint.erase = deliver_sent(record, kWmEraseBkgnd, paint.dc.value, 0) == 0;
  return paint;
}

void end_paint(WindowHandle window, const PaintStruct& paint) {
  const auto record = own_window(window);
  {
    std::lock_guard lock(desktop().mutex);
    contexts().erase(paint.dc.value);
    if (record) ++record->frames;
  }
  forget_device_context_colours(paint.dc.value);
}

DeviceContext get_dc(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return {};
  std::lock_guard lock(desktop().mutex);
  return open_context(&sized_client_image(*record), nullptr, window);
}

void release_dc(WindowHandle, DeviceContext dc) {
  {
    std::lock_guard lock(desktop().mutex);
    contexts().erase(dc.value);
  }
  forget_device_context_colours(dc.value);
}

WindowImage* device_context_image(DeviceContext dc) {
  std::lock_guard lock(desktop().mutex);
  const auto found = contexts().find(dc.value);
  return found == contexts().end() ? nullptr : found->second.image;
}

bool stretch_di_bits(DeviceContext dc, WindowRect destination, std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint32_t> words) {
  WindowImage* target = device_context_image(dc);
  if (target == nullptr || std::uint64_t{width} * height != words.size() || width == 0 || height == 0) return false;
  const std::int64_t dw = destination.width();
  const std::int64_t dh = destination.height();
  if (dw <= 0 || dh <= 0) return true;
  const std::int64_t left = std::max<std::int64_t>(destination.left, 0);
  const std::int64_t right = std::min<std::int64_t>(destination.right, target->width);
  const std::int64_t top = std::max<std::int64_t>(destination.top, 0);
  const std::int64_t bottom = std::min<std::int64_t>(destination.bottom, target->height);
  for (std::int64_t y = top; y < bottom; ++y) {
    const std::int64_t sy = (y - destination.top) * height / dh;
    std::uint32_t* row = target->words.data() + y * target->width;
    const std::uint32_t* source = words.data() + sy * width;
    if (dw == width) {
      std::copy(source + (left - destination.left), source + (right - destination.left), row + left);
      continue;
    }
    for (std::int64_t x = left; x < right; ++x) row[x] = source[(x - destination.left) * width / dw];
  }
  return true;
}

bool stretch_di_bytes(DeviceContext dc, WindowRect destination, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> bgra) {
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (bgra.size() != pixels * 4) return false;
  std::vector<std::uint32_t> words(pixels);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint8_t* p = bgra.data() + i * 4;
    words[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
  return stretch_di_bits(dc, destination, width, height, words);
}

std::int32_t set_di_bits_to_device(DeviceContext dc, WindowPoint destination, std::uint32_t width,
                                   std::uint32_t height, WindowPoint source, std::uint32_t start_scan,
                                   std::uint32_t scan_lines, const void* bits, const BitmapInfoHeader* header,
                                   std::uint32_t usage) {
  const bool supported = header != nullptr && bits != nullptr && header->size == kBitmapInfoHeaderSize &&
                         header->planes == 1 && header->bit_count == 32 && header->compression == kBiRgb &&
                         usage == kDibRgbColors && header->width > 0 && header->height != 0;
  const std::uint64_t dib_width = supported ? static_cast<std::uint64_t>(header->width) : 0;
  const std::uint64_t dib_height = supported ? static_cast<std::uint64_t>(std::abs(std::int64_t{header->height})) : 0;
  if (!supported || start_scan != 0 || scan_lines != dib_height || source.x < 0 || source.y < 0 ||
      static_cast<std::uint64_t>(source.x) + width > dib_width ||
      static_cast<std::uint64_t>(source.y) + height > dib_height) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  const bool top_down = header->height < 0;
  const auto* bytes = static_cast<const std::uint8_t*>(bits);
  const auto sx = static_cast<std::uint64_t>(source.x);
  const auto sy = static_cast<std::uint64_t>(source.y);
  std::optional<PresentRecord> present;
  {
    Desktop& d = desktop();
    std::shared_lock table_lock(d.table_mutex);
    std::lock_guard lock(d.mutex);
    const auto found = contexts().find(dc.value);
    if (found == contexts().end()) {
      set_last_error(kErrorInvalidHandle);
      return 0;
    }
    WindowImage& target = *found->second.image;
    for (std::uint32_t row = 0; row < height; ++row) {
      const std::int64_t y = std::int64_t{destination.y} + row;
      if (y < 0 || y >= std::int64_t{target.height}) continue;
      // A bottom-up DIB counts its source rows from the bottom, as GDI does.
      const std::uint64_t from_top = top_down ? sy + row : dib_height - 1 - (sy + row);
      const std::uint8_t* line = bytes + from_top * dib_width * 4;
      for (std::uint32_t column = 0; column < width; ++column) {
        const std::int64_t x = std::int64_t{destination.x} + column;
        if (x < 0 || x >= std::int64_t{target.width}) continue;
        const std::uint8_t* p = line + (sx + column) * 4;
        target.words[y * target.width + x] =
            (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
    }
    const WindowHandle window = found->second.window;
    if (window.value != 0 && frames_folder_active()) {
      if (const auto record = d.windows.find(window.value); record != d.windows.end()) {
        const WindowRecord& r = *record->second;
        present = PresentRecord{r.class_name, r.rect.left + r.client.left, r.rect.top + r.client.top,
                                static_cast<std::int32_t>(target.width), static_cast<std::int32_t>(target.height),
                                255, r.visible, target};
      }
    }
  }
  if (present) record_present(*present);
  return static_cast<std::int32_t>(height);
}

std::optional<WindowImage> print_client(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  DeviceContext dc;
  WindowImage* image = nullptr;
  {
    std::lock_guard lock(desktop().mutex);
    auto own = std::make_unique<WindowImage>();
    own->width = static_cast<std::uint32_t>(std::max(record->client.width(), 0));
    own->height = static_cast<std::uint32_t>(std::max(record->client.height(), 0));
    own->words.assign(std::size_t{own->width} * own->height, 0);
    image = own.get();
    dc = open_context(image, std::move(own));
  }
  (void)send_message(window, kWmPrintClient, dc.value, 0);
  WindowImage result;
  {
    std::lock_guard lock(desktop().mutex);
    auto found = contexts().find(dc.value);
    result = std::move(*found->second.own);
    contexts().erase(found);
  }
  forget_device_context_colours(dc.value);
  return result;
}

bool update_layered_window(WindowHandle window, std::optional<WindowPoint> position, std::uint32_t width,
                           std::uint32_t height, std::span<const std::uint32_t> words, std::uint8_t alpha) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::UpdateLayeredWindow)) {
    set_last_error(*failure);
    return false;
  }
  const auto record = find_window(window);
  if (!record) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  WindowRect rect;
  std::optional<PresentRecord> present;
  {
    std::lock_guard lock(desktop().mutex);
    if ((record->ex_style & kWsExLayered) == 0 || !assign_window_image(record->presented, width, height, words)) {
      set_last_error(kErrorInvalidParameter);
      return false;
    }
    rect = record->rect;
    if (position) rect = WindowRect{position->x, position->y, position->x + rect.width(), position->y + rect.height()};
    rect.right = rect.left + static_cast<std::int32_t>(width);
    rect.bottom = rect.top + static_cast<std::int32_t>(height);
    record->alpha = alpha;
    record->layered_presented = true;
    ++record->frames;
    if (frames_folder_active()) {
      present = PresentRecord{record->class_name, rect.left, rect.top, static_cast<std::int32_t>(width),
                             static_cast<std::int32_t>(height), alpha, record->visible, record->presented};
    }
  }
  if (const auto now = get_window_rect(window); now && rect != *now) {
    (void)set_window_pos(window, ZPlace::Keep, rect.left, rect.top, rect.width(), rect.height(),
                         kSwpNoZOrder | kSwpNoActivate);
  }
  if (present) record_present(*present);
  return true;
}

bool set_layered_window_attributes(WindowHandle window, std::uint8_t alpha) {
  const auto record = find_window(window);
  if (!record) return false;
  std::lock_guard lock(desktop().mutex);
  if ((record->ex_style & kWsExLayered) == 0) return false;
  record->alpha = alpha;
  return true;
}

std::optional<WindowFrame> window_frame(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  std::lock_guard lock(desktop().mutex);
  WindowFrame frame;
  frame.image = record->layered_presented ? record->presented : record->client_image;
  // A plain window's picture stands at its client area's origin.
  frame.position = record->layered_presented
                       ? WindowPoint{record->rect.left, record->rect.top}
                       : WindowPoint{record->rect.left + record->client.left, record->rect.top + record->client.top};
  frame.alpha = record->alpha;
  frame.visible = record->visible;
  frame.frames = record->frames;
  return frame;
}

std::uint64_t window_frame_count(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return 0;
  std::lock_guard lock(desktop().mutex);
  return record->frames;
}

std::expected<void, std::string> write_window_frame_png(WindowHandle window, const std::string& path) {
  const auto frame = window_frame(window);
  if (!frame) return std::unexpected(path + ": the window is gone");
  return write_window_image_png(frame->image, path);
}

WindowImage capture_screen(WindowRect area) {
  // Copies of what is shown, bottom first, taken under the lock and composed outside it.
  std::vector<WindowImage> images;
  std::vector<ScreenLayer> layers;
  {
    Desktop& d = desktop();
    std::shared_lock table_lock(d.table_mutex);
    std::lock_guard lock(d.mutex);
    for (auto it = d.z_order.rbegin(); it != d.z_order.rend(); ++it) {
      const auto found = d.windows.find(it->value);
      if (found == d.windows.end()) continue;
      const WindowRecord& record = *found->second;
      if (!record.visible || !record.layered_presented) continue;
      images.push_back(record.presented);
      layers.push_back(ScreenLayer{nullptr, record.rect.left, record.rect.top, record.alpha});
    }
  }
  for (std::size_t i = 0; i < layers.size(); ++i) layers[i].image = &images[i];
  std::vector<WindowRect> monitors;
  for (const MonitorHandle monitor : enum_display_monitors()) {
    if (const auto info = monitor_info(monitor)) monitors.push_back(info->rect);
  }
  return compose_screen(area, layers, desktop_backgrounds_of(monitors));
}

}  // namespace tavn
