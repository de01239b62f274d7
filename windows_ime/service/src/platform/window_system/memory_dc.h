// SPDX-License-Identifier: Apache-2.0
#pragma once
// Copying the screen as GDI does it: GetDC(NULL) and ReleaseDC for the screen's context,
// CreateCompatibleDC, CreateDIBSection (32-bit BI_RGB), SelectObject, BitBlt from the screen,
// GetObject of a bitmap's size, GetDIBits, DeleteObject and DeleteDC, and the device-dependent
// bitmaps the clipboard hands out for CF_BITMAP. The screen's pixels are what capture_screen composes; a 32-bit DIB
// holds blue, green, red and a fourth byte that BitBlt leaves 0, as GDI does.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/window_system/window_image.h"
#include "platform/window_system/window_painting.h"

namespace tavn {

struct BitmapHandle {
  std::uint64_t value = 0;  // 0 never names a bitmap
  friend auto operator<=>(const BitmapHandle&, const BitmapHandle&) = default;
};

// BitBlt raster operations: SRCCOPY, and CAPTUREBLT, which adds layered windows (the screen here
// always shows them).
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020U;
inline constexpr std::uint32_t kCaptureBlt = 0x40000000U;

// None when scripted to fail (FailingCall::ScreenDc).
std::optional<DeviceContext> get_screen_dc();
// False for a context that is no screen context handed out.
bool release_screen_dc(DeviceContext dc);

// A memory context with the 1×1 stock bitmap selected; none for an unknown context and when
// scripted to fail (FailingCall::CompatibleDc).
std::optional<DeviceContext> create_compatible_dc(DeviceContext dc);

struct DibSection {
  BitmapHandle bitmap;
  std::uint8_t* bits = nullptr;  // width × |height| × 4 bytes, zeroed; valid until the bitmap is deleted
};
// Only 32-bit BI_RGB with one plane, a header of 40 bytes, DIB_RGB_COLORS and positive sides;
// none otherwise and when scripted to fail (FailingCall::DibSection).
std::optional<DibSection> create_dib_section(DeviceContext dc, const BitmapInfoHeader& header, std::uint32_t usage);

// SelectObject of a bitmap into a memory context: answers the one selected before. None for an
// unknown context or bitmap, or a bitmap selected into another context.
std::optional<BitmapHandle> select_object(DeviceContext dc, BitmapHandle bitmap);

// Copies width × height screen pixels from (x_source, y_source) of a screen context to
// (x, y) of a memory context's DIB, clipped to the DIB. False for other contexts, a raster
// operation other than SRCCOPY (CAPTUREBLT allowed), and when scripted to fail (FailingCall::BitBlt).
bool bit_blt(DeviceContext destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             DeviceContext source, std::int32_t x_source, std::int32_t y_source, std::uint32_t rop);

// A device-dependent bitmap of a picture, as the clipboard makes one for CF_BITMAP: its pixels kept
// as the screen keeps them (blue, green, red, 0; the picture's alpha is not kept). None for an empty
// picture, one whose words are not width × height, or when memory is short.
std::optional<BitmapHandle> create_picture_bitmap(const WindowImage& picture);

// GetObject of a bitmap into a BITMAP: its width and height (a bottom-up DIB section's height is
// positive, a top-down one's negative, as its header gave it). None for an unknown bitmap.
struct BitmapSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
std::optional<BitmapSize> bitmap_size(BitmapHandle bitmap);

// GetDIBits into a 32-bit BI_RGB buffer laid out as header says (a negative height: rows from the
// top; start_line counts scan lines of that layout). Copies at most `lines` scan lines, blue, green,
// red and the fourth byte as the bitmap holds them, and answers how many it copied. 0, nothing
// copied, for an unknown context or bitmap, a bitmap selected into a context, a header that is not
// 40 bytes, one plane, 32 bits and BI_RGB or whose sides differ from the bitmap's, null bits, a
// usage other than DIB_RGB_COLORS, a start past the last line, and when scripted to fail
// (FailingCall::DiBits).
int get_di_bits(DeviceContext dc, BitmapHandle bitmap, std::uint32_t start_line, std::uint32_t lines,
                std::uint8_t* bits, const BitmapInfoHeader& header, std::uint32_t usage);

// False while the bitmap is selected into a context, or for one that is unknown.
bool delete_object(BitmapHandle bitmap);
// Deselects what it holds (the bitmap itself stays until deleted). False for an unknown context.
bool delete_dc(DeviceContext dc);

// GetGuiResources(GR_GDIOBJECTS) of this file's objects: screen contexts handed out, memory
// contexts and bitmaps that live, so a test sees what a path leaked.
std::size_t gdi_object_count();

}  // namespace tavn
