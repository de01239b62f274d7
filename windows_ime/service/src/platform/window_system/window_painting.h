// SPDX-License-Identifier: Apache-2.0
#pragma once
// Painting, headless: a device context is a picture the caller draws into (BeginPaint, GetDC,
// WM_PRINTCLIENT and WM_DRAWITEM hand one over; StretchDIBits copies into it). A plain window
// keeps the client image its painting left; a layered window keeps what UpdateLayeredWindow
// presented last, with its constant alpha and position. Every present counts a frame.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <expected>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_image.h"
#include "platform/window_system/window_types.h"

namespace tavn {

struct DeviceContext {
  std::uint64_t value = 0;  // 0: none
  friend bool operator==(const DeviceContext&, const DeviceContext&) = default;
};

struct PaintStruct {
  DeviceContext dc;
  WindowRect paint;  // the update region's bounds, client coordinates
  bool erase = false;
};

// InvalidateRect; a null rect is the whole client area. The window gets WM_PAINT.
bool invalidate_rect(WindowHandle window, std::optional<WindowRect> rect, bool erase);
bool validate_rect(WindowHandle window);
// RedrawWindow with RDW_INVALIDATE | RDW_UPDATENOW: invalidates and paints at once.
bool redraw_window(WindowHandle window);
// BeginPaint validates the update region; EndPaint keeps what was drawn and counts the frame.
PaintStruct begin_paint(WindowHandle window);
void end_paint(WindowHandle window, const PaintStruct& paint);
// GetDC / ReleaseDC: the window's client picture.
DeviceContext get_dc(WindowHandle window);
void release_dc(WindowHandle window, DeviceContext dc);
// The picture behind a device context while it is handed out; null for an unknown one.
WindowImage* device_context_image(DeviceContext dc);
// RGB(): a COLORREF, red in the low byte, as GDI takes colours.
inline constexpr std::uint32_t rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
}
// FillRect with a solid brush of the colour (CreateSolidBrush): the rectangle, right and bottom
// edges excluded, clipped to the picture, opaque. False for an unknown context.
bool fill_rect(DeviceContext dc, WindowRect rect, std::uint32_t colour);
// FrameRect with such a brush: the rectangle's one-pixel border, just inside it.
bool frame_rect(DeviceContext dc, WindowRect rect, std::uint32_t colour);
// StretchDIBits: pixels scaled (nearest) into the destination rectangle, clipped to the picture.
bool stretch_di_bits(DeviceContext dc, WindowRect destination, std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint32_t> words);
// StretchDIBits of a 32-bit top-down DIB as Windows lays its pixels out in memory: blue, green,
// red, alpha bytes. False, nothing copied, when bytes does not hold width × height pixels.
bool stretch_di_bytes(DeviceContext dc, WindowRect destination, std::uint32_t width, std::uint32_t height,
                      std::span<const std::uint8_t> bgra);
// BITMAPINFOHEADER; a negative height makes rows run top to bottom.
struct BitmapInfoHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
  std::uint32_t size_image = 0;
  std::int32_t x_pels_per_meter = 0;
  std::int32_t y_pels_per_meter = 0;
  std::uint32_t clr_used = 0;
  std::uint32_t clr_important = 0;
};
inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kDibRgbColors = 0;

// The header of a 32-bit BI_RGB picture with one plane; a negative height: rows from the top.
inline BitmapInfoHeader rgb32_header(std::int32_t width, std::int32_t height) {
  BitmapInfoHeader header;
  header.size = kBitmapInfoHeaderSize;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bit_count = 32;
  header.compression = kBiRgb;
  return header;
}

// SetDIBitsToDevice of a 32-bit BI_RGB DIB whose bits hold every scan line (start_scan 0,
// scan_lines its height): the source rectangle of width × height at source (from the top of a
// top-down DIB, from the bottom of a bottom-up one) copied unscaled to destination, clipped to
// the picture. The bytes are blue, green, red, alpha and are kept as they are. Answers the lines
// copied; 0, nothing copied, with the last error for another DIB or an unknown context. Onto a
// window's context it is that window's presented frame: window_frame reads it, and the frames
// folder records the client picture.
std::int32_t set_di_bits_to_device(DeviceContext dc, WindowPoint destination, std::uint32_t width,
                                   std::uint32_t height, WindowPoint source, std::uint32_t start_scan,
                                   std::uint32_t scan_lines, const void* bits, const BitmapInfoHeader* header,
                                   std::uint32_t usage);
// Sends WM_PRINTCLIENT with a context over a picture of the client size and answers that picture.
std::optional<WindowImage> print_client(WindowHandle window);

// UpdateLayeredWindow with ULW_ALPHA: the picture (premultiplied, per-pixel alpha) and a constant
// alpha; the window moves to position and takes the picture's size. Only for WS_EX_LAYERED windows.
bool update_layered_window(WindowHandle window, std::optional<WindowPoint> position, std::uint32_t width,
                           std::uint32_t height, std::span<const std::uint32_t> words, std::uint8_t alpha);
// SetLayeredWindowAttributes with LWA_ALPHA.
bool set_layered_window_attributes(WindowHandle window, std::uint8_t alpha);

struct WindowFrame {
  WindowImage image;
  WindowPoint position;
  std::uint8_t alpha = 255;
  bool visible = false;
  std::uint64_t frames = 0;
};
// The last presented picture of a layered window, or the client image of a plain one.
std::optional<WindowFrame> window_frame(WindowHandle window);
std::uint64_t window_frame_count(WindowHandle window);

// The developer aid: the presented picture as a PNG of straight alpha; equal frames give equal bytes.
std::expected<void, std::string> write_window_frame_png(WindowHandle window, const std::string& path);

// What the screen shows in the area: the visible layered windows over the desktop background.
WindowImage capture_screen(WindowRect area);

}  // namespace tavn
