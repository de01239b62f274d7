// SPDX-License-Identifier: Apache-2.0
// The settings rows on a normalised default record: any row id with any value, read and written.
// Reading changes nothing; a write answers true exactly when the record changed, so a refused value
// leaves it equal; writing back what a row reads is refused; a write that goes through the record's
// normalisation leaves a record that normalising again does not move. The settings program's text
// routines take the same bytes.
//
// Input: one byte for the value's kind, then the row id, 0x1F, and the value's bytes. An id that
// begins '#' names a row of the tables by its next byte, followed by the rest as a suffix.
#include <cstring>
#include <string>
#include <vector>

#include "settings_texts_fuzz_part.h"
#include "shell/row_values.h"
#include "support/fuzz_input.h"

namespace {

using tavn::settings_shell::RowValue;

// Up to eight bytes, lowest first.
std::uint64_t little_endian(std::string_view bytes) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    number |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return number;
}

RowValue value_of(std::uint8_t kind, std::string_view payload) {
  switch (kind % 5) {
    case 1: return RowValue::text(std::string(payload));
    case 2: return RowValue::toggle(!payload.empty() && (static_cast<unsigned char>(payload[0]) & 1) != 0);
    case 3: return RowValue::choice(static_cast<std::size_t>(little_endian(payload)));
    case 4: return RowValue::number(static_cast<std::int64_t>(little_endian(payload)));
    default: return RowValue::none();
  }
}

std::string row_id_of(std::string_view named) {
  if (named.size() < 2 || named[0] != '#') return std::string(named);
  static const std::vector<tavn::settings_shell::SettingsRowKey> rows = tavn::settings_shell::settings_row_keys();
  return rows[static_cast<unsigned char>(named[1]) % rows.size()].id + std::string(named.substr(2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view input = tavn::fuzz::as_text(data, size);
  fuzz_settings_texts(input);
  if (input.empty()) return 0;

  const std::vector<std::string_view> parts = tavn::fuzz::split_input(input.substr(1), "\x1F", 2);
  const std::string id = row_id_of(parts[0]);
  const RowValue value = value_of(data[0], parts.size() > 1 ? parts[1] : std::string_view());

  Settings record;
  normalize_settings(record);
  const Settings before = record;

  const RowValue shown = settings_shell::settings_row_value(record, id);
  CHECK(record == before);
  Settings same = record;
  CHECK(!settings_shell::apply_settings_row(same, id, shown));
  CHECK(same == before);

  const bool changed = settings_shell::apply_settings_row(record, id, value);
  CHECK(changed == !(record == before));
  if (changed && !id.starts_with("key.")) {
    Settings again = record;
    normalize_settings(again);
    CHECK(again == record);
  }
  const RowValue after = settings_shell::settings_row_value(record, id);
  CHECK(after.kind() == shown.kind());
  return 0;
}
