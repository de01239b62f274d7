// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "pdf_writer/pdf_writer.h"
#include "seeds/seed_registry.h"

namespace {

using namespace tavn::pdf_writer;

Page small_page(Box media_box, int rotate, std::optional<Font> font, std::string codes) {
  Page page;
  page.media_box = media_box;
  page.rotate = rotate;
  page.font = std::move(font);
  if (!codes.empty()) {
    page.texts.push_back({10, 20, 12, std::move(codes)});
  }
  return page;
}

std::string latin_pages() {
  const Font helvetica{"Arial,Bold", FontKind::kSimple, kNonsymbolic | kForceBold, {}};
  return write_pdf({{small_page({0, 0, 100, 60}, 0, helvetica, "Tavn"),
                     small_page({0, 0, 60, 100}, 90, helvetica, "Type")},
                    std::nullopt});
}

}  // namespace

TAVN_FUZZ_SEEDS(decode_pdf) {
  const Font simsun{"ABCDEF+SimSun", FontKind::kSimple, kNonsymbolic, {"uni4E2D", "uni6587"}};
  const Font gb1{"LatinLooking", FontKind::kGb1Type0, kNonsymbolic, {}};
  const Font mongolian{"MongolianArabic", FontKind::kSimple, kNonsymbolic, {}};
  return {
      {"latin.pdf", latin_pages()},
      {"simsun.pdf", write_pdf({{small_page({0, 0, 100, 60}, 0, simsun, "\x80\x81")}, std::nullopt})},
      {"gb1.pdf", write_pdf({{small_page({0, 0, 100, 60}, 270, gb1, ucs2_codes(u"中文"))}, std::nullopt})},
      {"mongolian.pdf", write_pdf({{small_page({0, 0, 100, 60}, 0, mongolian, "abc")}, std::nullopt})},
      {"empty-box.pdf", write_pdf({{small_page({0, 0, 0, 0}, 0, std::nullopt, "")}, std::nullopt})},
      {"owner-only.pdf", encrypt_pdf(latin_pages(), "", "owner")},
      {"user-password.pdf", encrypt_pdf(latin_pages(), "secret", "owner")},
  };
}
