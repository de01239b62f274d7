// SPDX-License-Identifier: Apache-2.0
#pragma once
// Inputs of the targets that read files beside a lexicon (the caches, the asset texts): the
// lexicon's bytes and the other parts, separated by a run of bytes that neither an IMLX file nor
// UTF-8 text holds in practice (0xFF is never UTF-8).
#include <string_view>

namespace tavn::fuzz {

inline constexpr std::string_view kPartSeparator = "\xFF--part--\xFF";

// The asset text files after "<language>" in a folder, numbered by their place here.
inline constexpr std::string_view kAssetTextMembers[] = {
    "_suffix_raw.tsv",  "_block.tsv",       "_keymap.tsv",       "_suffix_table.tsv", "_translit.tsv",
    "_phrase_code.tsv", "_suffix_code.tsv", "_suffix_chain.tsv", "_phrase_wl.tsv",    "_merge.tsv",
    "_gb2010.tsv",      "_s2t.tsv",         "_reading.tsv",      "_segmentation.tsv", "_stem_bigram.tsv",
    "_num_bigram.tsv",
};

}  // namespace tavn::fuzz
