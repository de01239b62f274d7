// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_skins.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <mutex>

#include "data_files/embedded_records.h"
#include "ime_core/base/embed_file.h"
#include "threads/panic.h"

#ifndef TAVN_CANDIDATE_SKINS_FILE
#error "TAVN_CANDIDATE_SKINS_FILE must name candidate-skins.json"
#endif

// Embeds the skins document in the binary and turns it into a SkinSpec. parse_skin_spec parses the
// JSON, has SkinsReader convert it record by record, and then checks that the entries stand in the
// order of the Skin enum; the first fault ends the work and comes back as a message. skin_spec
// runs this once for the embedded text and keeps the result, and skin_entry indexes it by enum
// value, which is sound only because of the order check.
asm(TAVN_EMBED_FILE(tavn_candidate_skins, TAVN_CANDIDATE_SKINS_FILE));

extern "C" {
// C linkage keeps these names unmangled, so that they match the labels the assembler block
// defines.
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_candidate_skins)
}

namespace tavn {
namespace {

// In this and the tables below, a field's position is the index at which the readers find it in
// their array `f`. Moving or inserting a field means changing those indexes too; `false` marks a
// field that may be missing, whose pointer is then null.
constexpr JsonRecordField kDocumentFields[] = {{"surface"}, {"skins"}};
constexpr JsonRecordField kSurfaceFields[] = {{"radius"}, {"inset"},     {"bgAlpha"},   {"sheen"}, {"highlight"},
                                              {"shadow"}, {"hover"},     {"selection"}, {"strip"}};
constexpr JsonRecordField kByModeFields[] = {{"light"}, {"dark"}};
constexpr JsonRecordField kSheenFields[] = {{"top"}, {"bottom"}};
constexpr JsonRecordField kShadowFields[] = {{"offsetY"}, {"blur"}, {"light"}, {"dark"}};
constexpr JsonRecordField kSelectionFields[] = {{"inset"}, {"shade"}, {"highlight"}};
constexpr JsonRecordField kStripFields[] = {{"width"}, {"anchorSpan"}, {"heightStep"}, {"darkScrim"}};
constexpr JsonRecordField kEntryFields[] = {{"id"},           {"backdrop", false}, {"stripY", false},
                                            {"bubble", false}, {"light"},          {"dark"}};
constexpr JsonRecordField kBubbleFields[] = {{"radius"},       {"tailWidth"},      {"tailHeight"},
                                             {"style"},        {"edgeInset"},      {"ornamentSize"},
                                             {"restingOpacity"}, {"minVerticalPadding"}, {"minItemGap"}};
constexpr JsonRecordField kPaletteFields[] = {{"bg"},     {"border"},     {"text"},           {"index"},
                                              {"accent"}, {"accentText"}, {"frost", false}, {"frostAlpha", false}};
// In the order of BubbleStyle, because the index found here is cast to the enum: "glass" is at 1,
// which is BubbleStyle::Glass.
constexpr std::string_view kBubbleStyles[] = {"cloud", "glass", "paper"};

// Each method converts one kind of record and returns either the value or the first fault it
// meets, which the callers pass up unchanged. A document with several defects therefore reports
// only one.
class SkinsReader : public EmbeddedRecordReader {
 public:
  using EmbeddedRecordReader::EmbeddedRecordReader;

  Result<SkinSpec> skins(const JsonValue& root) const {
    std::array<const JsonValue*, std::size(kDocumentFields)> f{};
    if (auto read = record(root, kDocumentFields, "SkinSpec", f); !read) return std::unexpected(read.error());
    SkinSpec skins;
    // The local variable hides the method of the same name, so `this->` is needed here, as it is
    // for the entry, sheen and bubble readers.
    auto surface = this->surface(*f[0]);
    if (!surface) return std::unexpected(surface.error());
    skins.surface = *surface;
    if (!f[1]->is_array()) return fault(json_type_fault(*f[1], "a sequence"), *f[1]);
    for (const JsonValue& item : f[1]->items) {
      auto entry = this->entry(item);
      if (!entry) return std::unexpected(entry.error());
      // Document order is kept, since in_skin_order and skin_entry both go by position.
      skins.skins.push_back(std::move(*entry));
    }
    return skins;
  }

