// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small valid input documents for the handling and program tests, written by the test writers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image_writer/image_writer.h"
#include "pdf_writer/pdf_writer.h"

namespace tavn::decode::testing {

// An opaque RGBA image of one colour: (red, 255, 255).
inline std::string png_file(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
  const testdata::FileBytes bytes = testdata::png_file(testdata::solid_image(width, height, red, 255, 255));
  return std::string(bytes.begin(), bytes.end());
}

inline pdf_writer::Page empty_page() {
  pdf_writer::Page page;
  page.media_box = {0, 0, 200, 100};
  return page;
}

// A PDF of `pages` empty pages of 200 × 100 points.
inline std::string pdf_document(std::size_t pages) {
  pdf_writer::Document document;
  for (std::size_t i = 0; i < pages; ++i) document.pages.push_back(empty_page());
  return pdf_writer::write_pdf(document);
}

// A one-page PDF whose page tree claims `pages` pages.
inline std::string pdf_claiming_pages(long long pages) {
  return pdf_writer::write_pdf({{empty_page()}, pages});
}

}  // namespace tavn::decode::testing
