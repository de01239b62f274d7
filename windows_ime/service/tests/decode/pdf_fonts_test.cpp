// SPDX-License-Identifier: Apache-2.0
#include "decode/pdf_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <mupdf/pdf.h>

#include <string>

#include "decode/mupdf_context.h"
#include "pdf_test_support.h"
#include "pdf_writer/pdf_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::decode {
namespace {

using testing::build_fonts;
using testing::open_pdf;

// Checks which fallback font a PDF font name leads to at three depths: the name lookup alone, the
// font MuPDF loads from a generated one-page file, and the pixels of a rendered page. The loading
// tests write a PDF in memory, open it through the shared MuPDF context while the build's fallback
// fonts are active, and identify the result by its data or its name. The folder tests work on
// symlinks, so a font can be removed or swapped there while the build's own copy stays. Rendering
// takes the fonts as an argument, which lets one page be drawn with two sets and compared.
TEST(FallbackSlotForName, KeywordGroupsAreTriedInOrder) {
  const struct {
    std::string_view name;
    // 0 is the CJK group, 1 the Mongolian, 2 the Tibetan and 3 the Arabic one. NaskhSimSun holds
    // an Arabic and a CJK keyword and gets 0. No value means that no group matched.
    std::optional<FallbackSlot> slot;
  } cases[] = {
      {"SimSun", 0},
      {"ABCDEF+SIMSUN", 0},
      {"sImHeI,Bold", 0},
      {"FangSong_GB2312", 0},
      {"KaiTi", 0},
      {"MicrosoftYaHei", 0},
      {"NotoSansCJKsc", 0},
      {"STSongti-SC", 0},
      {"STHeiti", 0},
      {"Mongolian Baiti", 1},
      {"OrhonChaganTig", 1},
      {"MenkQagan", 1},
      {"MongolianArabic", 1},  // both groups: the Mongolian one is tried first
      {"NaskhSimSun", 0},
      {"Microsoft Himalaya", 2},
      {"TibetanMachineUni", 2},
      {"Arabic Typesetting", 3},
      {"NotoNaskh", 3},
      {"Arial", std::nullopt},  // "arial" holds no "arab"
      {"Arial,BoldItalic", std::nullopt},
      {"Helvetica", std::nullopt},
      {"", std::nullopt},
      {"\xE2\x84\xAA" "aiTi", 0},  // KELVIN SIGN lower-cases to k
      {"S\xC4\xB0MSUN", std::nullopt},  // U+0130 lower-cases to i and a combining dot
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fallback_slot_for_name(c.name), c.slot) << c.name;
  }
}

// Opens a one-page file with a font /F1 and loads that font as MuPDF does when it draws the page.
class LoadedFont : public ::testing::Test {
 protected:
  // The standard font whose built-in data the font reads, else the font's name (a fallback font
  // is named by its file).
  static std::string answer_of(fz_context* context, fz_font* font) {
    // MuPDF hands the FreeType face out as void*. A font without a face gives null, hence the
    // check before the stream is read.
    const auto* face = static_cast<FT_Face>(fz_font_ft_face(context, font));
    for (const char* standard : {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                                 "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
                                 "Times-Bold", "Times-Italic", "Times-BoldItalic", "Symbol", "ZapfDingbats"}) {
      int size = 0;
      const unsigned char* data = fz_lookup_base14_font(context, standard, &size);
      // A face opened from memory keeps the caller's pointer as its stream base, and the built-in
      // fonts lie at fixed addresses. Equal addresses therefore identify the font whatever name it
      // carries.
      if (data != nullptr && face != nullptr && face->stream->base == data) {
        return standard;
      }
    }
    return fz_font_name(context, font);
  }

