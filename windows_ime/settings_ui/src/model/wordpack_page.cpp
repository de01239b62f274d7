// SPDX-License-Identifier: Apache-2.0
#include "model/wordpack_page.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/data_text.h"
#include "model/filled_text.h"
#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Builds the word-pack page from one snapshot of the page data. The catalog and the installed
// packs are merged into one list of listings, each with a status, and a listing then decides its
// row's label, sub-line and buttons. Two flags run through the row builders: busy disables the
// controls that would change something, while offline takes away or disables those that fetch.
// Listings point into the snapshot's pack lists instead of copying them, so they must not outlive
// it. An error or an empty list gets a row of its own.
enum class PackStatus { Current, HasUpdate, Withdrawn };

// One row of the list: the pack whose name, category and count it shows, and the installed copy
// when there is one.
struct PackListing {
  // Never null in a finished listing: it is the catalog's entry when the catalog offers the pack,
  // otherwise the installed one.
  const WordPackEntry* shown = nullptr;
  // Null when the pack is not installed; this alone decides between a download button and the
  // buttons for an installed pack.
  const WordPackEntry* installed = nullptr;
  bool in_catalog = false;
  PackStatus status = PackStatus::Current;
};

// Operation codes of the word-pack buttons.
constexpr std::uint8_t kOpDisable = 0;
// These values travel in the button to whoever handles the click, so they must match what the
// handler expects.
constexpr std::uint8_t kOpEnable = 1;
constexpr std::uint8_t kOpDownload = 2;
constexpr std::uint8_t kOpRemove = 4;

// The pointer refers to an element of the caller's storage and stays valid only while that storage
// is unchanged. With duplicate ids the first one wins.
const WordPackEntry* find_pack(std::span<const WordPackEntry> packs, std::string_view id) {
  const auto found = std::ranges::find(packs, id, &WordPackEntry::id);
  return found == packs.end() ? nullptr : &*found;
}

// Reduces the packs to the id, hash and version that the update check compares.
std::vector<PackVersion> versions_of(std::span<const WordPackEntry> packs) {
  std::vector<PackVersion> versions;
  versions.reserve(packs.size());
  for (const WordPackEntry& pack : packs) versions.push_back({pack.id, pack.sha256, pack.version});
  return versions;
}

// Catalog packs first, in catalog order; then the installed packs the catalog does not offer. An
// absent or empty catalog lists what is installed, and a present catalog that lacks an installed
// pack means the pack was withdrawn.
std::vector<PackListing> pack_listings(const WordPackState& state) {
  // Example: a catalog of A and B with B and C installed gives A (not installed), B (installed,
  // perhaps with an update) and C (withdrawn). With no catalog at all, B and C are both listed as
  // current.
  const std::span<const WordPackEntry> installed = state.installed;
  const std::span<const WordPackEntry> catalog =
      state.catalog ? std::span<const WordPackEntry>(*state.catalog) : std::span<const WordPackEntry>{};
  const std::vector<std::string> updatable = updatable_pack_ids(versions_of(catalog), versions_of(installed));
  std::vector<PackListing> listings;
  for (const WordPackEntry& offered : catalog) {
    const bool has_update = std::ranges::find(updatable, offered.id) != updatable.end();
    // The catalog's entry is the one shown, so name, category and count describe the offered
    // version even when an older copy is installed.
    listings.push_back({&offered, find_pack(installed, offered.id), true,
                        has_update ? PackStatus::HasUpdate : PackStatus::Current});
  }
  for (const WordPackEntry& local : installed) {
    // Already listed in the first loop; without this skip an installed catalog pack would appear
    // twice.
    if (find_pack(catalog, local.id) != nullptr) continue;
    // Without a catalog nothing is known about withdrawal, so the pack counts as current.
    listings.push_back({&local, &local, false, state.catalog ? PackStatus::Withdrawn : PackStatus::Current});
  }
  return listings;
}

std::string listing_label(const UiTables& strings, const PackListing& listing) {
  std::string label = shown_text(listing.shown->name);
  // A pack that is not installed is also Current, so it gets the plain name; its download button
  // tells it apart.
  if (listing.status == PackStatus::Current) return label;
  label += " · ";
  const bool withdrawn = listing.status == PackStatus::Withdrawn;
  label += localized_text(strings, withdrawn ? "wordpack.retired" : "wordpack.has_update");
  return label;
}

std::string listing_sub(const UiTables& strings, const WordPackEntry& pack) {
  std::string sub;
  // The separator is added together with the category, so a pack without one starts directly with
  // its count.
  if (!pack.category.empty()) sub = shown_text(pack.category) + " · ";
  sub += fill_in_order(localized_text(strings, "wordpack.entry_count"), {std::to_string(pack.entries)});
  return sub;
}

