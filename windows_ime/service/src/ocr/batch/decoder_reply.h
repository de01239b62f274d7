// SPDX-License-Identifier: Apache-2.0
#pragma once
// One reply line of the document decoder read strictly: a key given twice anywhere, a missing
// page field, a number beyond its field's width or a value of another type refuses the whole line,
// so a damaged reply never becomes a page list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ocr/batch/input_page.h"

namespace tavn {

// Null counts as absent for both.
struct DecoderReply {
  std::optional<std::vector<InputPage>> pages;
  std::optional<std::string> error;
};

// The reply, or the JSON reader's words for the first fault, e.g. "missing field `label` at line
// 1 column 93". Blanks (space, tab, CR, LF) may stand around the one value; keys the reply or a
// page does not know are skipped.
Result<DecoderReply> read_decoder_reply(std::string_view line);

}  // namespace tavn