 private:
  Result<SurfaceSpec> surface(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kSurfaceFields)> f{};
    if (auto read = record(value, kSurfaceFields, "SurfaceSpec", f); !read) return std::unexpected(read.error());
    SurfaceSpec s;
    const auto radius = f32(*f[0]);
    const auto inset = f32(*f[1]);
    const auto bg_alpha = f32(*f[2]);
    // All three are read before the test, and first_error picks the earliest: if inset and bgAlpha
    // are both bad, inset is reported.
    if (!radius || !inset || !bg_alpha) return first_error(radius, inset, bg_alpha);
    s.radius = *radius;
    s.inset = *inset;
    s.bg_alpha = *bg_alpha;
    auto sheen = by_mode<Sheen>(*f[3], "ByMode<Sheen>", [this](const JsonValue& v) { return this->sheen(v); });
    if (!sheen) return std::unexpected(sheen.error());
    s.sheen = *sheen;
    auto highlight = by_mode<float>(*f[4], "ByMode<f32>", [this](const JsonValue& v) { return f32(v); });
    if (!highlight) return std::unexpected(highlight.error());
    s.highlight = *highlight;
    auto shadow = floats(*f[5], kShadowFields, "ShadowSpec");
    if (!shadow) return std::unexpected(shadow.error());
    // floats gives its values in the order of the field table, which here has to match the member
    // order of ShadowSpec. The selection and the strip below rely on the same agreement.
    s.shadow = {(*shadow)[0], (*shadow)[1], (*shadow)[2], (*shadow)[3]};
    auto hover = by_mode<float>(*f[6], "ByMode<f32>", [this](const JsonValue& v) { return f32(v); });
    if (!hover) return std::unexpected(hover.error());
    s.hover = *hover;
    auto selection = floats(*f[7], kSelectionFields, "SelectionSpec");
    if (!selection) return std::unexpected(selection.error());
    s.selection = {(*selection)[0], (*selection)[1], (*selection)[2]};
    auto strip = floats(*f[8], kStripFields, "StripSpec");
    if (!strip) return std::unexpected(strip.error());
    s.strip = {(*strip)[0], (*strip)[1], (*strip)[2], (*strip)[3]};
    return s;
  }

  Result<Sheen> sheen(const JsonValue& value) const {
    auto both = floats(value, kSheenFields, "Sheen");
    if (!both) return std::unexpected(both.error());
    return Sheen{(*both)[0], (*both)[1]};
  }

  // Reads a light and dark pair of whatever read_one yields. `name` goes only to record, and light
  // is read first, so its fault wins when both are bad.
  template <class T, class ReadOne>
  Result<ByMode<T>> by_mode(const JsonValue& value, std::string_view name, ReadOne read_one) const {
    std::array<const JsonValue*, std::size(kByModeFields)> f{};
    if (auto read = record(value, kByModeFields, name, f); !read) return std::unexpected(read.error());
    auto light = read_one(*f[0]);
    if (!light) return std::unexpected(light.error());
    auto dark = read_one(*f[1]);
    if (!dark) return std::unexpected(dark.error());
    return ByMode<T>{*light, *dark};
  }

  Result<SkinEntry> entry(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kEntryFields)> f{};
    if (auto read = record(value, kEntryFields, "SkinEntry", f); !read) return std::unexpected(read.error());
    SkinEntry entry;
    if (!f[0]->is_string()) return fault(json_type_fault(*f[0], "a string"), *f[0]);
    entry.id = f[0]->text;
    // A missing field and an explicit null both leave the optional empty, here and for stripY and
    // bubble. The palette's frost is stricter.
    if (f[1] != nullptr && !f[1]->is_null()) {
      if (!f[1]->is_string()) return fault(json_type_fault(*f[1], "a string"), *f[1]);
      entry.backdrop = f[1]->text;
    }
    if (f[2] != nullptr && !f[2]->is_null()) {
      auto strip_y = f32(*f[2]);
      if (!strip_y) return std::unexpected(strip_y.error());
      entry.strip_y = *strip_y;
    }
    if (f[3] != nullptr && !f[3]->is_null()) {
      auto bubble = this->bubble(*f[3]);
      if (!bubble) return std::unexpected(bubble.error());
      entry.bubble = *bubble;
    }
    auto light = palette(*f[4]);
    if (!light) return std::unexpected(light.error());
    entry.light = *light;
    auto dark = palette(*f[5]);
    if (!dark) return std::unexpected(dark.error());
    entry.dark = *dark;
    return entry;
  }

