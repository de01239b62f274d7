// SPDX-License-Identifier: Apache-2.0
#include "settings/output_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

TEST(OutputEncoding, OutputEncodings) {
  const std::string text = "ᠮᠣᠩᠭᠣᠯ";
  EXPECT_EQ(encode_output_text(MongolianEncodingMode::Unicode, text), text);
  EXPECT_EQ(encode_output_text(MongolianEncodingMode::Menksoft, text), unicode_to_menksoft_text(text));
  EXPECT_NE(encode_output_text(MongolianEncodingMode::Menksoft, text), text);
  // Without a table, gb2010 leaves the text and android applies its fixed rules.
  ASSERT_TRUE(gb2010_table_slot().install(nullptr));
  EXPECT_EQ(encode_output_text(MongolianEncodingMode::Gb2010, text), text);
  EXPECT_EQ(encode_output_text(MongolianEncodingMode::Android, text), gb2010_convert_locked(text));
}

}  // namespace
}  // namespace tavn
