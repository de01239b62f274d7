// SPDX-License-Identifier: Apache-2.0
#pragma once
// The value of one row of a settings page, as the row reader gives it and the row writer takes it:
// a text, a switch, the index of a chosen option, a number, or nothing for an id that is no row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tavn::settings_model {

class RowValue {
 public:
  // In the order of the alternatives below.
  enum class Kind : std::uint8_t { None, Text, Toggle, Choice, Number };

  RowValue() = default;

  static RowValue none() { return {}; }
  static RowValue text(std::string text) { return RowValue(std::in_place_index<1>, std::move(text)); }
  static RowValue toggle(bool on) { return RowValue(std::in_place_index<2>, on); }
  // Options count from 0.
  static RowValue choice(std::size_t index) { return RowValue(std::in_place_index<3>, index); }
  static RowValue number(std::int64_t number) { return RowValue(std::in_place_index<4>, number); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }

  // The payload when the value is of that kind, else nothing.
  const std::string* as_text() const { return std::get_if<1>(&value_); }
  std::optional<bool> as_toggle() const { return payload<2>(); }
  std::optional<std::size_t> as_choice() const { return payload<3>(); }
  std::optional<std::int64_t> as_number() const { return payload<4>(); }

  friend bool operator==(const RowValue&, const RowValue&) = default;

 private:
  using Payload = std::variant<std::monostate, std::string, bool, std::size_t, std::int64_t>;

  template <std::size_t I, class... Args>
  explicit RowValue(std::in_place_index_t<I> at, Args&&... args) : value_(at, std::forward<Args>(args)...) {}

  template <std::size_t I>
  auto payload() const -> std::optional<std::variant_alternative_t<I, Payload>> {
    if (const auto* held = std::get_if<I>(&value_)) return *held;
    return std::nullopt;
  }

  Payload value_;
};

}  // namespace tavn::settings_model
