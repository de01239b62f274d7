// SPDX-License-Identifier: Apache-2.0
#pragma once
// Requests about one node that the providers hand to the window thread: the message carries only
// an id, the request itself waits in one process-wide table until the window takes it.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <string>
#include <variant>

#include "platform/window_system/accessibility.h"
#include "uia/accessible_node.h"

namespace tavn::settings_uia {

// Select and Toggle name the one pattern of an item that offers invoke, selection and toggle at
// once (a file picker entry); other items take Activate for all three.
enum class NodeRequestMode : std::uint8_t { Query = 0, Activate = 1, Focus = 2, Select = 3, Toggle = 4 };

struct NodeRequest {
  std::string node_id;  // empty: the window itself
  NodeRequestMode mode = NodeRequestMode::Query;
  friend bool operator==(const NodeRequest&, const NodeRequest&) = default;
};

// A node looked up by the window, and whether it is also a keyboard-focus target of the page.
struct FoundNode {
  AccessibleNode node;
  bool focus_target = false;
  friend bool operator==(const FoundNode&, const FoundNode&) = default;
};

// One answer from the window thread to a waiting provider. The provider closes it once its send
// has returned, so that a window answering after the time-out delivers nothing.
class NodeReplyChannel {
 public:
  // False once closed or already answered.
  bool send(FoundNode found);
  // The answer, if one came; closes the channel.
  std::optional<FoundNode> close();

 private:
  std::mutex mutex_;
  std::optional<FoundNode> answer_;
  bool closed_ = false;
};

// A request for one node's current record, answered over its channel.
struct NodeLookup {
  std::string node_id;
  std::shared_ptr<NodeReplyChannel> reply;
};

using AccessibilityRequest = std::variant<NodeRequest, NodeLookup>;

// Ids are unique for the life of the process, so a late reply never acts on another request.
class PendingNodeRequests {
 public:
  // Under the next id, replacing anything there.
  std::uint64_t insert(AccessibilityRequest request);
  // The window thread's side: takes the request out; none when the sender already gave up.
  std::optional<AccessibilityRequest> take_entry(std::uint64_t id);
  // As take_entry, for an action request only: a node lookup under the id is dropped unanswered.
  std::optional<NodeRequest> take(std::uint64_t id);
  // The sender's side after its send: no effect when the window took it.
  void remove(std::uint64_t id);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, AccessibilityRequest> requests_;
  std::atomic<std::uint64_t> next_id_{1};
};

// The process's one table.
PendingNodeRequests& accessibility_requests();

// Sends the request to the window as WM_APP+40 (see send_to_window for the failures); the reply
// on success. The entry is gone from the table afterwards, taken or not.
AutomationResult<std::intptr_t> send_node_request(WindowHandle window, NodeRequest request);

// Asks the window for the node with that id as it is now. ElementNotAvailable when the window
// does not answer (see send_to_window) or has no such node.
AutomationResult<FoundNode> request_node(WindowHandle window, std::string node_id);

}  // namespace tavn::settings_uia