std::vector<PackButton> listing_buttons(const UiTables& strings, const PackListing& listing, bool busy, bool offline) {
  // Downloads and updates need the service, so they wait for both flags; removing and toggling
  // work on the installed copy and wait only for the running job.
  const bool can_fetch = !busy && !offline;
  if (listing.installed == nullptr) {
    return {{localized_text(strings, "item.wordpack.download"), can_fetch, kOpDownload}};
  }
  std::vector<PackButton> buttons;
  if (listing.status == PackStatus::HasUpdate) {
    // An update is sent as the same operation as a first download.
    buttons.push_back({localized_text(strings, "item.wordpack.update"), can_fetch, kOpDownload});
  }
  buttons.push_back({localized_text(strings, "item.wordpack.remove"), !busy, kOpRemove});
  // The button carries the opposite of the current state: an enabled pack sends kOpDisable, a
  // disabled one kOpEnable.
  buttons.push_back(
      {localized_text(strings, "item.wordpack.toggle"), !busy, listing.installed->enabled ? kOpDisable : kOpEnable});
  return buttons;
}

PageRow listing_row(const UiTables& strings, const std::string& lang, const PackListing& listing, bool busy,
                    bool offline) {
  PageRow row;
  // Every listing row shares this id; the pack is told apart by the language and pack id in the
  // row's kind.
  row.id = "dyn.row";
  row.label = listing_label(strings, listing);
  row.sub = listing_sub(strings, *listing.shown);
  row.kind = row_kind::WordPack{.lang = lang,
                                .pack_id = listing.shown->id,
                                .name = shown_text(listing.shown->name),
                                .buttons = listing_buttons(strings, listing, busy, offline)};
  return row;
}

PageRow language_row(const UiTables& strings, bool busy) {
  row_kind::Dropdown choices;
  // No extra entry comes first here, so option 0 is the first input language.
  for (std::string& label : input_language_labels(strings)) choices.options.push_back(std::move(label));
  PageRow row = make_row(strings, "ux.opt.wordpack_lang", std::move(choices));
  // Locked during a job, so the language cannot be switched under it.
  row.enabled = !busy;
  return row;
}

PageRow hot_words_row(const UiTables& strings, const std::string& hotwords_line, bool busy) {
  PageRow row = starting_group(make_row(strings, "hotwords_enabled", row_kind::Toggle{}));
  // Set after make_row so that the current line from the page data is the one shown.
  row.sub = hotwords_line;
  row.enabled = !busy;
  row.icon = IconKind::Flame;
  return row;
}

// Offline there is nothing to refresh, so the row only names the list.
PageRow refresh_row(const UiTables& strings, bool busy, bool offline) {
  PageRow row;
  row.id = "wordpack.refresh";
  row.label = page_title(strings, "wordpacks");
  if (busy) row.sub = localized_text(strings, "msg.task_running");
  // Offline decides the kind before busy does: when both hold, the row is a note without a button
  // that still says a task is running.
  if (offline) {
    row.kind = row_kind::Note{};
  } else {
    row.kind = row_kind::ListItem{
        .buttons = {RowButton{localized_text(strings, "item.wordpack.refresh"),
                              RowAction(RowActionKind::RefreshWordPacks), !busy}}};
  }
  row.group_start = true;
  return row;
}

// A retry would only queue behind the running job, and offline it cannot reach the service.
PageRow error_row(const UiTables& strings, const std::string& error, bool busy, bool offline) {
  PageRow row;
  row.id = "dyn.row";
  row.label = shown_text(error);
  if (busy || offline) {
    row.kind = row_kind::Note{};
  } else {
    // This branch is reached only when idle and online, so the button can be enabled
    // unconditionally.
    row.kind = row_kind::ListItem{
        .buttons = {RowButton{localized_text(strings, "ui.retry"), RowAction(RowActionKind::RetryWordPacks), true}}};
  }
  return row;
}

PageRow empty_row(const UiTables& strings, bool offline) {
  return make_row(strings, offline ? "wordpack.offline" : "wordpack.empty", row_kind::Note{});
}

}  // namespace

SettingsPage build_wordpack_page(const UiTables& strings, const PageData& data) {
  const bool busy = data.wordpack_busy;
  const bool offline = data.offline_mode;
  SettingsPage page = titled_page(strings, "wordpacks", IconKind::CloudDownload);
  page.rows.push_back(language_row(strings, busy));
  page.rows.push_back(hot_words_row(strings, data.hotwords_line, busy));
  page.rows.push_back(refresh_row(strings, busy, offline));
  if (!data.wordpack_error.empty()) page.rows.push_back(error_row(strings, data.wordpack_error, busy, offline));
  // Counts listing rows only; the fixed rows above are on the page in any case, so its row count
  // could not tell whether the list is empty.
  std::size_t listed = 0;
  if (data.wordpack_state) {
    for (const PackListing& listing : pack_listings(*data.wordpack_state)) {
      page.rows.push_back(listing_row(strings, data.wordpack_state->lang, listing, busy, offline));
      ++listed;
    }
  }
  // The empty note would mislead beside an error or while a job may still fill the list. State
  // that has not arrived counts as an empty list.
  if (listed == 0 && data.wordpack_error.empty() && !busy) page.rows.push_back(empty_row(strings, offline));
  return page;
}

}  // namespace tavn::settings_model
