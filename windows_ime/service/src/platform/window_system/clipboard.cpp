// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/clipboard.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// Names the calling thread for as long as it lives; thread ids may be handed out again after a
// thread ends, a token's expiry may not.
const std::shared_ptr<const int>& this_thread_token() {
  thread_local const auto token = std::make_shared<const int>(0);
  return token;
}

std::string ascii_lower(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool well_formed(const WindowImage& image) {
  return !image.empty() &&
         image.words.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// Never destroyed: threads may still use it while the process exits.
Clipboard& desktop_clipboard() {
  static Clipboard* const clipboard = new Clipboard();
  return *clipboard;
}

// A call that needs the clipboard open by the caller, refused as Win32 refuses it.
bool refused_not_open() {
  set_last_error(kErrorClipboardNotOpen);
  return false;
}

}  // namespace

Clipboard::Clipboard(std::uint32_t first_sequence_number) : sequence_number_(first_sequence_number) {}

Clipboard::~Clipboard() { drop_handed_out_bitmap(); }

void Clipboard::drop_handed_out_bitmap() {
  if (handed_out_bitmap_) delete_object(*handed_out_bitmap_);
  handed_out_bitmap_.reset();
}

bool Clipboard::held_by_caller() const { return holder_ && holder_->thread.lock() == this_thread_token(); }

bool Clipboard::holder_gone() const {
  return holder_->thread.expired() || (holder_->window.value != 0 && !is_window(holder_->window));
}

bool Clipboard::may_set() const { return held_by_caller() && !holder_->emptied_without_owner; }

bool Clipboard::open(WindowHandle owner) {
  if (owner.value != 0 && !is_window(owner)) return false;
  std::lock_guard lock(mutex_);
  if (holder_) {
    if (held_by_caller() && holder_->window == owner) return true;
    if (!holder_gone()) return false;
  }
  holder_ = Holder{owner, this_thread_token(), false};
  return true;
}

bool Clipboard::close() {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return false;
  holder_.reset();
  return true;
}

bool Clipboard::empty() {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return refused_not_open();
  drop_handed_out_bitmap();
  contents_ = {};
  owner_ = holder_->window;
  holder_->emptied_without_owner = owner_.value == 0;
  return true;
}

bool Clipboard::set_text(std::u16string text) {
  std::unique_lock lock(mutex_);
  if (!may_set()) return refused_not_open();
  contents_.text = std::move(text);
  announce_change(lock);
  return true;
}

bool Clipboard::set_image(WindowImage image) {
  if (!well_formed(image)) return false;
  std::unique_lock lock(mutex_);
  if (!may_set()) return refused_not_open();
  drop_handed_out_bitmap();
  contents_.image = std::move(image);
  announce_change(lock);
  return true;
}

bool Clipboard::set_paths(std::vector<std::string> paths) {
  std::unique_lock lock(mutex_);
  if (!may_set()) return refused_not_open();
  contents_.paths = std::move(paths);
  announce_change(lock);
  return true;
}

bool Clipboard::set_data(std::uint32_t format, std::vector<std::uint8_t> bytes) {
  std::unique_lock lock(mutex_);
  if (!may_set()) return refused_not_open();
  // Numbers are handed out in a row from the first one.
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= format_names_.size()) return false;
  contents_.registered[format] = std::move(bytes);
  announce_change(lock);
  return true;
}

std::uint32_t Clipboard::register_format(std::string_view name) {
  if (name.empty()) return 0;
  std::lock_guard lock(mutex_);
  std::string key = ascii_lower(name);
  if (const auto found = format_names_.find(key); found != format_names_.end()) return found->second;
  const std::uint32_t next = kFirstRegisteredFormat + static_cast<std::uint32_t>(format_names_.size());
  if (next > kLastRegisteredFormat) return 0;
  format_names_.emplace(std::move(key), next);
  return next;
}

bool Clipboard::has_format(std::uint32_t format) const {
  std::lock_guard lock(mutex_);
  switch (format) {
    case kCfUnicodeText:
      return contents_.text.has_value();
    case kCfBitmap:
      return contents_.image.has_value();
    case kCfHdrop:
      return contents_.paths.has_value();
    default:
      return contents_.registered.contains(format);
  }
}

