// SPDX-License-Identifier: Apache-2.0
#pragma once
// Builds the request objects the module sends to the service, member by member, in the order they
// are added and without blanks.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavn::tip::json {

// The text as it stands between the quotes of a JSON string: quote, backslash and the bytes below
// 0x20 escaped; everything else, "/" and bytes from 0x7F up included, as it came.
std::string escapeString(std::string_view text);

class ObjectWriter {
 public:
  void Begin();
  void End();
  // Names are the requests' plain ASCII identifiers and are written unchanged.
  void AddString(std::string_view name, std::string_view utf8);
  void AddWideString(std::string_view name, std::u16string_view text);
  void AddInt(std::string_view name, std::int64_t value);
  void AddUInt(std::string_view name, std::uint64_t value);
  void AddBool(std::string_view name, bool value);
  // The other writer's text as it is: it must have been closed with End.
  void AddObject(std::string_view name, const ObjectWriter& object);
  // Each UTF-16 code unit as a number, lone surrogates too, so the service sees the text exactly.
  void AddUtf16Array(std::string_view name, std::u16string_view text);

  const std::string& text() const { return text_; }

 private:
  void add_name(std::string_view name);

  std::string text_;
  bool first_ = true;
};

}  // namespace tavn::tip::json
