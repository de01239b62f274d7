// SPDX-License-Identifier: Apache-2.0
// sync_state.json and the sync service's answers are outside input. Any bytes read as the worker's
// state give a state that, written back, reads as itself and writes the same text again; any JSON
// read as an answer gives records that keep the readers' promises: every phrase has an id, every
// element a record (clips and devices), a list only from an array.
#include <string>

#include "ime_core/json/json.h"
#include "net/sync_items.h"
#include "net/sync_state.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void check_state(std::string_view text) {
  const SyncState state = parse_sync_state(text);
  const std::string written = sync_state_text(state);
  const SyncState again = parse_sync_state(written);
  CHECK(again == state);
  CHECK(sync_state_text(again) == written);
}

void check_answer(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return;
  const JsonValue& answer = *parsed;
  const std::vector<JsonValue>* items = answer_items(answer);
  CHECK(items == nullptr || answer.is_array() || answer.is_object());
  if (!answer.is_object()) {
    CHECK(answer_rev(answer) == 0);
    CHECK(read_sync_health_answer(answer) == SyncHealth{});
  }
  // Every array of the answer, not only its list, goes through the readers: the answer's own
  // elements and the members of an object stand for the odd shapes a service might send.
  std::vector<const std::vector<JsonValue>*> lists;
  if (items != nullptr) lists.push_back(items);
  if (answer.is_array()) lists.push_back(&answer.items);
  for (const JsonMember& member : answer.members) {
    if (member.value.is_array()) lists.push_back(&member.value.items);
  }
  for (const std::vector<JsonValue>* list : lists) {
    std::size_t objects_with_id = 0;
    for (const JsonValue& item : *list) {
      const JsonValue* id = item.find("id");
      objects_with_id += id != nullptr && id->is_string() && !id->text.empty() ? 1 : 0;
    }
    const std::vector<RemotePhrase> phrases = read_remote_phrases(*list);
    CHECK(phrases.size() == objects_with_id);
    for (const RemotePhrase& phrase : phrases) CHECK(!phrase.id.empty());
    const std::vector<RemoteClip> clips = read_remote_clips(*list);
    CHECK(clips.size() == list->size());
    const std::vector<DeviceEntry> devices = read_device_entries(*list);
    CHECK(devices.size() == list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (!(*list)[i].is_object()) {
        CHECK(clips[i] == RemoteClip{});
        CHECK(devices[i] == DeviceEntry{});
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  check_state(text);
  check_answer(text);
  return 0;
}
