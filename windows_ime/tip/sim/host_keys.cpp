// SPDX-License-Identifier: Apache-2.0
// The user at the keyboard: keys injected into the window system and taken by the host's key
// pump, which offers each key message to the text service's key event sink first, then to the
// application's accelerator table.
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "sim/host.h"
#include "sim/preserved_keys.h"
#include "sim/us_keyboard.h"

namespace tavn::sim {
namespace {

// The key as SendInput gets it: a scan code of 0 asks for the US layout's, extended bit included.
KeyStroke with_scan_code(KeyStroke key) {
  if (key.scan != 0) return key;
  if (const std::optional<ScanCode> code = us_scan_code(key.vk)) {
    key.scan = code->scan;
    key.extended = key.extended || code->extended;
  }
  return key;
}

void append(std::vector<KeyOffer>& to, std::vector<KeyOffer> more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::vector<KeyOffer> SimHost::press(KeyStroke key) { return inject_key(key, true); }

std::vector<KeyOffer> SimHost::release(KeyStroke key) { return inject_key(key, false); }

std::vector<KeyOffer> SimHost::stroke(KeyStroke key) {
  std::vector<KeyOffer> offers = press(key);
  append(offers, release(key));
  return offers;
}

std::expected<std::vector<KeyOffer>, UntypableCharacter> SimHost::type_keys(std::string_view letters) {
  std::vector<TypingKey> keys;
  for (std::size_t index = 0; index < letters.size(); ++index) {
    const std::optional<TypingKey> key = us_typing_key(letters[index]);
    if (!key) return std::unexpected(UntypableCharacter{index, letters[index]});
    keys.push_back(*key);
  }
  std::vector<KeyOffer> offers;
  for (const TypingKey& key : keys) {
    if (key.shift) append(offers, press(KeyStroke{kVkShift}));
    append(offers, stroke(KeyStroke{key.virtual_key}));
    if (key.shift) append(offers, release(KeyStroke{kVkShift}));
  }
  return offers;
}

std::vector<KeyOffer> SimHost::inject_key(KeyStroke key, bool down) {
  const KeyStroke sent = with_scan_code(key);
  key_stroke(sent.vk, sent.scan, sent.extended, down);
  const std::size_t first = key_offers_.size();
  (void)sim::pump(*sessions_, [this](const WindowMessage& message) { return offer_to_key_sink(message); });
  return {key_offers_.begin() + static_cast<std::ptrdiff_t>(first), key_offers_.end()};
}

KeyOffer SimHost::offer_preserved_key(tsf::ITfContext* context, const WindowMessage& message) {
  KeyOffer offer;
  offer.message = message.message;
  offer.wparam = message.wparam;
  offer.lparam = message.lparam;
  if (message.message != kWmKeyDown && message.message != kWmSysKeyDown) return offer;
  const auto held = thread_manager_->preserved_keys().find(static_cast<std::uint32_t>(message.wparam),
                                                           held_preserved_modifiers());
  if (!held) return offer;
  const ComPtr<tsf::ITfKeyEventSink> holder(thread_manager_->key_sinks().sink(held->client_id));
  if (!holder) return offer;
  offer.preserved = true;
  offer.preserved_result = holder->OnPreservedKey(context, held->guid, &offer.preserved_eaten);
  return offer;
}

bool SimHost::offer_to_key_sink(const WindowMessage& message) {
  const ComPtr<tsf::ITfKeyEventSink> sink = thread_manager_->key_sinks().key_receiver();
  ComPtr<tsf::ITfContext> context;
  if (tsf::ITfDocumentMgr* focused = thread_manager_->focus()) (void)focused->GetTop(context.put());
  KeyOffer offer = offer_preserved_key(context.get(), message);
  if (!eaten_by_sink(offer)) {
    const KeyOffer flow = offer_key(sink.get(), context.get(), message);
    offer.offered = flow.offered;
    offer.test_result = flow.test_result;
    offer.test_eaten = flow.test_eaten;
    offer.real_called = flow.real_called;
    offer.real_result = flow.real_result;
    offer.eaten = flow.eaten;
  }
  const bool declined = !eaten_by_sink(offer);
  // What the sink let through meets the accelerators before TranslateMessage, as in the
  // application's own loop.
  const std::optional<std::uint16_t> command = declined ? accelerator_for(message) : std::nullopt;
  offer.accelerator = command.has_value();
  // The sink may have closed the window meanwhile: then nothing reaches it.
  offer.reached_window = declined && !command && is_window(message.window);
  key_offers_.push_back(offer);
  if (command) send_accelerator_command(message.window, *command);
  return declined && !command;
}

}  // namespace tavn::sim
