// SPDX-License-Identifier: Apache-2.0
#include "uia/node_requests.h"

#include <utility>

#include "uia/window_sends.h"
#include "window/window_messages.h"

namespace tavn::settings_uia {

// Hands requests to the window by number: a request is stored in a shared table under a lock, its
// id travels in a window message, and the sender removes the entry once the send returns. A node
// lookup also carries a reply channel that holds one answer. The channel refuses a second answer
// or one that comes after closing, and closing hands out what has arrived.
bool NodeReplyChannel::send(FoundNode found) {
  std::lock_guard lock(mutex_);
  if (closed_ || answer_) return false;
  answer_ = std::move(found);
  return true;
}

std::optional<FoundNode> NodeReplyChannel::close() {
  std::lock_guard lock(mutex_);
  // Closing and taking the answer under one lock leaves no gap in which a late answer could be
  // accepted and then lost.
  closed_ = true;
  return std::exchange(answer_, std::nullopt);
}

std::uint64_t PendingNodeRequests::insert(AccessibilityRequest request) {
  // Relaxed order is enough because the id only has to be unique; the mutex orders access to the
  // table.
  const std::uint64_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  requests_.insert_or_assign(id, std::move(request));
  return id;
}

std::optional<AccessibilityRequest> PendingNodeRequests::take_entry(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto found = requests_.find(id);
  if (found == requests_.end()) return std::nullopt;
  AccessibilityRequest request = std::move(found->second);
  requests_.erase(found);
  return request;
}

std::optional<NodeRequest> PendingNodeRequests::take(std::uint64_t id) {
  std::optional<AccessibilityRequest> entry = take_entry(id);
  if (!entry) return std::nullopt;
  // The entry is already out of the table, so an id that belongs to a NodeLookup is used up here
  // and gives none.
  if (NodeRequest* request = std::get_if<NodeRequest>(&*entry)) return std::move(*request);
  return std::nullopt;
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
  // Clears the entry if the window never took it, as after a failed send; otherwise there is
  // nothing left to erase.
  table.remove(id);
  return reply;
}

}  // namespace tavn::settings_uia

namespace tavn::settings_uia {

AutomationResult<FoundNode> request_node(WindowHandle window, std::string node_id) {
  PendingNodeRequests& table = accessibility_requests();
  // Shared with the table entry, so a window thread still holding the lookup after this call
  // returns finds a closed channel, not a destroyed one.
  auto channel = std::make_shared<NodeReplyChannel>();
  const std::uint64_t id = table.insert(NodeLookup{std::move(node_id), channel});
  const auto reply = send_to_window(window, settings_window::kAccessibilityRequestMessage, id, 0);
  table.remove(id);
  std::optional<FoundNode> found = channel->close();
  if (!reply) return std::unexpected(reply.error());
  // The message was answered but no node was put in the channel.
  if (!found) return std::unexpected(AutomationError::ElementNotAvailable);
  return std::move(*found);
}

}  // namespace tavn::settings_uia
