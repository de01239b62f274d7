// SPDX-License-Identifier: Apache-2.0
#include "sim/document_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "sim/categories.h"
#include "sim/host.h"

namespace tavn::sim {
namespace {

// Renders a context as one line of UTF-8. The marks are first gathered by text position, then the
// text is walked once, with the marks of each position written before its unit, and the
// descriptions of the display attributes come last through a callback. SimHost supplies a callback
// that asks the category manager and its text service. This encoder does not check for surrogates:
// its callers join pairs and replace lone halves before they call it.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+4F60 becomes E4 BD A0.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The marks that stand before the unit at one position.
struct Marks {
  // Counted, since several compositions may end at one position. The fields stand in the order
  // append_marks writes them.
  int composition_ends = 0;
  bool selection_end = false;
  int empty_compositions = 0;
  bool caret = false;
  bool selection_start = false;
  int composition_starts = 0;
};

std::vector<Marks> marks_of(const SimContext& context) {
  // One entry more than there are units, for marks at the end of the text. Spans and selections
  // index it unchecked, so they must lie within 0..size.
  std::vector<Marks> marks(context.text().size() + 1);
  for (const ComPtr<SimComposition>& composition : context.compositions()) {
    const Anchors& span = composition->span();
    // An empty span needs its own count: as a start and an end at one position it would come out
    // as "⟩⟨", because ends are written first.
    if (span.start == span.end) {
      ++marks[span.start].empty_compositions;
    } else {
      ++marks[span.start].composition_starts;
      ++marks[span.end].composition_ends;
    }
  }
  for (const Selection& selection : context.selections()) {
    if (selection.anchors.start == selection.anchors.end) {
      marks[selection.anchors.start].caret = true;
    } else {
      marks[selection.anchors.start].selection_start = true;
      marks[selection.anchors.end].selection_end = true;
    }
  }
  return marks;
}

// Closing marks go before opening ones so that neighbours do not seem to overlap: compositions
// 0..2 and 2..3 of "abc" give "⟨ab⟩⟨c⟩".
void append_marks(std::string& out, const Marks& marks) {
  for (int i = 0; i < marks.composition_ends; ++i) out += "⟩";
  if (marks.selection_end) out += "]";
  for (int i = 0; i < marks.empty_compositions; ++i) out += "⟨⟩";
  if (marks.caret) out += "|";
  if (marks.selection_start) out += "[";
  for (int i = 0; i < marks.composition_starts; ++i) out += "⟨";
}

std::string describe_line_style(tsf::TF_DA_LINESTYLE style) {
  switch (style) {
    case tsf::TF_LS_SOLID: return "solid underline";
    case tsf::TF_LS_DOT: return "dot underline";
    case tsf::TF_LS_DASH: return "dash underline";
    case tsf::TF_LS_SQUIGGLE: return "squiggle underline";
    // Shares the return below with any value that has no case here.
    case tsf::TF_LS_NONE: break;
  }
  return "no underline";
}

std::string describe_colour(const tsf::TF_DA_COLOR& colour) {
  if (colour.type == tsf::TF_CT_SYSCOLOR) {
    if (colour.nIndex == tsf::COLOR_WINDOWTEXT) return "COLOR_WINDOWTEXT";
    return "system colour " + std::to_string(colour.nIndex);
  }
  if (colour.type == tsf::TF_CT_COLORREF) {
    // A COLORREF is 0x00BBGGRR.
    char text[8];
    // 0x00FF8000 gives "#0080FF": red is the low byte. Seven characters and the terminator fill
    // the buffer exactly.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour.cr & 0xFF),
                  static_cast<unsigned>((colour.cr >> 8) & 0xFF), static_cast<unsigned>((colour.cr >> 16) & 0xFF));
    return text;
  }
  return "none";
}

}  // namespace

std::string describe_display_attribute(const tsf::TF_DISPLAYATTRIBUTE& attribute) {
  return describe_line_style(attribute.lsStyle) + ", " + describe_colour(attribute.crLine);
}

std::string describe_atom(TfGuidAtom atom, tsf::ITfCategoryMgr* categories, IUnknown* text_service) {
  if (categories == nullptr || text_service == nullptr) return {};
  GUID guid;
  if (com::failed(categories->GetGUID(atom, &guid))) return {};
  ComPtr<tsf::ITfDisplayAttributeProvider> provider;
  // Success without an object counts as a failure too, here and for the attribute info below, so
  // neither pointer is used while null.
  if (com::failed(text_service->QueryInterface(tsf::IID_ITfDisplayAttributeProvider,
                                               reinterpret_cast<void**>(provider.put()))) ||
      !provider) {
    return {};
  }
  ComPtr<tsf::ITfDisplayAttributeInfo> info;
  if (com::failed(provider->GetDisplayAttributeInfo(guid, info.put())) || !info) return {};
  tsf::TF_DISPLAYATTRIBUTE attribute;
  if (com::failed(info->GetAttributeInfo(&attribute))) return {};
  return describe_display_attribute(attribute);
}

std::string utf8_of(std::u16string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (is_high_surrogate(unit) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
      // Each half carries ten bits above its base: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600.
      append_utf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00));
      // Steps over the low half, which would otherwise be written again as U+FFFD.
      ++at;
    } else {
      append_utf8(out, is_high_surrogate(unit) || is_low_surrogate(unit) ? char32_t{0xFFFD} : char32_t{unit});
    }
  }
  return out;
}

std::string render_document(const SimContext& context, const DescribeAtom& describe, std::string_view before,
                            std::string_view after) {
  const std::u16string& text = context.text();
  const std::vector<Marks> marks = marks_of(context);
  std::string line(before);
  for (std::size_t at = 0; at < text.size(); ++at) {
    append_marks(line, marks[at]);
    const char16_t unit = text[at];
    if (is_high_surrogate(unit) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
      // A mark between the halves of a pair cannot be shown: it goes before the pair.
      append_marks(line, marks[at + 1]);
      append_utf8(line, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00));
      ++at;
    } else {
      append_utf8(line, is_high_surrogate(unit) || is_low_surrogate(unit) ? char32_t{0xFFFD} : char32_t{unit});
    }
  }
  // The loop stops before this entry, which holds a caret or a closing mark at the end of the
  // text; for an empty text it is the only one.
  append_marks(line, marks[text.size()]);
  line += after;

  std::vector<TfGuidAtom> seen;
  for (const TfGuidAtom atom : context.attributes().atoms()) {
    // An atom met more than once is described once, at its first place. TF_INVALID_GUIDATOM is
    // left out, so text without attributes adds no suffix.
    if (atom != tsf::TF_INVALID_GUIDATOM && std::find(seen.begin(), seen.end(), atom) == seen.end()) {
      seen.push_back(atom);
    }
  }
  if (seen.empty()) return line;
  line += "  [composing: ";
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (i > 0) line += "; ";
    // Calling an empty std::function would throw, so without a callback each atom falls back to
    // its number.
    const std::string description = describe ? describe(seen[i]) : std::string{};
    line += description.empty() ? "atom " + std::to_string(seen[i]) : description;
  }
  return line + "]";
}

std::string SimHost::render_document(const SimContext& context, std::string_view before, std::string_view after) const {
  // Held in a local because the callback below uses the raw pointer; it must outlive the render
  // call.
  const ComPtr<CategoryManager> categories = CategoryManager::create(atoms_);
  // The qualified name is needed: inside this member the plain name would find the member itself,
  // not the free function.
  return sim::render_document(
      context, [&](TfGuidAtom atom) { return describe_atom(atom, categories.get(), text_service_.get()); }, before,
      after);
}

}  // namespace tavn::sim
