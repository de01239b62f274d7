// SPDX-License-Identifier: Apache-2.0
// The settings program reads the service's word-pack reply, whatever bytes arrive. A text either
// is refused with a fault that says where, or reads as the one JSON object it is: its lists as
// long as written, each pack with the id written, the cloud list and the hot words present exactly
// when given and not null. White space after the value changes nothing and anything else after it
// is refused; a key the reader does not know, put in front, changes nothing.
#include <string>

#include "control/wordpack_snapshot.h"
#include "ime_core/json/json.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;
using settings_control::read_wordpack_snapshot;
using settings_control::Snapshot;

bool given(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && !value->is_null();
}

void check_as_written(std::string_view text, const Snapshot& snapshot) {
  const auto parsed = parse_json(text);
  CHECK(parsed.has_value() && parsed->is_object());
  CHECK(parsed->find("lang")->text == snapshot.lang);
  CHECK(snapshot.remote.has_value() == given(*parsed, "remote"));
  if (snapshot.remote) {
    const std::vector<JsonValue>& remote = parsed->find("remote")->items;
    CHECK(remote.size() == snapshot.remote->size());
    for (std::size_t i = 0; i < remote.size(); ++i) CHECK(remote[i].find("id")->text == (*snapshot.remote)[i].id);
  }
  const std::vector<JsonValue>& installed = parsed->find("installed")->items;
  CHECK(installed.size() == snapshot.installed.size());
  for (std::size_t i = 0; i < installed.size(); ++i) CHECK(installed[i].find("id")->text == snapshot.installed[i].id);
  CHECK(snapshot.hotwords.has_value() == given(*parsed, "hotwords"));
  CHECK(snapshot.hotwords_enabled == parsed->find("hotwords_enabled")->boolean);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = tavn::fuzz::as_text(data, size);
  const auto snapshot = read_wordpack_snapshot(text);
  CHECK(!read_wordpack_snapshot(std::string(text) + "x").has_value());
  const auto spaced = read_wordpack_snapshot(std::string(text) + " \t\r\n");
  CHECK(spaced.has_value() == snapshot.has_value());
  if (!snapshot) {
    CHECK(snapshot.error().find(" at line ") != std::string::npos);
    return 0;
  }
  CHECK(*spaced == *snapshot);
  check_as_written(text, *snapshot);
  // A read object has its required keys, so a member put before the first is followed by a comma.
  const std::size_t brace = text.find('{');
  std::string unknown_first(text);
  unknown_first.insert(brace + 1, R"("fuzz_unknown":[{"lang":null,"lang":1}],)");
  const auto widened = read_wordpack_snapshot(unknown_first);
  CHECK(widened.has_value() && *widened == *snapshot);
  return 0;
}
