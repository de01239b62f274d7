// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_catalog.h"

#include <array>
#include <mutex>

#include "data_files/embedded_records.h"
#include "ime_core/base/embed_file.h"
#include "settings/settings_values.h"
#include "threads/panic.h"

#ifndef TAVN_BACKDROP_CATALOG_FILE
#error "TAVN_BACKDROP_CATALOG_FILE must name backdrop-catalog.json"
#endif

// Embeds the backdrop catalogue's JSON in the binary and reads it into typed records.
// backdrop_catalog parses the embedded text once, on first use, and keeps the result for the
// process; parse_backdrop_catalog does the same work for a given text and returns its failure
// instead of stopping. CatalogReader checks each record against the field tables below and stops
// at the first defect. The find_backdrop functions then look up items in a parsed catalogue.
asm(TAVN_EMBED_FILE(tavn_backdrop_catalog, TAVN_BACKDROP_CATALOG_FILE));

extern "C" {
// Declares the begin and end symbols of the block embedded above; the name has to be the same in
// both places.
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_backdrop_catalog)
}

namespace tavn {
namespace {

// The order matters: record fills its array in this order, so f[0] is default and f[4] is
// thumbnail. Moving an entry means changing the indexes in catalog.
constexpr JsonRecordField kCatalogFields[] = {{"default"}, {"items"}, {"sidebar"}, {"statusBar"}, {"thumbnail"}};
// The fields marked false may be absent and then leave a null pointer, so read_item tests f[1] and
// f[2] before using them and no others.
constexpr JsonRecordField kItemFields[] = {{"id"},     {"file", false}, {"vector", false}, {"focusX"},
                                           {"focusY"}, {"stripY"},      {"tone"}};
constexpr JsonRecordField kVectorFields[] = {{"kind"}, {"palette"}, {"seed"}};
constexpr JsonRecordField kSidebarFields[] = {{"bandHeight"}, {"minBandHeight"}, {"fadeAbove"}, {"fadeBelow"},
                                              {"darkScrim"}};
// These values go into the status bar record by position, so this order has to match that record's
// members.
constexpr JsonRecordField kStatusBarFields[] = {{"height"},          {"horizontalPadding"}, {"dragHandleWidth"},
                                                {"gap"},             {"iconButtonWidth"},   {"cornerRadius"},
                                                {"punctMinWidth"},   {"punctPillHeight"},   {"tintLight"},
                                                {"tintDark"},        {"highlight"}};
constexpr JsonRecordField kThumbnailFields[] = {{"width"}, {"height"}, {"radius"}};
// read_item matches by index, 0 for light and 1 for dark, and the same list supplies the accepted
// names in its error message.
constexpr std::string_view kTones[] = {"light", "dark"};

// Walks the JSON tree from the root down to the items and their vectors. Each step passes the
// first error straight up, so a caller gets a whole catalogue or one fault, never a partly filled
// value.
class CatalogReader : public EmbeddedRecordReader {
 public:
  using EmbeddedRecordReader::EmbeddedRecordReader;

  Result<BackdropCatalog> catalog(const JsonValue& root) const {
    std::array<const JsonValue*, std::size(kCatalogFields)> f{};
    // Checks the shape of the record first; the required entries of f can be dereferenced only
    // once this succeeds.
    if (auto read = record(root, kCatalogFields, "BackdropCatalog", f); !read) return std::unexpected(read.error());
    BackdropCatalog catalog;
    auto default_id = string(*f[0]);
    if (!default_id) return std::unexpected(default_id.error());
    catalog.default_id = std::move(*default_id);
    if (!f[1]->is_array()) return fault(json_type_fault(*f[1], "a sequence"), *f[1]);
    for (const JsonValue& value : f[1]->items) {
      auto read = read_item(value);
      if (!read) return std::unexpected(read.error());
      catalog.items.push_back(std::move(*read));
    }
    auto sidebar = floats(*f[2], kSidebarFields, "SidebarSpec");
    if (!sidebar) return std::unexpected(sidebar.error());
    const auto& s = *sidebar;
    // Positions follow kSidebarFields: s[0] is bandHeight and s[4] is darkScrim.
    catalog.sidebar = {s[0], s[1], s[2], s[3], s[4]};
    auto bar = floats(*f[3], kStatusBarFields, "StatusBarSpec");
    if (!bar) return std::unexpected(bar.error());
    const auto& b = *bar;
    catalog.status_bar = {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10]};
    auto thumbnail = floats(*f[4], kThumbnailFields, "ThumbnailSpec");
    if (!thumbnail) return std::unexpected(thumbnail.error());
    catalog.thumbnail = {(*thumbnail)[0], (*thumbnail)[1], (*thumbnail)[2]};
    return catalog;
  }

