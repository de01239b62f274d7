// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts the OCR kit hands to its result callback during one recognition, and the one text
// made of them: positioned items top to bottom and left to right, then loose lines as they came.
#include <string>
#include <vector>

namespace tavn {

// The callback given to the kit: appends the NUL-terminated text (ill-formed UTF-8 replaced by
// U+FFFD) to the std::vector<std::string> that user points to. Does nothing when either is null.
extern "C" void kit_result_callback(void* user, const char* text);

// A result that is JSON (an array of items, or an object whose "content" is one) gives items of a
// non-empty "txt" placed by "y"/"top_left_y" and "x"/"top_left_x"; any other result gives its
// non-blank lines. Items sorted by y then x (ties in arrival order), then the lines, joined by
// "\n" and trimmed.
std::string kit_results_text(const std::vector<std::string>& results);

}  // namespace tavn
