// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an object model's objects share with the model and with each other: the document, the
// test's knobs, and the objects that must stay the same COM object while held. The objects hold
// it too, so one kept beyond the model still answers.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sim/object_model.h"

namespace tavn::sim {

struct ObjectModelState {
  std::u16string text;
  std::int32_t selection_start = 0;
  std::int32_t selection_end = 0;
  std::uint64_t reported_window = 0;
  std::int32_t story_type = 1;

  std::map<std::u16string, MemberFault, std::less<>> faults;
  std::map<std::u16string, std::function<void()>, std::less<>> hooks;
  bool duplicate_gives_same_range = false;
  bool set_range_lands_late = false;
  std::optional<std::u16string> text_answer;
  bool ranges_in_other_document = false;

  // The locales names were resolved in.
  std::set<com::LCID> name_locales;

  int live_objects = 0;
  // Held by nobody here: each clears its slot when it goes, and the next ask makes a new one.
  com::IDispatch* application = nullptr;
  com::IDispatch* document = nullptr;
  com::IDispatch* other_document = nullptr;

  std::int32_t length() const { return static_cast<std::int32_t>(text.size()); }
};

}  // namespace tavn::sim
