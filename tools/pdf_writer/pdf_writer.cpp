// SPDX-License-Identifier: Apache-2.0
#include "pdf_writer/pdf_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace tavn::pdf_writer {
namespace {

// Builds small PDF files as text and can pass a finished one through MuPDF to encrypt it.
// write_pdf turns each page into font, content stream and page objects held by an ObjectFile,
// which numbers them and at the end works out the byte offsets for the cross-reference table.
// Objects refer to each other by number, so an object's number must be known before the text that
// mentions it is built. encrypt_pdf is separate and takes the bytes of a complete PDF.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string box_array(const Box& box) {
  return "[" + number(box.x0) + " " + number(box.y0) + " " + number(box.x1) + " " + number(box.y1) + "]";
}

// Hex form needs no escaping of parentheses, backslashes or bytes above 127: "Hi" becomes <4869>.
// The loop takes unsigned char so that the shift cannot give a negative index.
std::string hex_string(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<";
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex + ">";
}

// Collects object bodies and writes the file around them. Numbers start at 1, so object n is
// bodies_[n - 1].
class ObjectFile {
 public:
  // Hands out a number before its body exists, for objects that others must refer to first. The
  // body has to be supplied through set before finish, or the object is written empty.
  int reserve() {
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size());
  }
  void set(int id, std::string body) { bodies_[static_cast<std::size_t>(id - 1)] = std::move(body); }
  int add(std::string body) {
    const int id = reserve();
    set(id, std::move(body));
    return id;
  }

  std::string finish(int root) const {
    // The bytes above 127 in the second line mark the file as binary for tools that would
    // otherwise treat it as text. These two lines take 15 bytes, so object 1 starts at offset 15.
    std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      // Taken before the object is appended, since the table must point at the first digit of its
      // number.
      offsets.push_back(file.size());
      file += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // The size is one more than the number of bodies because entry 0, the head of the free list,
    // is counted too.
    file += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
      char entry[32];
      // An entry must be exactly 20 bytes, as readers find entries by multiplication; the space
      // before the newline is part of that.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
      file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
  }

 private:
  std::vector<std::string> bodies_;
};

std::string ref(int id) { return std::to_string(id) + " 0 R"; }

// Adds the descriptor first, then the fonts that refer to it, and returns the number of the font a
// page should name. For a Type0 font that is the outer one, not its descendant, and differences
// are not used.
int add_font(ObjectFile& file, const Font& font) {
  const std::string descriptor = "<< /Type /FontDescriptor /FontName /" + font.base_font +
                                 " /Flags " + std::to_string(font.flags) +
                                 " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120"
                                 " /CapHeight 700 /StemV 80 >>";
  const int descriptor_id = file.add(descriptor);
  if (font.kind == FontKind::kGb1Type0) {
    const int cid_font = file.add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + font.base_font +
                                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >>"
                                  " /FontDescriptor " + ref(descriptor_id) + " /DW 1000 >>");
    return file.add("<< /Type /Font /Subtype /Type0 /BaseFont /" + font.base_font +
                    " /Encoding /UniGB-UCS2-H /DescendantFonts [" + ref(cid_font) + "] >>");
  }
  std::string widths = "[";
  // One width for each code from /FirstChar to /LastChar: 96 of 600 and then 128 of 1000, 224 in
  // all.
  for (int code = 32; code <= 255; ++code) {
    widths += code >= 128 ? "1000 " : "600 ";
  }
  widths += "]";
  std::string encoding = "/WinAnsiEncoding";
  if (!font.differences.empty()) {
    // The single 128 sets the starting code and each name takes the next one, so the second name
    // is code 129. Other codes keep their WinAnsi meaning.
    encoding = "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [128";
    for (const std::string& name : font.differences) {
      encoding += " /" + name;
    }
    encoding += "] >>";
  }
  return file.add("<< /Type /Font /Subtype /Type1 /BaseFont /" + font.base_font + " /FirstChar 32 /LastChar 255" +
                  " /Widths " + widths + " /Encoding " + encoding + " /FontDescriptor " + ref(descriptor_id) +
                  " >>");
}

// Each text has its own BT and ET, which resets the text position, so its Td counts from the page
// origin and not from the previous text.
std::string content_of(const Page& page) {
  std::string content;
  for (const Text& text : page.texts) {
    content += "BT /F1 " + number(text.size) + " Tf " + number(text.x) + " " + number(text.y) + " Td " +
               hex_string(text.codes) + " Tj ET\n";
  }
  return content;
}

}  // namespace

