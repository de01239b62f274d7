// SPDX-License-Identifier: Apache-2.0
#include "model/page_model_dump.h"

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace tavn::settings_model {
namespace {

void append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\t': out.append("\\t"); break;
      default: out.push_back(c);
    }
  }
  out.push_back('"');
}

void append_field(std::string& out, std::string_view name, std::string_view text) {
  fmt::format_to(std::back_inserter(out), " {}=", name);
  append_quoted(out, text);
}

// ` name=[a,b,...]` with each item written by write_item.
template <class Item, class WriteItem>
void append_list(std::string& out, std::string_view name, const std::vector<Item>& items, WriteItem write_item) {
  fmt::format_to(std::back_inserter(out), " {}=[", name);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.push_back(',');
    write_item(items[i]);
  }
  out.push_back(']');
}

void append_texts(std::string& out, std::string_view name, const std::vector<std::string>& texts) {
  append_list(out, name, texts, [&](const std::string& text) { append_quoted(out, text); });
}

void append_action(std::string& out, const RowAction& action) {
  fmt::format_to(std::back_inserter(out), "{}", static_cast<int>(action.kind()));
  if (const SheetKind* sheet = action.sheet()) {
    fmt::format_to(std::back_inserter(out), ":sheet={}", static_cast<int>(*sheet));
  } else if (const std::uint64_t* position = action.position()) {
    fmt::format_to(std::back_inserter(out), ":position={}", *position);
  } else if (const Language* language = action.language()) {
    fmt::format_to(std::back_inserter(out), ":language={}", language_code(*language));
  } else if (const std::int8_t* step = action.step()) {
    fmt::format_to(std::back_inserter(out), ":step={}", static_cast<int>(*step));
  } else if (const std::string_view* tool = action.tool()) {
    out.append(":tool=");
    append_quoted(out, *tool);
  }
}

void append_buttons(std::string& out, const std::vector<RowButton>& buttons) {
  append_list(out, "buttons", buttons, [&](const RowButton& button) {
    append_quoted(out, button.label);
    out.push_back(' ');
    append_action(out, button.action);
    fmt::format_to(std::back_inserter(out), " enabled={:d}", button.enabled);
  });
}

void append_pack_buttons(std::string& out, const std::vector<PackButton>& buttons) {
  append_list(out, "pack_buttons", buttons, [&](const PackButton& button) {
    append_quoted(out, button.label);
    fmt::format_to(std::back_inserter(out), " op={} enabled={:d}", static_cast<int>(button.op), button.enabled);
  });
}

void append_key_rows(std::string& out, const std::vector<PreviewKeyRow>& rows) {
  append_list(out, "key_rows", rows, [&](const PreviewKeyRow& row) {
    fmt::format_to(std::back_inserter(out), "{{indent={}", row.indent);
    for (const PreviewKey& key : row.keys) {
      out.push_back(' ');
      append_quoted(out, key.cap);
      out.push_back('/');
      append_quoted(out, key.base);
      out.push_back('/');
      append_quoted(out, key.shift);
    }
    out.push_back('}');
  });
}

void append_tags(std::string& out, const std::vector<RowTag>& tags) {
  append_list(out, "tags", tags, [&](const RowTag& tag) {
    append_quoted(out, tag.text);
    fmt::format_to(std::back_inserter(out), " kind={}", tag.kind);
  });
}

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};

