// SPDX-License-Identifier: Apache-2.0
#include "decode/source_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavn::decode {
namespace {

// Both slashes separate components, whatever the platform the test runs on. A trailing separator
// or a final `.` is skipped, so `docs/x.png/./` gives `x.png`, but a final `..`, a root or a bare
// drive gives an empty name.
TEST(SourceFileName, IsTheLastNormalComponent) {
  const struct {
    std::string_view path;
    std::string_view name;
  } cases[] = {
      {"a.pdf", "a.pdf"},          {"/tmp/docs/a.pdf", "a.pdf"},  {"C:\\scans\\b.png", "b.png"},
      {"docs/sub/", "sub"},        {"docs/x.png/./", "x.png"},    {"docs/..", ""},
      {"/", ""},                   {"C:\\", ""},                  {"C:", ""},
      {"", ""},                    {"./.pdf", ".pdf"},            {"mixed/sep\\c.tif", "c.tif"},
  };
  for (const auto& c : cases) EXPECT_EQ(source_file_name(c.path), c.name) << c.path;
}

TEST(IsPdfSource, TheExtensionDecidesElseTheContent) {
  const std::string pdf = "%PDF-1.7\n";
  const std::string png = "\x89PNG\r\n";
  // The span borrows the string's bytes, so the string must outlive the call that uses it.
  const auto bytes = [](const std::string& s) {
    return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  // Only the last extension counts, in either case. A name that is just `.pdf` has no extension,
  // so its content decides. The literal with the fullwidth letter is split because `d` would
  // otherwise be read as part of the hex escape.
  const struct {
    std::string_view name;
    const std::string& content;
    bool pdf;
  } cases[] = {
      {"SCAN.Pdf", png, true},       {"a.pdf", png, true},      {"scan.pdf.png", png, false},
      {"scan.pdf.png", pdf, true},   {".pdf", png, false},      {".pdf", pdf, true},
      {"noext", pdf, true},          {"noext", png, false},     {"a.pdfx", png, false},
      {"..", pdf, true},             {"a.pd", png, false},      {"a.\xEF\xBD\x90" "df", png, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_pdf_source(c.name, bytes(c.content)), c.pdf) << c.name;
  // Four bytes of the signature aren't enough.
  EXPECT_FALSE(is_pdf_source("x", bytes(std::string("%PDF"))));
}

}  // namespace
}  // namespace tavn::decode
