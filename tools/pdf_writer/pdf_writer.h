// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small PDF files written object by object for the decoder's tests, fuzz seeds and benchmark:
// page boxes, /Rotate, text in a named font that is not embedded, and password encryption.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::pdf_writer {

struct Box {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

inline constexpr Box kA4{0, 0, 595.2756, 841.8898};
inline constexpr Box kLetter{0, 0, 612, 792};

// Font descriptor flags.
inline constexpr int kFixedPitch = 1;
inline constexpr int kSerif = 2;
inline constexpr int kNonsymbolic = 32;
inline constexpr int kItalic = 64;
inline constexpr int kForceBold = 1 << 18;

enum class FontKind {
  kSimple,     // Type1, WinAnsi codes with optional /Differences from code 128
  kGb1Type0,   // Type0 over a CIDFontType0 of Adobe-GB1, codes as UniGB-UCS2-H (UTF-16BE)
};

struct Font {
  std::string base_font;
  FontKind kind = FontKind::kSimple;
  int flags = kNonsymbolic;
  // Glyph names for codes 128, 129, … of a simple font (e.g. "uni4E2D").
  std::vector<std::string> differences;
};

struct Text {
  double x = 72;
  double y = 720;
  double size = 24;
  std::string codes;  // the bytes shown
};

struct Page {
  Box media_box = kA4;
  std::optional<Box> crop_box;
  int rotate = 0;
  std::optional<Font> font;  // resource /F1
  std::vector<Text> texts;
};

struct Document {
  std::vector<Page> pages;
  // A page tree /Count other than the number of pages (a damaged or hostile file).
  std::optional<long long> declared_count;
};

// The file: header, numbered objects, cross-reference table and trailer.
std::string write_pdf(const Document& document);

// The file rewritten by MuPDF with AES-128 encryption; an empty user password makes a document
// that opens without one and is locked against editing only. Throws std::runtime_error.
std::string encrypt_pdf(std::string_view pdf, std::string_view user_password, std::string_view owner_password);

// Three A4 pages a person can look at: Chinese in the non-embedded SimSun, Latin text, and a page
// turned by 90 degrees.
Document sample_document();

// Code units of UniGB-UCS2-H for UTF-16 text (Basic Multilingual Plane only).
std::string ucs2_codes(std::u16string_view text);

}  // namespace tavn::pdf_writer
