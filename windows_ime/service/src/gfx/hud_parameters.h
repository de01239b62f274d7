// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's shared parameters: the sizes of its recording and language pills, its text, the timings
// of its motion and the strength of its material, read once from the document built into the
// service. Colours come from the application theme, not from here.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tavn {

struct HudRecordingTokens {
  float height = 0;
  float radius = 0;
  float inset = 0;
  float waveform_width = 0;
  float waveform_height = 0;
  float stop_size = 0;
  friend bool operator==(const HudRecordingTokens&, const HudRecordingTokens&) = default;
};

struct HudLanguageTokens {
  float height = 0;
  float radius = 0;
  float inset = 0;
  friend bool operator==(const HudLanguageTokens&, const HudLanguageTokens&) = default;
};

struct HudTypographyTokens {
  float size = 0;
  std::uint16_t weight = 0;
  friend bool operator==(const HudTypographyTokens&, const HudTypographyTokens&) = default;
};

struct HudMotionTokens {
  std::uint64_t enter_ms = 0;
  std::uint64_t exit_ms = 0;
  std::uint64_t transition_ms = 0;
  float offset = 0;
  friend bool operator==(const HudMotionTokens&, const HudMotionTokens&) = default;
};

struct HudMaterialTokens {
  float opacity = 0;
  float border_opacity = 0;
  float shadow_light = 0;
  float shadow_dark = 0;
  friend bool operator==(const HudMaterialTokens&, const HudMaterialTokens&) = default;
};

struct HudParameters {
  std::uint32_t version = 0;
  std::string color_source;
  HudRecordingTokens recording;
  HudLanguageTokens language;
  HudTypographyTokens typography;
  HudMotionTokens motion;
  HudMaterialTokens material;
  friend bool operator==(const HudParameters&, const HudParameters&) = default;
};

// The document as it is built into the service.
std::string_view embedded_hud_parameters_document();

// The document read into the record (version and colour source not checked yet), or the reader's
// description of the first error with its line and column.
std::variant<HudParameters, std::string> parse_hud_parameters(std::string_view text);

// What the process stops with when a document cannot be read, before the reader's description.
inline constexpr std::string_view kHudParametersParseStop = "HUD 共享参数应为有效 JSON";

// The document read and checked (version 1, colours from the application theme), or a stop of the
// process: each fault is a defect of the build.
HudParameters hud_parameters_or_stop(std::string_view text);

// The shared record: the embedded document parsed and checked on the first call, under a once-only
// guard; a failure stops the process, as the document is part of the build.
const HudParameters& hud_parameters();

// Below 700 the HUD's text uses the regular font chain.
inline bool hud_text_is_bold(const HudParameters& params) { return params.typography.weight >= 700; }

// The HUD window's motion, from the elapsed time of an animation of the given duration.
// Progress: elapsed / duration (a duration of 0 counts as 1), capped at 1.
double hud_progress(std::uint64_t elapsed_ms, std::uint64_t duration_ms);
// What is still to appear, (1 - p)^3, and what has already gone while disappearing, e^2.
double hud_enter_remaining(double enter_progress);
double hud_exit_remaining(double exit_progress);
// The window's alpha, round(255 x (1 - remaining)).
std::uint8_t hud_alpha(double remaining);
// How far the window is moved down, round(offset x dpi / 96 x remaining) pixels.
int hud_slide_px(float offset, std::uint32_t dpi, double remaining);
// The new picture's weight in a state change's cross-fade, 1 - (1 - p)^3.
double hud_crossfade_weight(double transition_progress);

}  // namespace tavn