  // Writes a page that uses the requested font, loads the font from that page's resources and
  // returns answer_of for it, or "(failed)" if MuPDF raised an error on the way. The page needs no
  // text, as the substitute is chosen when the font is loaded.
  std::string font_name(const pdf_writer::Font& requested) {
    pdf_writer::Page page;
    page.font = requested;
    const std::string file = pdf_writer::write_pdf({{page}, std::nullopt});
    fz_context* context = mupdf_context();
    // Has to stand before the load, which is when a substitute is looked up, and stays in scope
    // until after the drops.
    const ActiveFallbackFonts active(context, build_fonts());
    fz_stream* stream = nullptr;
    pdf_document* document = nullptr;
    pdf_font_desc* loaded = nullptr;
    std::string answer = "(failed)";
    fz_font* font = nullptr;
    // fz_try is built on setjmp: without fz_var, locals changed inside the block could have
    // indeterminate values after an error, and the drops below would act on them.
    fz_var(stream);
    fz_var(document);
    fz_var(loaded);
    fz_var(font);
    fz_try(context) {
      // The stream reads the bytes of file without copying them, so file must live until the
      // stream is dropped.
      stream = fz_open_memory(context, reinterpret_cast<const unsigned char*>(file.data()), file.size());
      document = pdf_open_document_with_stream(context, stream);
      // The page object and the dictionary entries are borrowed from the document and are not
      // dropped here.
      pdf_obj* resources = pdf_dict_getp(context, pdf_lookup_page_obj(context, document, 0), "Resources");
      loaded = pdf_load_font(context, document, resources, pdf_dict_getp(context, resources, "Font/F1"));
      // Set last, so a non-null font means that every earlier step succeeded. It is borrowed from
      // loaded, so its name must be read before the drops.
      font = loaded->font;
    }
    fz_catch(context) {}
    if (font != nullptr) {
      answer = answer_of(context, font);
    }
    // Released in the reverse order of their making. MuPDF's drop functions accept null, so a load
    // that stopped halfway needs no checks.
    pdf_drop_font(context, loaded);
    pdf_drop_document(context, document);
    fz_drop_stream(context, stream);
    return answer;
  }
};

TEST_F(LoadedFont, NamesWithoutKeywordsGetTheStandardFontOfTheirFlags) {
  using namespace pdf_writer;
  // Consolas sets both the fixed-pitch and the serif flag and becomes Courier, so fixed pitch
  // wins. BookAntiqua with serif alone becomes Times-Roman.
  const struct {
    Font font;
    std::string_view answer;
  } cases[] = {
      {{"Arial,Bold", FontKind::kSimple, kNonsymbolic | kForceBold, {}}, "Helvetica-Bold"},
      {{"Arial,Italic", FontKind::kSimple, kNonsymbolic | kItalic, {}}, "Helvetica-Oblique"},
      {{"Arial,BoldItalic", FontKind::kSimple, kNonsymbolic | kItalic | kForceBold, {}}, "Helvetica-BoldOblique"},
      {{"BookAntiqua", FontKind::kSimple, kNonsymbolic | kSerif, {}}, "Times-Roman"},
      {{"Consolas", FontKind::kSimple, kNonsymbolic | kFixedPitch | kSerif, {}}, "Courier"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font_name(c.font), c.answer) << c.font.base_font;
  }
}

TEST_F(LoadedFont, KeywordsAndCjkCollectionsGetTheFallbackFonts) {
  using namespace pdf_writer;
  // The last name holds no keyword; its GB1 collection alone leads to the CJK font.
  const struct {
    Font font;
    std::string_view answer;
  } cases[] = {
      {{"ABCDEF+SimSun", FontKind::kSimple, kNonsymbolic, {}}, "NotoSansCJKsc-Regular.otf"},
      {{"MongolianArabicScript", FontKind::kSimple, kNonsymbolic, {}}, "OrhonChaganTig.ttf"},
      {{"MicrosoftHimalaya", FontKind::kSimple, kNonsymbolic, {}}, "Himalaya-I.ttf"},
      {{"ArabicTypesetting", FontKind::kSimple, kNonsymbolic, {}}, "NotoNaskhArabic-Regular.ttf"},
      {{"Helvetica", FontKind::kGb1Type0, kNonsymbolic, {}}, "NotoSansCJKsc-Regular.otf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font_name(c.font), c.answer) << c.font.base_font;
  }
}

// A folder with the four fonts as links to the build's, of which tests take some away.
class FontsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::string_view file : kFallbackFontFiles) {
      // canonical gives the link an absolute target. A relative one would be resolved from the
      // temporary folder and lead nowhere.
      std::filesystem::create_symlink(std::filesystem::canonical(testing::build_fonts_dir() / file),
                                      dir_.file(std::string(file)));
    }
  }
  testdata::TempDir dir_;
};

TEST_F(FontsFolder, AllFourLoad) { EXPECT_TRUE(load_fallback_fonts(dir_.path()).has_value()); }

