// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/dropped_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace tavn {
namespace {

constexpr std::uint32_t kDropEffectNone = 0;
constexpr std::uint32_t kCountQuery = 0xFFFFFFFFU;

struct DropRecord {
  std::vector<std::string> paths;
  WindowPoint point;
  bool in_client = false;
};

struct DropHandles {
  std::mutex mutex;
  std::map<DropHandle, DropRecord> open;
  DropHandle next = 0x4D00;
};

DropHandles& handles() {
  static auto* const kept = new DropHandles;
  return *kept;
}

template <typename F>
auto with_record(DropHandle drop, F&& f) -> decltype(f(std::declval<const DropRecord&>())) {
  DropHandles& h = handles();
  const std::lock_guard lock(h.mutex);
  const auto found = h.open.find(drop);
  if (found == h.open.end()) return {};
  return f(found->second);
}

std::optional<DropTarget*> target_of(WindowHandle window) { return registered_drop_target(window); }

}  // namespace

HResult DropTarget::drag_enter(const DragDataObject*, std::uint32_t, WindowPoint, std::uint32_t* effect) {
  if (effect != nullptr) *effect = kDropEffectNone;
  return kSOk;
}

HResult DropTarget::drag_over(std::uint32_t, WindowPoint, std::uint32_t* effect) {
  if (effect != nullptr) *effect = kDropEffectNone;
  return kSOk;
}

HResult DropTarget::drag_leave() { return kSOk; }

HResult DropTarget::drop(const DragDataObject*, std::uint32_t, WindowPoint, std::uint32_t* effect) {
  if (effect != nullptr) *effect = kDropEffectNone;
  return kSOk;
}

HResult DragDataObject::query_get_data(std::uint32_t format) const {
  if (format == kCfHdrop && files) return kSOk;
  if (format == kCfUnicodeText && text) return kSOk;
  return kDvEFormatEtc;
}

std::expected<DropMedium, HResult> DragDataObject::get_data(std::uint32_t format) const {
  if (get_data_failure != kSOk) return std::unexpected(get_data_failure);
  if (format != kCfHdrop || !files) return std::unexpected(kDvEFormatEtc);
  return DropMedium{create_drop_handle(*files, {}, true)};
}

void release_stg_medium(DropMedium& medium) {
  if (medium.hdrop != 0) drag_finish(medium.hdrop);
  medium.hdrop = 0;
}

DropHandle create_drop_handle(std::vector<std::string> paths, WindowPoint point, bool in_client) {
  DropHandles& h = handles();
  const std::lock_guard lock(h.mutex);
  const DropHandle drop = h.next++;
  h.open.emplace(drop, DropRecord{std::move(paths), point, in_client});
  return drop;
}

std::uint32_t drag_query_file(DropHandle drop, std::uint32_t index, char* buffer, std::uint32_t size) {
  return with_record(drop, [&](const DropRecord& record) -> std::uint32_t {
    if (index == kCountQuery) return static_cast<std::uint32_t>(record.paths.size());
    if (index >= record.paths.size()) return 0;
    const std::string& path = record.paths[index];
    if (buffer == nullptr) return static_cast<std::uint32_t>(path.size());
    if (size == 0) return 0;
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<std::uint32_t>(copied);
  });
}

bool drag_query_point(DropHandle drop, WindowPoint* point) {
  return with_record(drop, [&](const DropRecord& record) {
    if (point != nullptr) *point = record.point;
    return record.in_client;
  });
}

void drag_finish(DropHandle drop) {
  DropHandles& h = handles();
  const std::lock_guard lock(h.mutex);
  h.open.erase(drop);
}

std::size_t open_drop_handles() {
  DropHandles& h = handles();
  const std::lock_guard lock(h.mutex);
  return h.open.size();
}

bool drop_files_on_window(WindowHandle window, std::vector<std::string> paths, WindowPoint client_point,
                          bool in_client) {
  if (!accepts_dropped_files(window)) return false;
  const DropHandle drop = create_drop_handle(std::move(paths), client_point, in_client);
  if (post_message(window, kWmDropFiles, drop, 0)) return true;
  drag_finish(drop);
  return false;
}

HResult DragSteps::enter(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen,
                         std::uint32_t* effect) const {
  const std::optional<DropTarget*> target = target_of(window);
  return target ? (*target)->drag_enter(data, key_state, screen, effect) : kDragDropENotRegistered;
}

HResult DragSteps::over(std::uint32_t key_state, WindowPoint screen, std::uint32_t* effect) const {
  const std::optional<DropTarget*> target = target_of(window);
  return target ? (*target)->drag_over(key_state, screen, effect) : kDragDropENotRegistered;
}

HResult DragSteps::leave() const {
  const std::optional<DropTarget*> target = target_of(window);
  return target ? (*target)->drag_leave() : kDragDropENotRegistered;
}

HResult DragSteps::drop(const DragDataObject* data, std::uint32_t key_state, WindowPoint screen,
                        std::uint32_t* effect) const {
  const std::optional<DropTarget*> target = target_of(window);
  return target ? (*target)->drop(data, key_state, screen, effect) : kDragDropENotRegistered;
}

}  // namespace tavn
