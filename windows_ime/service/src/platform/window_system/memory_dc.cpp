// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/memory_dc.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/window_system/device_context_numbers.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/system_errors.h"

namespace tavn {
namespace {

// The 1×1 bitmap every memory context starts with; shared, never counted, never deleted.
constexpr BitmapHandle kStockBitmap{1};

struct Dib {
  std::int32_t width = 0;
  std::int32_t height = 0;  // as the header gave it: negative for top-down rows
  std::vector<std::uint8_t> bytes;
  std::uint64_t selected_in = 0;  // the memory context holding it, 0 for none
};

struct Gdi {
  std::mutex mutex;
  std::unordered_set<std::uint64_t> screen_contexts;
  std::unordered_map<std::uint64_t, BitmapHandle> memory_contexts;  // each with its selected bitmap
  std::unordered_map<std::uint64_t, Dib> bitmaps;
  std::uint64_t last_bitmap = kStockBitmap.value;
};

Gdi& gdi() {
  static auto* const instance = new Gdi;
  return *instance;
}

// The caller holds the lock.
bool is_context(const Gdi& g, DeviceContext dc) {
  return g.screen_contexts.contains(dc.value) || g.memory_contexts.contains(dc.value);
}

// One screen row into a DIB row: blue, green, red, 0.
void store_row(const std::uint32_t* words, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i, out += 4) {
    const std::uint32_t word = words[i];
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word >> 16);
    out[3] = 0;
  }
}

}  // namespace

std::optional<DeviceContext> get_screen_dc() {
  if (window_system::take_scripted_failure(FailingCall::ScreenDc)) return std::nullopt;
  const DeviceContext dc{window_system::new_device_context_number()};
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  g.screen_contexts.insert(dc.value);
  return dc;
}

bool release_screen_dc(DeviceContext dc) {
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  return g.screen_contexts.erase(dc.value) != 0;
}

std::optional<DeviceContext> create_compatible_dc(DeviceContext dc) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::CompatibleDc)) {
    set_last_error(*failure);
    return std::nullopt;
  }
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  if (!is_context(g, dc)) {
    set_last_error(kErrorInvalidHandle);
    return std::nullopt;
  }
  const DeviceContext memory{window_system::new_device_context_number()};
  g.memory_contexts.emplace(memory.value, kStockBitmap);
  return memory;
}

std::optional<DibSection> create_dib_section(DeviceContext dc, const BitmapInfoHeader& header, std::uint32_t usage) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::DibSection)) {
    set_last_error(*failure);
    return std::nullopt;
  }
  const bool supported = header.size == kBitmapInfoHeaderSize && header.planes == 1 && header.bit_count == 32 &&
                         header.compression == kBiRgb && usage == kDibRgbColors && header.width > 0 &&
                         header.height != 0;
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  if (!supported || !is_context(g, dc)) {
    set_last_error(kErrorInvalidParameter);
    return std::nullopt;
  }
  Dib dib{header.width, header.height, {}, 0};
  const std::uint64_t rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
  try {
    dib.bytes.assign(static_cast<std::size_t>(std::uint64_t(header.width) * rows * 4), 0);
  } catch (const std::bad_alloc&) {
    set_last_error(kErrorNotEnoughMemory);
    return std::nullopt;
  }
  const BitmapHandle bitmap{++g.last_bitmap};
  auto& stored = g.bitmaps.emplace(bitmap.value, std::move(dib)).first->second;
  return DibSection{bitmap, stored.bytes.data()};
}

std::optional<BitmapHandle> select_object(DeviceContext dc, BitmapHandle bitmap) {
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const auto context = g.memory_contexts.find(dc.value);
  if (context == g.memory_contexts.end()) return std::nullopt;
  const BitmapHandle before = context->second;
  if (bitmap == before) return before;
  if (bitmap != kStockBitmap) {
    const auto found = g.bitmaps.find(bitmap.value);
    if (found == g.bitmaps.end() || found->second.selected_in != 0) return std::nullopt;
    found->second.selected_in = dc.value;
  }
  if (const auto old = g.bitmaps.find(before.value); old != g.bitmaps.end()) old->second.selected_in = 0;
  context->second = bitmap;
  return before;
}

