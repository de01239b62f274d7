// SPDX-License-Identifier: Apache-2.0
#include "settings/output_encoding.h"

#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {

std::string encode_output_text(MongolianEncodingMode mode, std::string_view text) {
  switch (mode) {
    case MongolianEncodingMode::Gb2010: return gb2010_convert_guarded(text);
    case MongolianEncodingMode::Android: return gb2010_convert_locked(text);
    case MongolianEncodingMode::Menksoft: return unicode_to_menksoft_text(text);
    case MongolianEncodingMode::Unicode: break;
  }
  return std::string(text);
}

}  // namespace tavn
