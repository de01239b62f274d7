// SPDX-License-Identifier: Apache-2.0
#include "platform/audio_output.h"

namespace tavn {

HeadlessAudioOutput& process_audio_output() {
  static HeadlessAudioOutput output;
  return output;
}

}  // namespace tavn