  Result<BubbleSpec> bubble(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kBubbleFields)> f{};
    if (auto read = record(value, kBubbleFields, "BubbleSpec", f); !read) return std::unexpected(read.error());
    std::array<float, 6> v{};
    // The positions of the float fields in kBubbleFields; 3 is the style's string, and 7 and 8 are
    // read as bytes. The two numberings part after the style: v[3] comes from field 4, edgeInset.
    constexpr std::size_t kFloatFields[] = {0, 1, 2, 4, 5, 6};
    for (std::size_t i = 0; i < 6; ++i) {
      auto read = f32(*f[kFloatFields[i]]);
      if (!read) return std::unexpected(read.error());
      v[i] = *read;
    }
    if (!f[3]->is_string()) return fault(json_type_fault(*f[3], "a string"), *f[3]);
    std::optional<BubbleStyle> style;
    for (std::size_t i = 0; i < std::size(kBubbleStyles); ++i) {
      // The match is exact, so "Glass" with a capital is refused as an unknown variant.
      if (f[3]->text == kBubbleStyles[i]) style = static_cast<BubbleStyle>(i);
    }
    if (!style) return fault(unknown_variant_message(f[3]->text, kBubbleStyles), *f[3]);
    auto padding = u8(*f[7]);
    if (!padding) return std::unexpected(padding.error());
    auto gap = u8(*f[8]);
    if (!gap) return std::unexpected(gap.error());
    // Positional, in the member order of BubbleSpec, with the style between the third and fourth
    // floats.
    return BubbleSpec{v[0], v[1], v[2], *style, v[3], v[4], v[5], *padding, *gap};
  }

  Result<SkinPalette> palette(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kPaletteFields)> f{};
    if (auto read = record(value, kPaletteFields, "SkinPalette", f); !read) return std::unexpected(read.error());
    std::array<std::uint32_t, 6> colours{};
    // The six required colours come first in kPaletteFields, in the member order of SkinPalette,
    // so one index serves both.
    for (std::size_t i = 0; i < 6; ++i) {
      auto c = colour(*f[i]);
      if (!c) return std::unexpected(c.error());
      colours[i] = *c;
    }
    SkinPalette p{colours[0], colours[1], colours[2], colours[3], colours[4], colours[5], std::nullopt, 0.0F};
    // Absent means none; a null is no colour and is refused.
    if (f[6] != nullptr) {
      auto frost = colour(*f[6]);
      if (!frost) return std::unexpected(frost.error());
      p.frost = *frost;
    }
    // Read independently of frost: either may be given without the other, and a missing frostAlpha
    // leaves 0.
    if (f[7] != nullptr) {
      auto alpha = f32(*f[7]);
      if (!alpha) return std::unexpected(alpha.error());
      p.frost_alpha = *alpha;
    }
    return p;
  }

  Result<std::uint32_t> colour(const JsonValue& value) const {
    if (!value.is_string()) return fault(json_type_fault(value, "a string"), value);
    const std::string& text = value.text;
    const auto bad = [&] { return fault("色值格式应为 #RRGGBB：" + text, value); };
    // The length is checked first, so text[0] and the six digits read below all exist. Short forms
    // and forms with an alpha are refused.
    if (text.size() != 7 || text[0] != '#') return bad();
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = text[i];
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return bad();
      }
      // Each digit pushes the earlier ones up four bits: "#1A2B3C" goes 0x1, 0x1A, 0x1A2 and so on
      // to 0x1A2B3C.
      rgb = (rgb << 4) | digit;
    }
    return rgb;
  }

  // To be called only when at least one of the three has failed: c's error is taken without a test
  // once a and b prove good.
  template <class A, class B, class C>
  static std::unexpected<std::string> first_error(const A& a, const B& b, const C& c) {
    if (!a) return std::unexpected(a.error());
    if (!b) return std::unexpected(b.error());
    return std::unexpected(c.error());
  }

};

bool in_skin_order(const SkinSpec& skins) {
  const auto& names = SettingEnum<Skin>::kNames;
  // The sizes must agree before the loop, which indexes names by the entry's position.
  if (skins.skins.size() != std::size(names)) return false;
  for (std::size_t v = 0; v < skins.skins.size(); ++v) {
    const SkinEntry& entry = skins.skins[v];
    if (entry.id != names[v]) return false;
    // Treats the skins from Grassland to Starry as one unbroken run of the enum, so a skin added
    // between them counts as a backdrop skin.
    const bool backdrop_skin = v >= static_cast<std::size_t>(Skin::Grassland) && v <= static_cast<std::size_t>(Skin::Starry);
    // A backdrop skin has to name its own id as its backdrop, and the others must have none. An
    // empty optional never equals a name, so a missing backdrop fails the first case.
    if (backdrop_skin ? entry.backdrop != names[v] : entry.backdrop.has_value()) return false;
  }
  return true;
}

}  // namespace

std::string_view embedded_candidate_skins_text() {
  // The length is the distance between the two symbols, so the text needs no terminating zero.
  return {tavn_candidate_skins_begin, static_cast<std::size_t>(tavn_candidate_skins_end - tavn_candidate_skins_begin)};
}

// Parse and reader faults get the prefix, while the order message stands alone. Order is checked
// last, as it needs every entry already converted.
Result<SkinSpec> parse_skin_spec(std::string_view text) {
  auto root = parse_json(text);
  if (!root) return fail(std::string(kSkinsFaultPrefix) + embedded_parse_fault(root.error(), text));
  auto skins = SkinsReader(text).skins(*root);
  if (!skins) return fail(std::string(kSkinsFaultPrefix) + skins.error());
  if (!in_skin_order(*skins)) return fail(std::string(kSkinOrderMessage));
  return skins;
}

const SkinSpec& skin_spec() {
  static std::once_flag once;
  static std::optional<SkinSpec> skins;
  // A defect panics out of the first call and leaves the value unmade, so every later use stops too.
  std::call_once(once, [] {
    auto parsed = parse_skin_spec(embedded_candidate_skins_text());
    if (!parsed) panic(parsed.error());
    skins = std::move(*parsed);
  });
  // call_once returns normally only after the value has been set, so the optional is full here.
  // Nothing changes it afterwards, and threads can read it without a lock.
  return *skins;
}

// The index is not checked here: parsing has made sure that there are exactly as many entries as
// Skin has names.
const SkinEntry& skin_entry(Skin skin) { return skin_spec().skins[static_cast<std::size_t>(skin)]; }

}  // namespace tavn
