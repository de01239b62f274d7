// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop's clipboard: OpenClipboard, CloseClipboard, EmptyClipboard, SetClipboardData and
// GetClipboardData for the three formats the system moves (CF_UNICODETEXT, CF_BITMAP, CF_HDROP),
// formats registered by name (RegisterClipboardFormatW) that carry bytes, IsClipboardFormatAvailable,
// GetClipboardOwner, GetClipboardSequenceNumber and the format listeners of
// AddClipboardFormatListener. There is one clipboard per process; every call is thread-safe.
//
// Who holds it open: the window given to open_clipboard together with the calling thread, or the
// calling thread alone when the handle is null. Only that thread may empty, set, read and close
// it meanwhile; the same holder opening again succeeds, anyone else is refused.
//
// A holder that goes: as Win32 does, the clipboard stays open when the holding window is
// destroyed, and its thread may go on using and then close it. But a gone holder blocks nobody:
// the next open by anyone else succeeds and ends the old session (its thread's calls are then
// refused). A holder is gone once its window is destroyed or its thread has ended.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_system/memory_dc.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_image.h"

namespace tavn {

// Clipboard format numbers, as Win32 gives them.
inline constexpr std::uint32_t kCfBitmap = 2;
inline constexpr std::uint32_t kCfUnicodeText = 13;
inline constexpr std::uint32_t kCfHdrop = 15;
// Registered formats are numbered from here up to 0xFFFF, as Win32 numbers them.
inline constexpr std::uint32_t kFirstRegisteredFormat = 0xC000;
inline constexpr std::uint32_t kLastRegisteredFormat = 0xFFFF;

// One clipboard's state; its calls are those of the functions below, which use the process's one.
// Tests make their own, to start from a chosen sequence number.
class Clipboard {
 public:
  explicit Clipboard(std::uint32_t first_sequence_number = 1);
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  bool open(WindowHandle owner);
  bool close();
  bool empty();
  bool set_text(std::u16string text);
  bool set_image(WindowImage image);
  bool set_paths(std::vector<std::string> paths);
  bool set_data(std::uint32_t format, std::vector<std::uint8_t> bytes);
  std::optional<std::u16string> text() const;
  std::optional<WindowImage> image() const;
  std::optional<BitmapHandle> bitmap();
  std::optional<std::vector<std::string>> paths() const;
  std::optional<std::vector<std::uint8_t>> data(std::uint32_t format) const;
  std::uint32_t register_format(std::string_view name);
  bool has_format(std::uint32_t format) const;
  std::optional<WindowHandle> owner() const;
  std::uint32_t sequence_number() const;
  bool add_listener(WindowHandle window);
  bool remove_listener(WindowHandle window);

 private:
  struct Holder {
    WindowHandle window;                // null: the thread alone
    std::weak_ptr<const int> thread;    // the opening thread's token, expired once it ends
    bool emptied_without_owner = false;
  };
  struct Contents {
    std::optional<std::u16string> text;
    std::optional<WindowImage> image;
    std::optional<std::vector<std::string>> paths;
    std::map<std::uint32_t, std::vector<std::uint8_t>> registered;  // by format number
  };

  // The caller holds mutex_.
  bool held_by_caller() const;
  bool holder_gone() const;
  bool may_set() const;
  // Deletes the bitmap handed out for the picture, which is about to change.
  void drop_handed_out_bitmap();
  // Counts the change and tells the listeners; called with the lock released.
  void announce_change(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::optional<Holder> holder_;
  Contents contents_;
  std::optional<BitmapHandle> handed_out_bitmap_;  // CF_BITMAP's handle of contents_.image, made once asked for
  WindowHandle owner_;
  std::uint32_t sequence_number_;
  std::vector<WindowHandle> listeners_;
  std::map<std::string, std::uint32_t> format_names_;  // ASCII lower-cased name → number
};

// OpenClipboard: false while someone else holds it open and for a window that is gone.
bool open_clipboard(WindowHandle owner);
// CloseClipboard: false unless the calling thread holds it open.
bool close_clipboard();
// EmptyClipboard: only while the calling thread holds it open; clears every format and makes the
// opening window the owner (no owner when it was opened with a null handle, and then nothing can
// be set until it is opened again, as Win32 refuses data that nobody owns). It counts no change
// and tells no listener: the data set after it is the change they hear of.
bool empty_clipboard();
// SetClipboardData: only while the calling thread holds it open. Each call replaces that format,
// counts one change in the sequence number and posts one WM_CLIPBOARDUPDATE to every listener.
// An empty image, or one whose words are not width × height, is refused.
bool set_clipboard_text(std::u16string text);
bool set_clipboard_image(WindowImage image);
bool set_clipboard_paths(std::vector<std::string> paths);
// SetClipboardData of a registered format: the bytes stand for the handle's memory. Refused for a
// number that no name was registered for.
bool set_clipboard_data(std::uint32_t format, std::vector<std::uint8_t> bytes);
// GetClipboardData: only while the calling thread holds it open; none when the format is absent.
std::optional<std::u16string> clipboard_text();
std::optional<WindowImage> clipboard_image();
// GetClipboardData(CF_BITMAP) as a handle: a device-dependent bitmap of the picture (see
// create_picture_bitmap), the same handle for every call until the picture changes. The clipboard
// owns it: it lives until the clipboard is emptied or given another picture, and the caller must
// not delete it. Only while the calling thread holds the clipboard open; none without a picture.
std::optional<BitmapHandle> clipboard_bitmap();
std::optional<std::vector<std::string>> clipboard_paths();
std::optional<std::vector<std::uint8_t>> clipboard_data(std::uint32_t format);
// RegisterClipboardFormatW: the number of a format name, the same for every caller and for names
// that differ only in ASCII case; 0 for an empty name or once every number is taken.
std::uint32_t register_clipboard_format(std::string_view name);
// IsClipboardFormatAvailable: whether the clipboard holds data of that format now. As on Windows
// it needs no open clipboard.
bool is_clipboard_format_available(std::uint32_t format);
// Made after a successful open_clipboard; closes it when it goes, however its user's work ends.
class ClipboardSession {
 public:
  ClipboardSession() = default;
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession() { (void)close_clipboard(); }
};

// GetClipboardOwner: the window that last emptied it; none when that was no window or it is gone.
std::optional<WindowHandle> clipboard_owner();
// GetClipboardSequenceNumber: one more for every change, wrapping past 0xFFFFFFFF to 0.
std::uint32_t clipboard_sequence_number();
// AddClipboardFormatListener: false for a gone window and for one listening already.
bool add_clipboard_format_listener(WindowHandle window);
// RemoveClipboardFormatListener: false for a window that does not listen. A listener that is gone
// is dropped when the next change is posted to it.
bool remove_clipboard_format_listener(WindowHandle window);

}  // namespace tavn
