// SPDX-License-Identifier: Apache-2.0
// tavn-sample-pdf OUT: writes a three-page PDF to look at through the document decoder (Chinese
// text in the non-embedded SimSun, Latin text, a page turned by 90 degrees).
#include <cstdio>
#include <fstream>

#include "pdf_writer/pdf_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavn-sample-pdf OUT\n", stderr);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tavn::pdf_writer::write_pdf(tavn::pdf_writer::sample_document());
  if (!out.flush()) {
    std::fprintf(stderr, "tavn-sample-pdf: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
