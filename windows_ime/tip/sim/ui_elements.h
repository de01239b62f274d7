// SPDX-License-Identifier: Apache-2.0
#pragma once
// The UI element manager's state of the application thread: the elements text services began
// (each held until it ends) and what the application says about drawing candidate lists itself.
// The thread manager answers ITfUIElementMgr with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/com_object.h"
#include "tip/tsf/ui_element.h"

namespace tavn::sim {

using tsf::BOOL;
using tsf::DWORD;

inline constexpr DWORD kInvalidUiElementId = 0xFFFFFFFF;

// A begun candidate list as its own ITfCandidateListUIElement tells it.
struct CandidateListView {
  DWORD id = kInvalidUiElementId;
  std::u16string description;
  std::vector<std::u16string> candidates;
  std::uint32_t selection = 0;
  bool shown = false;
  // The document manager the list belongs to, by identity only (none when it gives none).
  const void* document = nullptr;
  friend bool operator==(const CandidateListView&, const CandidateListView&) = default;
};

class UiElements {
 public:
  UiElements() = default;
  UiElements(const UiElements&) = delete;
  UiElements& operator=(const UiElements&) = delete;

  // ITfUIElementMgr. Begin keeps the element (referenced) under a new id; *show goes out FALSE for
  // a candidate list when the application draws candidate lists, else stays as it came.
  // E_INVALIDARG for a null argument and (the others) an id not begun.
  HRESULT begin(tsf::ITfUIElement* element, BOOL* show, DWORD* id);
  // Counted; the application reads the element again.
  HRESULT update(DWORD id);
  // The element is let go.
  HRESULT end(DWORD id);
  HRESULT get(DWORD id, tsf::ITfUIElement** element) const;

  // Absent: the thread manager refuses ITfUIElementMgr (E_NOINTERFACE), as an older framework.
  void set_present(bool present) { present_ = present; }
  bool present() const { return present_; }
  // The application draws candidate lists itself (default: it leaves them to the text service).
  void set_host_draws_candidates(bool draws) { host_draws_candidates_ = draws; }
  // The next begin fails with status and keeps nothing.
  void fail_next_begin(HRESULT status) { next_begin_failure_ = status; }

  // Calls that succeeded.
  int begin_count() const { return begin_count_; }
  int update_count() const { return update_count_; }
  int end_count() const { return end_count_; }
  std::size_t begun_count() const { return begun_.size(); }
  // The latest begun candidate list still begun, read now; none when there is none.
  std::optional<CandidateListView> current() const;
  // What the application read at the latest begin or update (none before the first).
  const std::optional<CandidateListView>& last_read() const { return last_read_; }

  // Lets go of every element, as the manager does when the thread's framework goes.
  void release_all() { begun_.clear(); }

 private:
  struct Begun {
    DWORD id;
    ComPtr<tsf::ITfUIElement> element;
  };
  const Begun* find(DWORD id) const;

  std::vector<Begun> begun_;
  DWORD next_id_ = 1;
  bool present_ = true;
  bool host_draws_candidates_ = false;
  std::optional<HRESULT> next_begin_failure_;
  int begin_count_ = 0;
  int update_count_ = 0;
  int end_count_ = 0;
  std::optional<CandidateListView> last_read_;
};

// The element as a candidate list reads it through its own interface; none when it is none.
std::optional<CandidateListView> read_candidate_list(tsf::ITfUIElement* element, DWORD id);

}  // namespace tavn::sim
