// SPDX-License-Identifier: Apache-2.0
#include "sim/key_offers.h"

#include "platform/window_system/window_types.h"

namespace tavn::sim {

// Carries one key message to a key event sink and records what came of it. offer_key copies the
// message into a KeyOffer, makes the test call and, once that claims the key, the real one;
// eaten_by_sink then reads the finished record to tell whether the message stops there. The
// preserved, accelerator and reached_window fields are not written here and keep their defaults
// until a caller sets them.
bool is_key_message(std::uint32_t message) {
  return message == kWmKeyDown || message == kWmKeyUp || message == kWmSysKeyDown || message == kWmSysKeyUp;
}

KeyOffer offer_key(tsf::ITfKeyEventSink* sink, tsf::ITfContext* context, const WindowMessage& message) {
  KeyOffer offer;
  offer.message = message.message;
  offer.wparam = message.wparam;
  offer.lparam = message.lparam;
  if (sink == nullptr) return offer;
  offer.offered = true;
  // Whatever is not one of the two down messages goes out as a key up, so the message must be one
  // that is_key_message accepts.
  const bool down = message.message == kWmKeyDown || message.message == kWmSysKeyDown;
  BOOL test_eaten = com::FALSE;
  offer.test_result = down ? sink->OnTestKeyDown(context, message.wparam, message.lparam, &test_eaten)
                           : sink->OnTestKeyUp(context, message.wparam, message.lparam, &test_eaten);
  offer.test_eaten = test_eaten;
  // A sink that does not claim the key in the test call (or fails it) never hears it for real.
  if (com::failed(offer.test_result) || test_eaten == com::FALSE) return offer;
  offer.real_called = true;
  BOOL eaten = com::FALSE;
  offer.real_result = down ? sink->OnKeyDown(context, message.wparam, message.lparam, &eaten)
                           : sink->OnKeyUp(context, message.wparam, message.lparam, &eaten);
  offer.eaten = eaten;
  return offer;
}

bool eaten_by_sink(const KeyOffer& offer) {
  // A preserved press that failed or was not eaten does not decide the answer: the real call is
  // still looked at. A claim in the test call alone never counts.
  if (offer.preserved && com::succeeded(offer.preserved_result) && offer.preserved_eaten != com::FALSE) return true;
  return offer.real_called && com::succeeded(offer.real_result) && offer.eaten != com::FALSE;
}

}  // namespace tavn::sim