void append_payload(std::string& out, const RowKind& kind) {
  std::visit(Overloaded{
                 [&](const row_kind::Segmented& k) { append_texts(out, "options", k.options); },
                 [&](const row_kind::Dropdown& k) { append_texts(out, "options", k.options); },
                 [&](const row_kind::RadioList& k) { append_texts(out, "options", k.options); },
                 [&](const row_kind::MaskChecks& k) { append_texts(out, "options", k.options); },
                 [&](const row_kind::KeyCaps& k) { append_texts(out, "keys", k.keys); },
                 [&](const row_kind::ToggleKeys& k) { append_texts(out, "keys", k.keys); },
                 [&](const row_kind::Tabs& k) { append_texts(out, "tabs", k.tabs); },
                 [&](const row_kind::Slider& k) {
                   fmt::format_to(std::back_inserter(out), " range={}..{} step={}", k.min, k.max, k.step);
                   append_field(out, "suffix", k.suffix);
                 },
                 [&](const row_kind::Button& k) {
                   out.append(" press=");
                   append_action(out, k.action);
                 },
                 [&](const row_kind::WordPack& k) {
                   append_field(out, "lang", k.lang);
                   append_field(out, "pack_id", k.pack_id);
                   append_field(out, "name", k.name);
                   append_pack_buttons(out, k.buttons);
                 },
                 [&](const row_kind::TextFieldButton& k) {
                   append_field(out, "button", k.button_label);
                   out.push_back(' ');
                   append_action(out, k.button_action);
                   fmt::format_to(std::back_inserter(out), " button_enabled={:d}", k.button_enabled);
                   append_field(out, "button_id", k.button_id);
                 },
                 [&](const row_kind::Expander& k) {
                   fmt::format_to(std::back_inserter(out), " expanded={:d}", k.expanded);
                 },
                 [&](const row_kind::KeyboardPreview& k) { append_key_rows(out, k.key_rows); },
                 [&](const row_kind::Notice& k) {
                   append_texts(out, "lines", k.lines);
                   fmt::format_to(std::back_inserter(out), " tone={}", static_cast<int>(k.tone));
                 },
                 [&](const row_kind::TagList& k) {
                   append_tags(out, k.tags);
                   append_field(out, "status", k.status);
                 },
                 [&](const row_kind::Progress& k) {
                   append_field(out, "text", k.text);
                   fmt::format_to(std::back_inserter(out), " fraction={}", k.fraction);
                 },
                 [&](const row_kind::TextBlock& k) {
                   append_texts(out, "lines", k.lines);
                   fmt::format_to(std::back_inserter(out), " vertical={:d}", k.vertical);
                 },
                 [&](const row_kind::ListItem& k) { append_buttons(out, k.buttons); },
                 [&](const row_kind::ButtonsRow& k) {
                   append_buttons(out, k.buttons);
                   fmt::format_to(std::back_inserter(out), " with_switch={:d}", k.with_switch);
                 },
                 [&](const row_kind::ButtonBar& k) {
                   append_buttons(out, k.buttons);
                   fmt::format_to(std::back_inserter(out), " centered={:d}", k.centered);
                 },
                 [&](const row_kind::ValueText& k) { append_field(out, "value", k.value); },
                 // The remaining kinds carry no payload.
                 [](const auto&) {},
             },
             kind);
}

void append_row(std::string& out, std::size_t index, const PageRow& row) {
  fmt::format_to(std::back_inserter(out), "  row {} id={} kind={}", index, row.id, static_cast<int>(kind_id(row.kind)));
  append_field(out, "label", row.label);
  append_field(out, "sub", row.sub);
  append_field(out, "tip", row.tip);
  append_field(out, "hint", row.hint);
  append_payload(out, row.kind);
  fmt::format_to(std::back_inserter(out), " enabled={:d} group_start={:d}", row.enabled, row.group_start);
  out.append(" icon=");
  out.append(row.icon ? fmt::format("{}", static_cast<int>(*row.icon)) : "-");
  out.append(" reorder=");
  if (row.reorder) {
    fmt::format_to(std::back_inserter(out), "{}:up={:d}:down={:d}", row.reorder_index, row.can_move_up, *row.reorder);
  } else {
    out.push_back('-');
  }
  out.append(" action=");
  if (row.action) {
    append_action(out, *row.action);
  } else {
    out.push_back('-');
  }
  out.push_back('\n');
}

}  // namespace

std::string dump_page_model(const PageModel& pages) {
  std::string out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const SettingsPage& page = pages[p];
    fmt::format_to(std::back_inserter(out), "page {} id={} icon={}", p, page.id, static_cast<int>(page.icon));
    append_field(out, "title", page.title);
    out.push_back('\n');
    for (std::size_t r = 0; r < page.rows.size(); ++r) append_row(out, r, page.rows[r]);
  }
  return out;
}

}  // namespace tavn::settings_model