void Clipboard::announce_change(std::unique_lock<std::mutex>& lock) {
  ++sequence_number_;  // unsigned: past 0xFFFFFFFF it wraps to 0
  const std::vector<WindowHandle> listeners = listeners_;
  // A listener's thread may touch the clipboard as soon as the message is posted.
  lock.unlock();
  std::vector<WindowHandle> gone;
  for (const WindowHandle listener : listeners) {
    if (!post_message(listener, kWmClipboardUpdate, 0, 0)) gone.push_back(listener);
  }
  if (gone.empty()) return;
  lock.lock();
  std::erase_if(listeners_, [&](WindowHandle w) { return std::ranges::find(gone, w) != gone.end(); });
}

std::optional<std::u16string> Clipboard::text() const {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return std::nullopt;
  return contents_.text;
}

std::optional<WindowImage> Clipboard::image() const {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return std::nullopt;
  return contents_.image;
}

std::optional<BitmapHandle> Clipboard::bitmap() {
  std::lock_guard lock(mutex_);
  if (!held_by_caller() || !contents_.image) return std::nullopt;
  if (!handed_out_bitmap_) handed_out_bitmap_ = create_picture_bitmap(*contents_.image);
  return handed_out_bitmap_;
}

std::optional<std::vector<std::string>> Clipboard::paths() const {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return std::nullopt;
  return contents_.paths;
}

std::optional<std::vector<std::uint8_t>> Clipboard::data(std::uint32_t format) const {
  std::lock_guard lock(mutex_);
  if (!held_by_caller()) return std::nullopt;
  const auto found = contents_.registered.find(format);
  if (found == contents_.registered.end()) return std::nullopt;
  return found->second;
}

std::optional<WindowHandle> Clipboard::owner() const {
  WindowHandle owner;
  {
    std::lock_guard lock(mutex_);
    owner = owner_;
  }
  if (owner.value == 0 || !is_window(owner)) return std::nullopt;
  return owner;
}

std::uint32_t Clipboard::sequence_number() const {
  std::lock_guard lock(mutex_);
  return sequence_number_;
}

bool Clipboard::add_listener(WindowHandle window) {
  if (!is_window(window)) return false;
  std::lock_guard lock(mutex_);
  if (std::ranges::find(listeners_, window) != listeners_.end()) return false;
  listeners_.push_back(window);
  return true;
}

bool Clipboard::remove_listener(WindowHandle window) {
  std::lock_guard lock(mutex_);
  return std::erase(listeners_, window) > 0;
}

bool open_clipboard(WindowHandle owner) { return desktop_clipboard().open(owner); }
bool close_clipboard() { return desktop_clipboard().close(); }
bool empty_clipboard() { return desktop_clipboard().empty(); }
bool set_clipboard_text(std::u16string text) { return desktop_clipboard().set_text(std::move(text)); }
bool set_clipboard_image(WindowImage image) { return desktop_clipboard().set_image(std::move(image)); }
bool set_clipboard_paths(std::vector<std::string> paths) { return desktop_clipboard().set_paths(std::move(paths)); }
bool set_clipboard_data(std::uint32_t format, std::vector<std::uint8_t> bytes) {
  return desktop_clipboard().set_data(format, std::move(bytes));
}
std::optional<std::u16string> clipboard_text() { return desktop_clipboard().text(); }
std::optional<WindowImage> clipboard_image() { return desktop_clipboard().image(); }
std::optional<BitmapHandle> clipboard_bitmap() { return desktop_clipboard().bitmap(); }
std::optional<std::vector<std::string>> clipboard_paths() { return desktop_clipboard().paths(); }
std::optional<std::vector<std::uint8_t>> clipboard_data(std::uint32_t format) { return desktop_clipboard().data(format); }
std::uint32_t register_clipboard_format(std::string_view name) { return desktop_clipboard().register_format(name); }
bool is_clipboard_format_available(std::uint32_t format) { return desktop_clipboard().has_format(format); }
std::optional<WindowHandle> clipboard_owner() { return desktop_clipboard().owner(); }
std::uint32_t clipboard_sequence_number() { return desktop_clipboard().sequence_number(); }
bool add_clipboard_format_listener(WindowHandle window) {
  if (!desktop_clipboard().add_listener(window)) return false;
  journal_call("AddClipboardFormatListener");
  return true;
}
bool remove_clipboard_format_listener(WindowHandle window) {
  if (!desktop_clipboard().remove_listener(window)) return false;
  journal_call("RemoveClipboardFormatListener");
  return true;
}

}  // namespace tavn
