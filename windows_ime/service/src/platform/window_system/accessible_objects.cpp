// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/accessible_objects.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window_system/handed_out_answers.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Never destroyed: windows may answer while the process exits.
HandedOutAnswers<HandedOutObject>& handed_out() {
  static HandedOutAnswers<HandedOutObject>* const objects = new HandedOutAnswers<HandedOutObject>();
  return *objects;
}

}  // namespace

std::intptr_t lresult_from_object(WindowHandle window, HandedOutObject object) {
  if (!object) return 0;
  return handed_out().keep(window, std::move(object));
}

HandedOutObject object_from_lresult(WindowHandle window, std::intptr_t lresult) {
  return handed_out().take(window, lresult);
}

HandedOutObject accessible_object_from_window(WindowHandle window, std::int32_t object_id,
                                              std::chrono::milliseconds timeout) {
  const auto answer = send_message_timeout(window, kWmGetObject, 0, object_id, timeout);
  if (!answer || *answer == 0) return nullptr;
  return object_from_lresult(window, *answer);
}

}  // namespace tavn
