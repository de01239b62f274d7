// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's candidate list element while candidates are up: begun with the framework's
// UI element manager once per list, updated as the list changes, ended when it goes. Whether the
// application draws the list itself is decided when the element is begun.
#include <cstdint>
#include <string>
#include <vector>

#include "candidate_list_ui_element.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/thread_mgr.h"

namespace tavn::tip {

inline constexpr std::uint32_t kNoUiElementId = 0xFFFFFFFF;

class CandidateUiElementHost {
 public:
  // Publishes the list (none: ends the element) and begins the element when it is not begun yet;
  // an element already begun keeps what the application was shown until Update. Whether the
  // application draws the list: false without a UI element manager or when beginning failed.
  bool Begin(tsf::ITfThreadMgr* thread_mgr, tsf::ITfDocumentMgr* document_mgr,
             const std::vector<std::u16string>& candidates, std::uint32_t selection);
  // A begun element takes the changed list and the manager hears of it; nothing changed, nothing told.
  void Update(tsf::ITfThreadMgr* thread_mgr, const std::vector<std::u16string>& candidates,
              std::uint32_t selection);
  // The element ends with the manager (when a thread manager is given) and is let go, emptied for
  // an application that still holds it.
  void End(tsf::ITfThreadMgr* thread_mgr);

  bool host_renders() const { return host_renders_; }
  bool begun() const { return element_id_ != kNoUiElementId; }
  std::uint32_t element_id() const { return element_id_; }
  CCandidateListUIElement* element() const { return element_.get(); }

 private:
  com::ComPtr<CCandidateListUIElement> element_;
  std::uint32_t element_id_ = kNoUiElementId;
  bool host_renders_ = false;
};

}  // namespace tavn::tip