TEST_F(FontsFolder, AMissingOrUnreadableFontFailsTheLoad) {
  const std::string incomplete = "识字字体文件不完整，请重新安装输入法";
  // Removing a symlink deletes the link, not the font it points to.
  std::filesystem::remove(dir_.file("Himalaya-I.ttf"));
  EXPECT_EQ(load_fallback_fonts(dir_.path()).error(), incomplete);
  // Now the name exists but is a directory, so a mere check for existence would not catch it.
  std::filesystem::create_directory(dir_.file("Himalaya-I.ttf"));
  EXPECT_EQ(load_fallback_fonts(dir_.path()).error(), incomplete);
  EXPECT_EQ(load_fallback_fonts(dir_.path() / "absent").error(), incomplete);
}

pdf_writer::Page cjk_page(pdf_writer::Font font, std::string codes) {
  pdf_writer::Page page;
  page.media_box = {0, 0, 200, 100};
  page.font = std::move(font);
  // One line of 40 pt text that starts 20 pt from the left and 40 pt above the bottom edge. The
  // codes must suit the encoding of the given font.
  page.texts.push_back({20, 40, 40, std::move(codes)});
  return page;
}

// 中文 as a simple font's glyph names and as UniGB-UCS2-H codes.
const pdf_writer::Page kSimSunPage =
    cjk_page({"ABCDEF+SimSun", pdf_writer::FontKind::kSimple, pdf_writer::kNonsymbolic, {"uni4E2D", "uni6587"}},
             "\x80\x81");
const pdf_writer::Page kGb1Page = cjk_page({"LatinLooking", pdf_writer::FontKind::kGb1Type0, pdf_writer::kNonsymbolic, {}},
                                           pdf_writer::ucs2_codes(u"中文"));

// Opens a new document for each call, so two drawings with different fonts share none.
testing::Picture rendered(const pdf_writer::Page& page, const FallbackFonts& fonts) {
  auto document = open_pdf(pdf_writer::write_pdf({{page}, std::nullopt}));
  return testing::read_png(render_pdf_page(**document, 0, fonts).value());
}

// The text box: x 20..100 pt, y 12..88 pt from the top (the 40 pt line stands on y 40 pt from the
// bottom), at 300/72 pixels per point.
std::size_t text_ink(const testing::Picture& picture) { return picture.ink(83, 50, 417, 367); }

TEST_F(FontsFolder, CjkTextIsDrawnWithTheCjkFallback) {
  // The same pages with a Latin-only font under the CJK file's name.
  std::filesystem::remove(dir_.file("NotoSansCJKsc-Regular.otf"));
  // The Arabic font is a valid font file, so the load still succeeds and only the drawing can
  // differ.
  std::filesystem::create_symlink(std::filesystem::canonical(testing::build_fonts_dir() / "NotoNaskhArabic-Regular.ttf"),
                                  dir_.file("NotoSansCJKsc-Regular.otf"));
  const FallbackFontsHandle latin_only = load_fallback_fonts(dir_.path()).value();
  for (const pdf_writer::Page* page : {&kSimSunPage, &kGb1Page}) {
    const testing::Picture cjk = rendered(*page, build_fonts());
    const testing::Picture latin = rendered(*page, *latin_only);
    EXPECT_GT(text_ink(cjk), 2000u);
    EXPECT_EQ(cjk.ink(0, 0, cjk.width, cjk.height), text_ink(cjk)) << "ink outside the text box";
    // Different pixels show that the file in the CJK slot does the drawing. Had both sets led to
    // one and the same font, the pictures would match.
    EXPECT_NE(cjk.rgba, latin.rgba);
  }
}

TEST_F(FontsFolder, FontsAreReadOnceAndOutliveTheirFiles) {
  const FallbackFontsHandle fonts = load_fallback_fonts(dir_.path()).value();
  const testing::Picture before = rendered(kSimSunPage, *fonts);
  for (std::string_view file : kFallbackFontFiles) {
    std::filesystem::remove(dir_.file(std::string(file)));
  }
  // This opens a new document after the links are gone, so the fonts can only come from what the
  // handle holds.
  const testing::Picture after = rendered(kSimSunPage, *fonts);
  EXPECT_GT(text_ink(after), 2000u);
  EXPECT_EQ(after.rgba, before.rgba);
}

}  // namespace
}  // namespace tavn::decode
