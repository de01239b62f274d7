// SPDX-License-Identifier: Apache-2.0
#include "uia/accessible_state_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/filled_text.h"
#include "model/number_text.h"

namespace tavn::settings_uia {
namespace {

namespace rk = settings_model::row_kind;
using settings_model::RowValue;

std::string joined(std::span<const std::string> parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(parts[i]);
  }
  return out;
}

std::string switch_text(const RowValue& value, const UiTables& texts) {
  const std::optional<bool> on = value.as_toggle();
  if (!on) return {};
  return localized_text(texts, *on ? "a11y.on" : "a11y.off");
}

// "<label> (item <i + 1> of <count>)" for the chosen option; empty without a chosen option.
std::string item_of_text(std::span<const std::string> options, const RowValue& value, const UiTables& texts,
                         bool tabs_as_spaces) {
  const std::optional<std::size_t> index = value.as_choice();
  if (!index || *index >= options.size()) return {};
  std::string label = options[*index];
  // A RadioList option is "name\tnative name"; read as one phrase.
  if (tabs_as_spaces) std::replace(label.begin(), label.end(), '\t', ' ');
  return settings_model::ui_text_format(texts, "a11y.item_of",
                                        {label, std::to_string(*index + 1), std::to_string(options.size())});
}

std::string dropdown_text(std::span<const std::string> options, const RowValue& value) {
  const std::optional<std::size_t> index = value.as_choice();
  if (!index || *index >= options.size()) return {};
  return options[*index];
}

std::string shortcut_text(const RowValue& value, const UiTables& texts) {
  const std::string* text = value.as_text();
  if (text == nullptr) return {};
  if (*text == "off") return localized_text(texts, "a11y.off");
  return *text;
}

std::string slider_text(const rk::Slider& slider, const RowValue& value, const UiTables& texts) {
  const std::optional<std::int64_t> number = value.as_number();
  if (!number) return {};
  return settings_model::ui_text_format(texts, "a11y.range",
                                        {settings_model::format_i64(*number), settings_model::format_i64(slider.min),
                                         settings_model::format_i64(slider.max)});
}

std::string mask_text(std::span<const std::string> options, const RowValue& value, const UiTables& texts) {
  const std::optional<std::int64_t> number = value.as_number();
  if (!number) return {};
  const auto mask = static_cast<std::uint64_t>(*number);
  std::string out;
  // A 64-bit mask has no bit for an option past the 64th.
  for (std::size_t i = 0; i < options.size() && i < 64; ++i) {
    if ((mask >> i & 1U) == 0) continue;
    if (!out.empty()) out.append(", ");
    out.append(options[i]);
  }
  return out.empty() ? localized_text(texts, "a11y.none") : out;
}

std::string field_text(const RowValue& value, const UiTables& texts) {
  const std::string* text = value.as_text();
  if (text == nullptr) return {};
  return text->empty() ? localized_text(texts, "a11y.empty") : *text;
}

}  // namespace

std::string accessible_state_text(const settings_model::RowKind& kind, const RowValue& value, const UiTables& texts) {
  return std::visit(
      [&](const auto& k) -> std::string {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, rk::Toggle> || std::is_same_v<K, rk::ToggleKeys> ||
                      std::is_same_v<K, rk::TagList>) {
          return switch_text(value, texts);
        } else if constexpr (std::is_same_v<K, rk::ButtonsRow>) {
          return k.with_switch ? switch_text(value, texts) : std::string();
        } else if constexpr (std::is_same_v<K, rk::Radio>) {
          return value.as_toggle() == true ? localized_text(texts, "a11y.selected") : std::string();
        } else if constexpr (std::is_same_v<K, rk::Dropdown>) {
          return dropdown_text(k.options, value);
        } else if constexpr (std::is_same_v<K, rk::RadioList>) {
          return item_of_text(k.options, value, texts, true);
        } else if constexpr (std::is_same_v<K, rk::Segmented>) {
          return item_of_text(k.options, value, texts, false);
        } else if constexpr (std::is_same_v<K, rk::Tabs>) {
          return item_of_text(k.tabs, value, texts, false);
        } else if constexpr (std::is_same_v<K, rk::Shortcut>) {
          return shortcut_text(value, texts);
        } else if constexpr (std::is_same_v<K, rk::KeyCaps>) {
          return joined(k.keys, " ");
        } else if constexpr (std::is_same_v<K, rk::Expander>) {
          return localized_text(texts, k.expanded ? "a11y.expanded" : "a11y.collapsed");
        } else if constexpr (std::is_same_v<K, rk::Notice> || std::is_same_v<K, rk::TextBlock>) {
          return joined(k.lines, "\xEF\xBC\x8C");  // U+FF0C FULLWIDTH COMMA
        } else if constexpr (std::is_same_v<K, rk::Progress>) {
          return k.text;
        } else if constexpr (std::is_same_v<K, rk::ValueText>) {
          return k.value;
        } else if constexpr (std::is_same_v<K, rk::Slider>) {
          return slider_text(k, value, texts);
        } else if constexpr (std::is_same_v<K, rk::MaskChecks>) {
          return mask_text(k.options, value, texts);
        } else if constexpr (std::is_same_v<K, rk::TextField> || std::is_same_v<K, rk::TextFieldButton> ||
                             std::is_same_v<K, rk::TextArea> || std::is_same_v<K, rk::TryOut>) {
          return field_text(value, texts);
        } else {
          return {};
        }
      },
      kind);
}

}  // namespace tavn::settings_uia
