// SPDX-License-Identifier: Apache-2.0
// Runs tools/build_data/zh_corpus.py over a small tree of the four packages' file kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

const std::filesystem::path kScript = std::filesystem::path(__FILE__).parent_path().parent_path() / "zh_corpus.py";

class ZhCorpusTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    static const bool has_python = std::system("python3 -c '' >/dev/null 2>&1") == 0;
    if (!has_python) GTEST_SKIP() << "python3 is not installed";
  }

  void write(const std::string& path, const std::string& text) {
    const auto full = dir_ / "root" / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  // A manual page compressed as the package ships it.
  void write_manpage(const std::string& path, const std::string& groff) {
    write(path + ".src", groff);
    const auto full = dir_ / "root" / path;
    const std::string command = "gzip -c '" + (dir_ / "root" / (path + ".src")).string() + "' > '" + full.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(dir_ / "root" / (path + ".src"));
  }

  void write_tree() {
    write_manpage("usr/share/man/zh_CN/man1/ls.1.gz",
                  ".TH LS 1\n"
                  ".SH 名称\n"
                  "ls \\- 列出\\fB目录\\fR内容 \\\" 注释\n"
                  ".B 粗体文字\n"
                  ".\\\" 整行注释\n"
                  ".PP\n"
                  "普通   文本\\(em结束\n");
    write("usr/share/libreoffice/help/zh-CN/text/b.html",
          "<html><head><title>标题</title><script>var a=\"脚本\";</script></head><body>"
          "<header><p>页眉</p></header><aside>侧栏</aside>"
          "<p>段落&amp;一<b>加粗</b>继续</p><p>段落&amp;一<b>加粗</b>继续</p>"
          "<footer>页脚</footer></body></html>");
    write("usr/share/libreoffice/help/zh-CN/text/a.html", "<p>先读的页</p>");
    write("usr/share/debian-reference/ch01.zh-cn.html", "<p>参考&#x4E2D;文</p><div>English only</div>");
    write("usr/share/debian-reference/ch01.en.html", "<p>英文版</p>");
    write("usr/share/doc/debian/FAQ/zh-cn/basic-defs.zh-cn.html", "<p>常见问题</p>");
    write("usr/share/doc/maint-guide-zh-cn/html/first.zh-cn.html", "<p>新维护者</p>");
    write("usr/share/doc/debian-edu-doc-zh-cn/manual.html", "<p>教育版手册</p>");
    write("usr/lib/libreoffice/program/resource/zh_CN/LC_MESSAGES/sw.mo",
          catalogue({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"~Open", "打开(~O)"},
                     {"File\0Files", std::string("文件\0个文件", 16)}}));
  }

  // A little-endian gettext catalogue of (original, translation) pairs, the header entry first.
  static std::string catalogue(const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto u32 = [](std::string& out, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string head, strings;
    u32(head, 0x950412DE);
    u32(head, 0);
    u32(head, n);
    u32(head, originals);
    u32(head, translations);
    u32(head, 0);
    u32(head, 0);
    std::string table;
    for (const bool translated : {false, true}) {
      for (const auto& [original, translation] : entries) {
        const std::string& text = translated ? translation : original;
        u32(table, static_cast<std::uint32_t>(text.size()));
        u32(table, at + static_cast<std::uint32_t>(strings.size()));
        strings += text;
        strings.push_back('\0');
      }
    }
    return head + table + strings;
  }

  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  int run(std::string& output, const std::string& extra = "") {
    const auto out = dir_ / "corpus.txt";
    const std::string command = "python3 '" + kScript.string() + "' --root '" + (dir_ / "root").string() +
                                "' --out '" + out.string() + "' " + extra + " 2>/dev/null";
    const int status = std::system(command.c_str());
    output = read(out);
    return status;
  }
};

TEST_F(ZhCorpusTest, KeepsTheChineseTextOfEachKindOfFileOnceInFileOrder) {
  write_tree();
  std::string corpus;
  ASSERT_EQ(run(corpus), 0);
  // Request lines go unless they carry text; font escapes vanish inside a word and named
  // characters separate; head, script, page furniture and the English reference are dropped;
  // a repeated paragraph is written once.
  EXPECT_EQ(corpus,
            "名称\n"
            "ls 列出目录内容\n"
            "粗体文字\n"
            "普通 文本 结束\n"
            "先读的页\n"
            "段落&一加粗继续\n"
            "参考中文\n"
            "常见问题\n"
            "新维护者\n"
            "教育版手册\n"
            "打开(~O)\n"
            "文件\n"
            "个文件\n");
}

TEST_F(ZhCorpusTest, HoldsOutATenthOfTheLinesAndEveryLineWithAHeldOutText) {
  write_tree();
  std::string pages;
  for (int i = 0; i < 300; ++i) pages += "<p>第" + std::to_string(i) + "行</p>";
  pages += "<p>他问：请问洗手间在哪里</p>";
  write("usr/share/doc/debian-edu-doc-zh-cn/lines.html", pages);
  write("texts.h", "{\"nihao\", \"你好\"},\n{\"qingwenxishoujianzainali\", \"请问洗手间在哪里\"},\n");
  std::string whole, corpus;
  ASSERT_EQ(run(whole), 0);
  const auto held_out = dir_ / "held_out.txt";
  ASSERT_EQ(run(corpus, "--held-out '" + held_out.string() + "' --held-out-texts '" +
                            (dir_ / "root" / "texts.h").string() + "'"),
            0);
  const std::string held = read(held_out);
  EXPECT_NE(held.find("他问：请问洗手间在哪里\n"), std::string::npos);
  EXPECT_EQ(corpus.find("洗手间"), std::string::npos);
  // Every line lands in one file, in its order, and about a tenth of them in the held-out one.
  std::vector<std::string> lines;
  std::stringstream all(whole), kept(corpus), out(held);
  for (std::string line; std::getline(all, line);) lines.push_back(line);
  std::size_t held_lines = 0;
  std::string a, b;
  bool more_a = static_cast<bool>(std::getline(kept, a)), more_b = static_cast<bool>(std::getline(out, b));
  for (const std::string& line : lines) {
    if (more_a && line == a) {
      more_a = static_cast<bool>(std::getline(kept, a));
    } else if (more_b && line == b) {
      ++held_lines;
      more_b = static_cast<bool>(std::getline(out, b));
    } else {
      ADD_FAILURE() << "line in neither file: " << line;
    }
  }
  EXPECT_FALSE(more_a || more_b);
  EXPECT_GT(held_lines, lines.size() / 20);
  EXPECT_LT(held_lines, lines.size() / 5);
}

TEST_F(ZhCorpusTest, MissingPackageFoldersFail) {
  write("usr/share/doc/debian/FAQ/zh-cn/basic-defs.zh-cn.html", "<p>常见问题</p>");
  std::string corpus;
  EXPECT_NE(run(corpus), 0);
}

}  // namespace
}  // namespace tavn::builddata