bool bit_blt(DeviceContext destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             DeviceContext source, std::int32_t x_source, std::int32_t y_source, std::uint32_t rop) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::BitBlt)) {
    set_last_error(*failure);
    return false;
  }
  if ((rop & ~kCaptureBlt) != kSrcCopy || width < 0 || height < 0) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  {
    Gdi& g = gdi();
    std::lock_guard lock(g.mutex);
    if (!g.screen_contexts.contains(source.value) || !g.memory_contexts.contains(destination.value)) {
      set_last_error(kErrorInvalidHandle);
      return false;
    }
  }
  // Composed outside the lock: the screen takes the desktop's.
  const WindowImage screen = capture_screen(
      WindowRect{x_source, y_source, static_cast<std::int32_t>(std::int64_t{x_source} + width),
                 static_cast<std::int32_t>(std::int64_t{y_source} + height)});
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const auto context = g.memory_contexts.find(destination.value);
  if (context == g.memory_contexts.end()) return false;
  const auto found = g.bitmaps.find(context->second.value);
  if (found == g.bitmaps.end()) return true;  // the stock bitmap: nothing to hold the pixels
  Dib& dib = found->second;
  const std::int64_t rows = dib.height < 0 ? -std::int64_t{dib.height} : dib.height;
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + screen.width, dib.width);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + screen.height, rows);
  for (std::int64_t row = top; row < bottom && left < right; ++row) {
    // A bottom-up DIB keeps the picture's top row last.
    const std::int64_t stored = dib.height < 0 ? row : rows - 1 - row;
    const std::uint32_t* words = screen.words.data() + (row - y) * screen.width + (left - x);
    store_row(words, static_cast<std::size_t>(right - left), dib.bytes.data() + (stored * dib.width + left) * 4);
  }
  return true;
}

std::optional<BitmapHandle> create_picture_bitmap(const WindowImage& picture) {
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (picture.empty() || picture.words.size() != pixels || picture.width > 0x7FFFFFFFU ||
      picture.height > 0x7FFFFFFFU) {
    return std::nullopt;
  }
  // Kept top-down, as the screen's rows run.
  Dib dib{static_cast<std::int32_t>(picture.width), -static_cast<std::int32_t>(picture.height), {}, 0};
  try {
    dib.bytes.resize(pixels * 4);
  } catch (const std::bad_alloc&) {
    set_last_error(kErrorNotEnoughMemory);
    return std::nullopt;
  }
  store_row(picture.words.data(), pixels, dib.bytes.data());
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const BitmapHandle bitmap{++g.last_bitmap};
  g.bitmaps.emplace(bitmap.value, std::move(dib));
  return bitmap;
}

std::optional<BitmapSize> bitmap_size(BitmapHandle bitmap) {
  if (bitmap == kStockBitmap) return BitmapSize{1, 1};
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const auto found = g.bitmaps.find(bitmap.value);
  if (found == g.bitmaps.end()) return std::nullopt;
  return BitmapSize{found->second.width, found->second.height};
}

int get_di_bits(DeviceContext dc, BitmapHandle bitmap, std::uint32_t start_line, std::uint32_t lines,
                std::uint8_t* bits, const BitmapInfoHeader& header, std::uint32_t usage) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::DiBits)) {
    set_last_error(*failure);
    return 0;
  }
  const bool supported = header.size == kBitmapInfoHeaderSize && header.planes == 1 && header.bit_count == 32 &&
                         header.compression == kBiRgb && usage == kDibRgbColors && bits != nullptr;
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  if (!is_context(g, dc)) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  const auto found = g.bitmaps.find(bitmap.value);
  if (found == g.bitmaps.end() || found->second.selected_in != 0) {
    set_last_error(kErrorInvalidHandle);
    return 0;
  }
  const Dib& dib = found->second;
  const std::int64_t rows = dib.height < 0 ? -std::int64_t{dib.height} : dib.height;
  const std::int64_t asked_rows = header.height < 0 ? -std::int64_t{header.height} : header.height;
  if (!supported || header.width != dib.width || asked_rows != rows || start_line >= rows) {
    set_last_error(kErrorInvalidParameter);
    return 0;
  }
  const std::int64_t copied = std::min<std::int64_t>(lines, rows - start_line);
  const std::size_t row_bytes = static_cast<std::size_t>(dib.width) * 4;
  for (std::int64_t i = 0; i < copied; ++i) {
    const std::int64_t line = start_line + i;
    // Both layouts named by their top-based picture row.
    const std::int64_t picture_row = header.height < 0 ? line : rows - 1 - line;
    const std::int64_t stored = dib.height < 0 ? picture_row : rows - 1 - picture_row;
    std::copy_n(dib.bytes.data() + stored * row_bytes, row_bytes, bits + i * row_bytes);
  }
  return static_cast<int>(copied);
}

bool delete_object(BitmapHandle bitmap) {
  if (bitmap == kStockBitmap) return true;
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const auto found = g.bitmaps.find(bitmap.value);
  if (found == g.bitmaps.end() || found->second.selected_in != 0) return false;
  g.bitmaps.erase(found);
  return true;
}

bool delete_dc(DeviceContext dc) {
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  const auto context = g.memory_contexts.find(dc.value);
  if (context == g.memory_contexts.end()) return false;
  if (const auto held = g.bitmaps.find(context->second.value); held != g.bitmaps.end()) held->second.selected_in = 0;
  g.memory_contexts.erase(context);
  return true;
}

std::size_t gdi_object_count() {
  Gdi& g = gdi();
  std::lock_guard lock(g.mutex);
  return g.screen_contexts.size() + g.memory_contexts.size() + g.bitmaps.size();
}

}  // namespace tavn
