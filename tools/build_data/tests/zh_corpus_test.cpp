// Runs tools/build_data/zh_corpus.py over a small tree of the four packages' file kinds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    write("usr/share/games/fortunes/tang300.u8", "\x1b[32m《诗》\x1b[m\n床前明月光\n%\n疑是地上霜\n");
  }

  int run(std::string& output) {
    const auto out = dir_ / "corpus.txt";
    const std::string command =
        "python3 '" + kScript.string() + "' --root '" + (dir_ / "root").string() + "' --out '" + out.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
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
            "《诗》\n"
            "床前明月光\n"
            "疑是地上霜\n");
}

TEST_F(ZhCorpusTest, MissingPackageFoldersFail) {
  write("usr/share/games/fortunes/tang300.u8", "床前明月光\n");
  std::string corpus;
  EXPECT_NE(run(corpus), 0);
}

}  // namespace
}  // namespace tavn::builddata