 private:
  Result<BackdropItem> read_item(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kItemFields)> f{};
    if (auto read = record(value, kItemFields, "Spec", f); !read) return std::unexpected(read.error());
    BackdropItem item;
    auto id = string(*f[0]);
    if (!id) return std::unexpected(id.error());
    item.id = std::move(*id);
    // An absent file reads as none; a null one is no text and is refused.
    if (f[1] != nullptr) {
      auto file = string(*f[1]);
      if (!file) return std::unexpected(file.error());
      item.file = std::move(*file);
    }
    // Unlike file, vector may be written as null, which counts the same as leaving it out.
    if (f[2] != nullptr && !f[2]->is_null()) {
      auto vector = this->vector(*f[2]);
      if (!vector) return std::unexpected(vector.error());
      item.vector = std::move(*vector);
    }
    const auto fx = f32(*f[3]);
    const auto fy = f32(*f[4]);
    const auto strip = f32(*f[5]);
    if (!fx) return std::unexpected(fx.error());
    if (!fy) return std::unexpected(fy.error());
    if (!strip) return std::unexpected(strip.error());
    item.focus_x = *fx;
    item.focus_y = *fy;
    item.strip_y = *strip;
    // The kind is tested before the text is compared, so a number or null gets a type fault rather
    // than an unknown-name one.
    if (!f[6]->is_string()) return fault(json_type_fault(*f[6], "a string"), *f[6]);
    if (f[6]->text == kTones[0]) {
      item.tone = BackdropTone::Light;
    } else if (f[6]->text == kTones[1]) {
      item.tone = BackdropTone::Dark;
    } else {
      return fault(unknown_variant_message(f[6]->text, kTones), *f[6]);
    }
    return item;
  }

  Result<VectorSpec> vector(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kVectorFields)> f{};
    if (auto read = record(value, kVectorFields, "VectorSpec", f); !read) return std::unexpected(read.error());
    VectorSpec vector;
    auto kind = string(*f[0]);
    if (!kind) return std::unexpected(kind.error());
    vector.kind = std::move(*kind);
    // Any number of colours is accepted, even none, and they are kept as text; their form is not
    // checked here.
    if (!f[1]->is_array()) return fault(json_type_fault(*f[1], "a sequence"), *f[1]);
    for (const JsonValue& colour : f[1]->items) {
      auto text = string(colour);
      if (!text) return std::unexpected(text.error());
      vector.palette.push_back(std::move(*text));
    }
    auto seed = u32(*f[2]);
    if (!seed) return std::unexpected(seed.error());
    vector.seed = *seed;
    return vector;
  }
};

}  // namespace

// The length is the distance between the two symbols, so the text needs no closing NUL, and the
// view stays valid as long as the program's image is loaded.
std::string_view embedded_backdrop_catalog_text() {
  return {tavn_backdrop_catalog_begin,
          static_cast<std::size_t>(tavn_backdrop_catalog_end - tavn_backdrop_catalog_begin)};
}

Result<BackdropCatalog> parse_backdrop_catalog(std::string_view text) {
  auto root = parse_json(text);
  // A syntax fault here and a record fault below carry the same prefix, so the message starts
  // alike whichever step refused the text.
  if (!root) return fail(std::string(kCatalogFaultPrefix) + embedded_parse_fault(root.error(), text));
  auto catalog = CatalogReader(text).catalog(*root);
  if (!catalog) return fail(std::string(kCatalogFaultPrefix) + catalog.error());
  return catalog;
}

// Concurrent first callers wait in call_once until one of them has filled the value; afterwards
// the reference is to a catalogue that no longer changes.
const BackdropCatalog& backdrop_catalog() {
  static std::once_flag once;
  static std::optional<BackdropCatalog> catalog;
  // A defect panics out of the first call and leaves the value unmade, so every later use stops too.
  std::call_once(once, [] {
    auto parsed = parse_backdrop_catalog(embedded_backdrop_catalog_text());
    if (!parsed) panic(parsed.error());
    catalog = std::move(*parsed);
  });
  return *catalog;
}

// A linear search in which the first item wins if two share an id. The pointer leads into
// catalog.items, so it is good only while that catalogue lives and its items stay put.
const BackdropItem* find_backdrop(const BackdropCatalog& catalog, std::string_view id) {
  for (const BackdropItem& item : catalog.items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Takes the enum's number as an index into its setting names, so value 2 looks for the item whose
// id is names[2]. The names therefore have to be in the enum's numeric order and spelled like the
// catalogue's ids.
const BackdropItem* find_backdrop(const BackdropCatalog& catalog, Backdrop backdrop) {
  const auto names = setting_enum_names<Backdrop>();
  const auto index = static_cast<std::size_t>(backdrop);
  // A number past the last name gives null instead of reading beyond the list, the same answer as
  // for a name with no item.
  return index < names.size() ? find_backdrop(catalog, names[index]) : nullptr;
}

}  // namespace tavn
