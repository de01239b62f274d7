// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts and items the panel samples show: four phrases in four scripts, three clipboard
// entries of different ages, the translation window's recents and its text-mode and AI writing
// texts. Ages are counted from a fixed reference time so the pictures never follow the clock.
#include <array>
#include <cstdint>
#include <string_view>

namespace tavn {

struct PhraseSample {
  std::string_view id;
  std::string_view text;
  std::string_view shortcut;  // empty for none
  bool pinned = false;
};

// The Mongolian phrase keeps its vowel separator (U+180E) before the final vowel of "bayina".
inline constexpr std::array<PhraseSample, 4> kPhraseSamples{{
    {"0", "您好,我稍后回复您。", "hh", true},
    {"1", "ᠰᠠᠢᠨ ᠪᠠᠶᠢᠨ\u180Eᠠ ᠤᠤ", "", false},
    {"2", "收到,谢谢!", "sd", false},
    {"3", "رەھمەت سىزگە", "", false},
}};

struct ClipSample {
  std::string_view text;
  std::string_view device;  // empty: copied on this computer
  std::int64_t at = 0;      // Unix seconds
};

// The clipboard entries are 30 seconds, 10 minutes and 2 hours old at this time.
inline constexpr std::int64_t kSampleReferenceTime = 1800000000;

inline constexpr std::array<ClipSample, 3> kClipSamples{{
    {"https://example.com/downloads/tavn-type-setup.exe", "", 1799999970},
    {"会议纪要:下周一前提交方案初稿", "iPhone", 1799999400},
    {"ཞབས་ཏོག་ལ་ཐུགས་རྗེ་ཆེ།", "", 1799992800},
}};

inline constexpr std::array<std::string_view, 4> kTranslationRecentSamples{
    "今天天气很好", "ᠥᠨᠥᠳᠥᠷ ᠲᠡᠩᠷᠢ ᠰᠠᠶᠢᠬᠠᠨ ᠪᠠᠶᠢᠨᠠ", "ياخشىمۇسىز", "你好"};

inline constexpr std::string_view kTranslationSourceSample = "今天天气很好,我们一起去草原上放羊。";
inline constexpr std::string_view kTranslationResultSample =
    "ᠥᠨᠥᠳᠥᠷ ᠲᠡᠩᠷᠢ ᠰᠠᠶᠢᠬᠠᠨ ᠪᠠᠶᠢᠨᠠ᠂ ᠪᠢᠳᠡ ᠬᠠᠮᠲᠤ ᠲᠠᠯᠠ ᠳᠤ ᠬᠣᠨᠢ ᠬᠠᠷᠢᠭᠤᠯᠬᠤ ᠪᠠᠷ ᠶᠠᠪᠤᠶᠠ᠃";
inline constexpr std::string_view kAiWritingSourceSample = "明天下午三点开会,请大家准时参加";
inline constexpr std::string_view kAiWritingResultSample = "各位好:明天(周三)下午 3:00 召开例会,请大家准时参加。";

}  // namespace tavn