std::string write_pdf(const Document& document) {
  ObjectFile file;
  // Both numbers are reserved up front: pages name their parent while the list of kids is still
  // growing, so these two bodies are set last. The catalog is object 1 and the page tree object 2.
  const int catalog = file.reserve();
  const int pages = file.reserve();
  std::string kids;
  for (const Page& page : document.pages) {
    std::string resources = "<< >>";
    if (page.font) {
      resources = "<< /Font << /F1 " + ref(add_font(file, *page.font)) + " >> >>";
    }
    const std::string content = content_of(page);
    // /Length counts the content alone; the newline before endstream is outside it.
    const int stream = file.add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                                "\nendstream");
    std::string body = "<< /Type /Page /Parent " + ref(pages) + " /MediaBox " + box_array(page.media_box);
    if (page.crop_box) {
      body += " /CropBox " + box_array(*page.crop_box);
    }
    if (page.rotate != 0) {
      body += " /Rotate " + std::to_string(page.rotate);
    }
    body += " /Resources " + resources + " /Contents " + ref(stream) + " >>";
    kids += ref(file.add(body)) + " ";
  }
  // Only the number written changes; /Kids still lists the real pages.
  const long long count = document.declared_count.value_or(static_cast<long long>(document.pages.size()));
  file.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  file.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  return file.finish(catalog);
}

std::string encrypt_pdf(std::string_view pdf, std::string_view user_password, std::string_view owner_password) {
  pdf_write_options options = pdf_default_write_options;
  options.do_encrypt = PDF_ENCRYPT_AES_128;
  // Everything but editing, as a file locked by its owner usually is.
  options.permissions = ~PDF_PERM_MODIFY;
  // A password as long as the field is refused too, which leaves at least one zero byte after the
  // copied text.
  if (user_password.size() >= sizeof options.upwd_utf8 || owner_password.size() >= sizeof options.opwd_utf8) {
    throw std::runtime_error("pdf_writer: password too long");
  }
  std::memcpy(options.upwd_utf8, user_password.data(), user_password.size());
  std::memcpy(options.opwd_utf8, owner_password.data(), owner_password.size());

  fz_context* context = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  if (context == nullptr) {
    throw std::runtime_error("pdf_writer: no MuPDF context");
  }
  fz_stream* stream = nullptr;
  pdf_document* document = nullptr;
  fz_buffer* buffer = nullptr;
  fz_output* output = nullptr;
  bool written = false;
  // MuPDF reports errors by longjmp, so locals changed inside fz_try need fz_var to keep their
  // values for the cleanup.
  fz_var(stream);
  fz_var(document);
  fz_var(buffer);
  fz_var(output);
  fz_var(written);
  fz_try(context) {
    stream = fz_open_memory(context, reinterpret_cast<const unsigned char*>(pdf.data()), pdf.size());
    document = pdf_open_document_with_stream(context, stream);
    buffer = fz_new_buffer(context, pdf.size() + 1024);
    output = fz_new_output_with_buffer(context, buffer);
    pdf_write_document(context, document, output, &options);
    // Closing completes the output; it has to happen before written is set and the buffer is read.
    fz_close_output(context, output);
    written = true;
  }
  fz_always(context) {
    fz_drop_output(context, output);
    pdf_drop_document(context, document);
    fz_drop_stream(context, stream);
  }
  // The failure is only noted here, so that the buffer and context are dropped before the C++
  // exception is thrown.
  fz_catch(context) { written = false; }
  std::string encrypted;
  if (written) {
    unsigned char* data = nullptr;
    // The pointer leads into the buffer's own memory, so the bytes are copied out before the drop.
    const std::size_t size = fz_buffer_storage(context, buffer, &data);
    encrypted.assign(reinterpret_cast<const char*>(data), size);
  }
  fz_drop_buffer(context, buffer);
  fz_drop_context(context);
  if (!written) {
    throw std::runtime_error("pdf_writer: MuPDF could not write the encrypted file");
  }
  return encrypted;
}

// Writes the high byte first: U+4F60 becomes 4F 60.
std::string ucs2_codes(std::u16string_view text) {
  std::string codes;
  for (const char16_t unit : text) {
    codes += static_cast<char>(unit >> 8);
    codes += static_cast<char>(unit & 0xFF);
  }
  return codes;
}

Document sample_document() {
  Page chinese;
  chinese.font = Font{"SimSun", FontKind::kGb1Type0, kNonsymbolic, {}};
  chinese.texts = {{72, 720, 48, ucs2_codes(u"你好，世界")}, {72, 640, 32, ucs2_codes(u"批量识字的样张")}};
  Page latin;
  latin.font = Font{"Helvetica", FontKind::kSimple, kNonsymbolic, {}};
  latin.texts = {{72, 720, 48, "Hello, world"}, {72, 640, 24, "A Latin page in a standard font."}};
  // Copied to keep the Latin font; the text is replaced, and its position is still given in the
  // page's unrotated coordinates.
  Page turned = latin;
  turned.rotate = 90;
  turned.texts = {{72, 720, 48, "A rotated page"}};
  return Document{{chinese, latin, turned}, std::nullopt};
}

}  // namespace tavn::pdf_writer
