// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document as one line of UTF-8 for tests and tavn-tip-sim: the text with every live
// composition between "⟨" and "⟩", every selection as "|" (a caret) or between "[" and "]", and,
// when any of the text has a display attribute, two spaces and "[composing: <description>]".
// Where marks meet, the ends come first: "⟩", "]", then an empty composition "⟨⟩", then "|" or
// "[", then "⟨"; so `你⟨hao⟩|` has the caret after the composition. The description of an atom
// comes from its display attribute (solid, dot, dash, squiggle or no underline, and the line's
// colour: COLOR_WINDOWTEXT, another "system colour N", "#RRGGBB" or "none"), or is "atom N" when
// the atom or its attribute cannot be found; several atoms are described in text order, joined by
// "; ".
#include <functional>
#include <string>
#include <string_view>

#include "sim/contexts.h"
#include "tip/tsf/display_attribute.h"
#include "tip/tsf/profiles.h"

namespace tavn::sim {

// The description of one atom; empty when it cannot be found.
using DescribeAtom = std::function<std::string(TfGuidAtom)>;

// Shown inside a window's own text (a transitory context over an editor), the line goes between
// the window's text before and after its caret, the attributes' description still last.
std::string render_document(const SimContext& context, const DescribeAtom& describe, std::string_view before = {},
                            std::string_view after = {});

// UTF-16 text as UTF-8; a unit of a broken pair is U+FFFD.
std::string utf8_of(std::u16string_view text);

// "solid underline, COLOR_WINDOWTEXT"
std::string describe_display_attribute(const tsf::TF_DISPLAYATTRIBUTE& attribute);

// The atom's GUID through the category manager, then the attribute through the text service's
// ITfDisplayAttributeProvider (GetDisplayAttributeInfo, GetAttributeInfo); empty when any step
// fails or either is missing.
std::string describe_atom(TfGuidAtom atom, tsf::ITfCategoryMgr* categories, IUnknown* text_service);

}  // namespace tavn::sim
