// SPDX-License-Identifier: Apache-2.0
#include "decode/binding_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn::decode {
namespace {

// Pins the exact text and digests that tie a decoded page to its input, so a change in the format
// shows up as a failing literal. A language and a list of source files become one JSON text
// through binding_text, input_digest gives a digest for the same pair, and page_binding_key adds
// three numbers to that digest to give the page's key. The tests start from one small image record
// and vary one thing at a time.
SourceFile abc_image() {
  SourceFile source;
  source.content_key = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  source.byte_length = 3;
  source.page_count = 1;
  source.is_pdf = false;
  return source;
}

TEST(BindingKey, WorkedExampleOfOneImage) {
  const std::vector<SourceFile> sources = {abc_image()};
  EXPECT_EQ(binding_text("zh", sources),
            R"(["tavn.batch-ocr.input.v1","zh",[["ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",3,1,false]]])");
  const Sha256Digest digest = input_digest("zh", sources);
  EXPECT_EQ(hex_lower(digest), "756138b37701a49ebd05de93c404ac76c7f4015d7a27fb214915682ad3787b04");
  EXPECT_EQ(page_binding_key(digest, 0, 0, 0), "05d2a23a070c27f631c61968773ffd6587e9903f863f4409308b9b7e8c200523");
}

TEST(BindingKey, TextEscapesTheLanguageAndListsEverySource) {
  SourceFile pdf = abc_image();
  pdf.content_key = std::string(64, 'c');
  pdf.byte_length = 900;
  pdf.page_count = 12;
  pdf.is_pdf = true;
  const std::vector<SourceFile> sources = {pdf, abc_image()};
  // Sources stay in the order given, the PDF before the image. The quote and the newline in the
  // language come out as two-character escapes, while sizes, page counts and the PDF flag are bare
  // JSON values.
  EXPECT_EQ(binding_text("z\"\n", sources), "[\"tavn.batch-ocr.input.v1\",\"z\\\"\\n\",[[\"" + std::string(64, 'c') +
                                               "\",900,12,true],[\"" + abc_image().content_key + "\",3,1,false]]]");
}

TEST(BindingKey, EveryPlaceOfAPageGivesItsOwnKey) {
  const Sha256Digest digest = input_digest("zh", std::vector<SourceFile>{abc_image()});
  const std::string base = page_binding_key(digest, 1, 1, 1);
  EXPECT_NE(page_binding_key(digest, 2, 1, 1), base);
  EXPECT_NE(page_binding_key(digest, 1, 2, 1), base);
  EXPECT_NE(page_binding_key(digest, 1, 1, 2), base);
  // The three numbers are not summed or overlapped into one field.
  EXPECT_NE(page_binding_key(digest, std::uint64_t{1} << 32, 0, 0), page_binding_key(digest, 0, 0, 0));
  // The same 1 in another position must give another key; a sum of the numbers would make these
  // two equal.
  EXPECT_NE(page_binding_key(digest, 0, 1, 0), page_binding_key(digest, 1, 0, 0));
  EXPECT_NE(page_binding_key(input_digest("en", std::vector<SourceFile>{abc_image()}), 1, 1, 1), base);
}

}  // namespace
}  // namespace tavn::decode
