// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_parameters.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "data_files/embedded_records.h"
#include "ime_core/base/embed_file.h"
#include "ime_core/json/json_describe.h"
#include "threads/panic.h"

#ifndef TAVN_HUD_PARAMETERS_FILE
#error "TAVN_HUD_PARAMETERS_FILE must name hud-parameters.json"
#endif

// Embeds the HUD's JSON document in the program and turns it into one checked HudParameters
// record. parse_hud_parameters parses the text and has HudParametersReader go through the
// sections, ending at the first fault and handing it back as text. hud_parameters_or_stop turns
// that fault, a wrong version or a wrong colour source into a panic, and hud_parameters keeps the
// result for the life of the process. Values are picked by their key's index in the field tables,
// so a table and the code that reads it must change together.
asm(TAVN_EMBED_FILE(tavn_hud_parameters, TAVN_HUD_PARAMETERS_FILE));

extern "C" {
// The symbols are defined by the assembler statement above under plain names, so they need C
// linkage to be found.
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_hud_parameters)
}

namespace tavn {
namespace {

constexpr JsonRecordField kDocumentFields[] = {{"version"},    {"colorSource"}, {"recording"}, {"language"},
                                               {"typography"}, {"motion"},      {"material"}};
// The floats are copied by position into HudRecordingTokens, so this order must also be that of
// its members. Two swapped keys would still compile and would exchange, say, height and radius.
constexpr JsonRecordField kRecordingFields[] = {{"height"},        {"radius"},         {"inset"},
                                                {"waveformWidth"}, {"waveformHeight"}, {"stopSize"}};
constexpr JsonRecordField kLanguageFields[] = {{"height"}, {"radius"}, {"inset"}};
constexpr JsonRecordField kTypographyFields[] = {{"size"}, {"weight"}};
// The durations come first because motion() reads entries 0 to 2 as integers in a loop and entry 3
// as a float.
constexpr JsonRecordField kMotionFields[] = {{"enterMs"}, {"exitMs"}, {"transitionMs"}, {"offset"}};
constexpr JsonRecordField kMaterialFields[] = {{"opacity"}, {"borderOpacity"}, {"shadowLight"}, {"shadowDark"}};

constexpr std::uint32_t kHudParametersVersion = 1;
constexpr std::string_view kHudColorSource = "appTheme";

class HudParametersReader : public EmbeddedRecordReader {
 public:
  using EmbeddedRecordReader::EmbeddedRecordReader;

  Result<HudParameters> params(const JsonValue& root) const {
    std::array<const JsonValue*, std::size(kDocumentFields)> f{};
    // f starts as null pointers, and its entries are used only once record() has succeeded. Its
    // size comes from the table, but the indices below are written by hand.
    if (auto read = record(root, kDocumentFields, "HudParameters", f); !read) return std::unexpected(read.error());
    HudParameters params;
    auto version = u32(*f[0]);
    if (!version) return std::unexpected(version.error());
    params.version = *version;
    auto color_source = string(*f[1]);
    if (!color_source) return std::unexpected(color_source.error());
    params.color_source = std::move(*color_source);
    auto recording = floats(*f[2], kRecordingFields, "RecordingTokens");
    if (!recording) return std::unexpected(recording.error());
    const auto& r = *recording;
    params.recording = {r[0], r[1], r[2], r[3], r[4], r[5]};
    auto language = floats(*f[3], kLanguageFields, "LanguageTokens");
    if (!language) return std::unexpected(language.error());
    params.language = {(*language)[0], (*language)[1], (*language)[2]};
    auto typography = this->typography(*f[4]);
    if (!typography) return std::unexpected(typography.error());
    params.typography = *typography;
    auto motion = this->motion(*f[5]);
    if (!motion) return std::unexpected(motion.error());
    params.motion = *motion;
    auto material = floats(*f[6], kMaterialFields, "MaterialTokens");
    if (!material) return std::unexpected(material.error());
    const auto& m = *material;
    params.material = {m[0], m[1], m[2], m[3]};
    return params;
  }

 private:
  // Read field by field, not with floats(), because the weight is a 16-bit integer.
  Result<HudTypographyTokens> typography(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kTypographyFields)> f{};
    if (auto read = record(value, kTypographyFields, "TypographyTokens", f); !read) {
      return std::unexpected(read.error());
    }
    const auto size = f32(*f[0]);
    if (!size) return std::unexpected(size.error());
    const auto weight = u16(*f[1]);
    if (!weight) return std::unexpected(weight.error());
    return HudTypographyTokens{*size, *weight};
  }

  Result<HudMotionTokens> motion(const JsonValue& value) const {
    std::array<const JsonValue*, std::size(kMotionFields)> f{};
    if (auto read = record(value, kMotionFields, "MotionTokens", f); !read) return std::unexpected(read.error());
    HudMotionTokens motion;
    // In the order of kMotionFields: entry 0 goes to enter_ms, entry 2 to transition_ms. A further
    // duration needs a place in both lists, and the index of offset moves with it.
    std::uint64_t* const durations[] = {&motion.enter_ms, &motion.exit_ms, &motion.transition_ms};
    for (std::size_t i = 0; i < std::size(durations); ++i) {
      const auto ms = u64(*f[i]);
      if (!ms) return std::unexpected(ms.error());
      *durations[i] = *ms;
    }
    const auto offset = f32(*f[3]);
    if (!offset) return std::unexpected(offset.error());
    motion.offset = *offset;
    return motion;
  }
};

// The stop of a check the build's own document must pass, with what it held and what it must hold.
void stop_unless_equal(std::string_view what, const std::string& found, const std::string& required) {
  if (found == required) return;
  panic(fmt::format("assertion `left == right` failed: HUD parameter `{}`\n  left: {}\n right: {}", what, found,
                    required));
}

}  // namespace

std::string_view embedded_hud_parameters_document() {
  // The length is the distance between the two symbols, so no terminating zero is needed. The view
  // stays valid as long as the program runs.
  return {tavn_hud_parameters_begin, static_cast<std::size_t>(tavn_hud_parameters_end - tavn_hud_parameters_begin)};
}

std::variant<HudParameters, std::string> parse_hud_parameters(std::string_view text) {
  auto root = parse_json(text);
  if (!root) return embedded_parse_fault(root.error(), text);
  auto params = HudParametersReader(text).params(*root);
  if (!params) return std::move(params.error());
  return std::move(*params);
}

HudParameters hud_parameters_or_stop(std::string_view text) {
  auto parsed = parse_hud_parameters(text);
  // The std::get below relies on panic not returning, as it would throw if the variant held the
  // fault.
  if (auto* fault = std::get_if<std::string>(&parsed)) panic(fmt::format("{}: {}", kHudParametersParseStop, *fault));
  HudParameters params = std::get<HudParameters>(std::move(parsed));
  // The parser accepts any version that fits the field, so this is where one is refused: version 2
  // stops with left 2 and right 1.
  stop_unless_equal("version", std::to_string(params.version), std::to_string(kHudParametersVersion));
  stop_unless_equal("colorSource", json_quoted_for_message(params.color_source),
                    json_quoted_for_message(kHudColorSource));
  return params;
}

const HudParameters& hud_parameters() {
  static std::once_flag once;
  static std::optional<HudParameters> params;
  // A defect panics out of the first call and leaves the value unmade, so every later use stops too.
  std::call_once(once, [] { params = hud_parameters_or_stop(embedded_hud_parameters_document()); });
  // Reached only after the guarded call has filled the value, which is not written again, so
  // callers on any thread may keep the reference.
  return *params;
}

}  // namespace tavn
