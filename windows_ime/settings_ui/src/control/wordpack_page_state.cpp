// SPDX-License-Identifier: Apache-2.0
#include "control/wordpack_page_state.h"

#include <algorithm>

#include "model/filled_text.h"

namespace tavn::settings_control {
namespace {

// Clamps before the cast: -1 cast directly would turn into 18446744073709551615. So -3 gives 0 and
// 120 stays 120.
std::uint64_t shown_count(std::int64_t entry_count) {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(entry_count, 0));
}

// The enabled flag isn't set here, because a cloud pack carries none; only installed_entry fills
// it. The pack's own language, description and size are dropped.
settings_model::WordPackEntry offered_entry(const WordPackMeta& pack) {
  return {.id = pack.id,
          .name = pack.name,
          .category = pack.category,
          .sha256 = pack.sha256,
          .version = pack.version,
          .entries = shown_count(pack.entry_count)};
}

settings_model::WordPackEntry installed_entry(const Installed& pack) {
  return {.id = pack.id,
          .name = pack.name,
          .category = pack.category,
          .sha256 = pack.sha256,
          .version = pack.version,
          .entries = shown_count(pack.entry_count),
          .enabled = pack.enabled};
}

}  // namespace

settings_model::WordPackState word_pack_state(const Snapshot& snapshot) {
  settings_model::WordPackState state{.lang = snapshot.lang, .catalog = std::nullopt, .installed = {}};
  if (snapshot.remote) {
    // The catalog is engaged before the loop runs, so a reply with an empty cloud list gives an
    // empty catalog rather than none. The page state can thus still tell "nothing offered" from
    // "no list in this reply".
    std::vector<settings_model::WordPackEntry>& catalog = state.catalog.emplace();
    catalog.reserve(snapshot.remote->size());
    for (const WordPackMeta& pack : *snapshot.remote) catalog.push_back(offered_entry(pack));
  }
  state.installed.reserve(snapshot.installed.size());
  for (const Installed& pack : snapshot.installed) state.installed.push_back(installed_entry(pack));
  return state;
}

std::string hotwords_line(const UiTables& strings, const Snapshot* snapshot, bool setting_on) {
  // The null test must come first, as the later tests read through the pointer; the last one
  // guards the dereference of the optional below.
  if (snapshot == nullptr || !setting_on || !snapshot->hotwords_enabled || !snapshot->hotwords) return {};
  return settings_model::fill_in_order(localized_text(strings, "wordpack.entry_count"),
                                       {std::to_string(snapshot->hotwords->entry_count)});
}

}  // namespace tavn::settings_control
