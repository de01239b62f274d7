// SPDX-License-Identifier: Apache-2.0
#include "audio_pcm/capture_format.h"

#include <fmt/format.h>

namespace tavn {

CaptureFormat capture_format_of(const MixFormat& mix) {
  CaptureFormat format;
  format.sample_rate = mix.sample_rate;
  format.channels = mix.channels == 0 ? std::uint16_t{1} : mix.channels;
  format.bits = mix.bits < 9 ? std::uint16_t{8} : mix.bits;
  if (mix.format_tag == kWaveFormatExtensible) {
    format.is_float = mix.sub_format == kSubtypeIeeeFloat;
  } else {
    format.is_float = mix.format_tag == kWaveFormatIeeeFloat;
  }
  return format;
}

std::string capture_format_log_line(const CaptureFormat& format, bool auto_converted) {
  return fmt::format("语音采集：{} Hz / {} 声道 / {} 位{}（系统自动转换：{}）", format.sample_rate, format.channels,
                     format.bits, format.is_float ? " float" : "", auto_converted ? "true" : "false");
}

}  // namespace tavn
