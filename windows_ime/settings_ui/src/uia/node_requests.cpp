#include "uia/node_requests.h"

#include <utility>

#include "uia/window_sends.h"
#include "window/window_messages.h"

namespace tavn::settings_uia {

std::uint64_t PendingNodeRequests::insert(NodeRequest request) {
  const std::uint64_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  requests_.insert_or_assign(id, std::move(request));
  return id;
}

std::optional<NodeRequest> PendingNodeRequests::take(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto found = requests_.find(id);
  if (found == requests_.end()) return std::nullopt;
  NodeRequest request = std::move(found->second);
  requests_.erase(found);
  return request;
}

void PendingNodeRequests::remove(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  requests_.erase(id);
}

std::size_t PendingNodeRequests::size() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

PendingNodeRequests& accessibility_requests() {
  // Never destroyed: screen readers may still call while the process exits.
  static auto* const table = new PendingNodeRequests;
  return *table;
}

AutomationResult<std::intptr_t> send_node_request(WindowHandle window, NodeRequest request) {
  PendingNodeRequests& table = accessibility_requests();
  const std::uint64_t id = table.insert(std::move(request));
  const auto reply = send_to_window(window, settings_window::kAccessibilityRequestMessage, id, 0);
  table.remove(id);
  return reply;
}

}  // namespace tavn::settings_uia
