#pragma once
// Requests about one node that the providers hand to the window thread: the message carries only
// an id, the request itself waits in one process-wide table until the window takes it.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/window_system/accessibility.h"

namespace tavn::settings_uia {

enum class NodeRequestMode : std::uint8_t { Query = 0, Activate = 1, Focus = 2 };

struct NodeRequest {
  std::string node_id;  // empty: the window itself
  NodeRequestMode mode = NodeRequestMode::Query;
  friend bool operator==(const NodeRequest&, const NodeRequest&) = default;
};

// Ids are unique for the life of the process, so a late reply never acts on another request.
class PendingNodeRequests {
 public:
  // Under the next id, replacing anything there.
  std::uint64_t insert(NodeRequest request);
  // The window thread's side: takes the request out; none when the sender already gave up.
  std::optional<NodeRequest> take(std::uint64_t id);
  // The sender's side after its send: no effect when the window took it.
  void remove(std::uint64_t id);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, NodeRequest> requests_;
  std::atomic<std::uint64_t> next_id_{1};
};

// The process's one table.
PendingNodeRequests& accessibility_requests();

// Sends the request to the window as WM_APP+40 (see send_to_window for the failures); the reply
// on success. The entry is gone from the table afterwards, taken or not.
AutomationResult<std::intptr_t> send_node_request(WindowHandle window, NodeRequest request);

}  // namespace tavn::settings_uia
