// SPDX-License-Identifier: Apache-2.0
// Runs tools/build_data/zh_corpus.py over a small tree of installed packages: their files and the
// file lists dpkg keeps for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

// Builds a miniature installed system in a temporary directory, runs the Python script on it as a
// child process and compares the files it leaves behind. The write helpers put files under root_
// and note their paths in owned_; run turns owned_ into dpkg lists, empties it and starts the
// script, whose results land under work_ and whose standard error is kept for error(). Files are
// therefore added before run, and a test that damages the tree writes the lists itself and clears
// owned_ first. The script is found relative to this source file, so the source tree must be
// present at run time.
const std::filesystem::path kScript = std::filesystem::path(__FILE__).parent_path().parent_path() / "zh_corpus.py";

// Returns what the command prints, or an empty string if the pipe cannot be opened. The exit
// status is dropped when the pointer closes the pipe, so a caller has to judge the output itself.
std::string command_output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ZhCorpusTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Being static, the probe for python3 runs once per process. A skip raised in SetUp also keeps
    // the test body from running.
    static const bool has_python = std::system("python3 -c '' >/dev/null 2>&1") == 0;
    if (!has_python) GTEST_SKIP() << "python3 is not installed";
    root_ = dir_ / "root";
    work_ = dir_ / "work";
  }

  // A file of `package`, listed in its dpkg file list when the tree is finished.
  void write(const std::string& package, const std::string& path, const std::string& text) {
    // The path must not start with a slash: joining an absolute path would replace root_ and write
    // into the real file system. The slash is added just for the list entry below.
    const auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    owned_[package].push_back("/" + path);
  }

  // A manual page compressed as the package ships it.
  void write_manpage(const std::string& package, const std::string& path, const std::string& groff) {
    write(package, path + ".src", groff);
    // write has just recorded the uncompressed name, which is removed further down; taking it back
    // keeps the list from naming a file that is gone.
    owned_[package].pop_back();
    const auto full = root_ / path;
    const std::string command = "gzip -c '" + (root_ / (path + ".src")).string() + "' > '" + full.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(root_ / (path + ".src"));
    owned_[package].push_back("/" + path);
  }

  // One file of every kind the sources read, and a catalogue for every package the script names,
  // so that every source finds its files.
  void write_tree() {
    write_manpage("manpages-zh", "usr/share/man/zh_CN/man1/ls.1.gz",
                  ".TH LS 1\n"
                  ".SH 名称\n"
                  "ls \\- 列出\\fB目录\\fR内容 \\\" 注释\n"
                  ".B 粗体文字\n"
                  ".\\\" 整行注释\n"
                  ".PP\n"
                  "普通   文本\\(em结束\n");
    write("libreoffice-help-zh-cn", "usr/share/libreoffice/help/zh-CN/text/b.html",
          "<html><head><title>标题</title><script>var a=\"脚本\";</script></head><body>"
          "<header><p>页眉</p></header><aside>侧栏</aside>"
          "<p>段落&amp;一<b>加粗</b>继续</p><p>段落&amp;一<b>加粗</b>继续</p>"
          "<footer>页脚</footer></body></html>");
    // Recorded after b.html yet expected first in lo-help, which shows that the script orders
    // files by path and not by their place in the list.
    write("libreoffice-help-zh-cn", "usr/share/libreoffice/help/zh-CN/text/a.html", "<p>先读的页</p>");
    write("debian-reference-zh-cn", "usr/share/debian-reference/ch01.zh-cn.html",
          "<p>参考&#x4E2D;文</p><div>English only</div>");
    // The text is Chinese although the page is the English one, so reading it by mistake would
    // show up in the deb-ref output.
    write("debian-reference-zh-cn", "usr/share/debian-reference/ch01.en.html", "<p>英文版</p>");
    write("debian-faq-zh-cn", "usr/share/doc/debian/FAQ/zh-cn/basic-defs.zh-cn.html", "<p>常见问题</p>");
    write("maint-guide-zh-cn", "usr/share/doc/maint-guide-zh-cn/html/first.zh-cn.html", "<p>新维护者</p>");
    write("debian-edu-doc-zh-cn", "usr/share/doc/debian-edu-doc-zh-cn/manual.html", "<p>教育版手册</p>");
    write("debian-handbook", "usr/share/doc/debian-handbook/html/zh-CN/sect.apt.html", "<p>管理员手册</p>");
    write("installation-guide-amd64", "usr/share/doc/installation-guide-amd64/zh_CN/ch01.html", "<p>安装指南</p>");
    write("gimp-help-zh-cn", "usr/share/gimp/2.0/help/zh_CN/layers.html", "<p>图层对话框</p>");
    // The second translation holds two plural forms split by a NUL. Its length is given because a
    // plain literal would end at the NUL: 6 bytes, 1 for the NUL and 9 more make 16. The forms
    // come out as two separate lines.
    write("libreoffice-l10n-zh-cn", "usr/lib/libreoffice/program/resource/zh_CN/LC_MESSAGES/sw.mo",
          catalogue({{"~Open", "打开(~O)"}, {"File\0Files", std::string("文件\0个文件", 16)}}));
    write("gnome-user-docs", "usr/share/help/zh_CN/gnome-help/net.page",
          "<?xml version=\"1.0\"?><page xmlns=\"http://projectmallard.org/1.0/\"><info><credit><name>作者名</name>"
          "</credit><desc>连接到网络</desc></info><title>无线网络</title>"
          "<p>打开<gui>设置</gui>面板，输入 <cmd>nmcli 命令</cmd> 即可。</p><p>显示文件</p></page>");
    write("dasher-data", "usr/share/help/zh_CN/dasher/index.docbook",
          "<article><articleinfo><title>版权页</title></articleinfo><para>用眼睛写字</para></article>");
    const std::string packages = command_output("python3 '" + kScript.string() + "' --list-packages");
    int n = 0;
    for (const std::string& package : lines_of(packages)) {
      // The running number makes each message distinct (消息0号, 消息1号), since a repeated text would
      // be kept for the first training source alone.
      write(package, "usr/share/locale/zh_CN/LC_MESSAGES/" + package + ".mo",
            catalogue({{"message", "消息" + std::to_string(n++) + "号"}}));
    }
    // Catches a failed --list-packages call, which would otherwise look like an empty list.
    ASSERT_GT(n, 10);
  }

  // Leaves owned_ as it is, so a caller clears it afterwards; a second call would append the same
  // paths again. With owned_ empty it writes nothing and existing lists stay as they are.
  void write_lists() {
    for (const auto& [package, paths] : owned_) {
      const auto list = root_ / "var/lib/dpkg/info" / (package + ".list");
      std::filesystem::create_directories(list.parent_path());
      std::ofstream out(list, std::ios::binary | std::ios::app);
      // dpkg lists name directories as well as files, so the script has to cope with entries that
      // are not regular files.
      out << "/.\n/usr\n";
      for (const std::string& path : paths) out << path << '\n';
    }
  }

  // A little-endian gettext catalogue of (original, translation) pairs; the header entry is added.
  static std::string catalogue(std::vector<std::pair<std::string, std::string>> entries) {
    // The entry with the empty original is the catalogue's header, from which a reader learns the
    // charset.
    entries.insert(entries.begin(), {"", "Content-Type: text/plain; charset=UTF-8\n"});
    const auto u32 = [](std::string& out, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header is seven 32-bit words, 28 bytes, and each table takes 8 bytes per entry for
    // length and offset. Two pairs plus the header entry give n = 3: originals at 28, translations
    // at 52, strings from 76.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string head, strings;
    u32(head, 0x950412DE);
    u32(head, 0);
    u32(head, n);
    u32(head, originals);
    u32(head, translations);
    // Size and offset of the optional hash table; zero says there is none.
    u32(head, 0);
    u32(head, 0);
    std::string table;
    // The first pass fills the table of originals, the second that of translations, in the same
    // entry order. Both share one block of strings, and an offset is taken before its string is
    // appended.
    for (const bool translated : {false, true}) {
      for (const auto& [original, translation] : entries) {
        const std::string& text = translated ? translation : original;
        // The length leaves out the closing NUL but counts those inside the text, which is how
        // plural forms survive.
        u32(table, static_cast<std::uint32_t>(text.size()));
        u32(table, at + static_cast<std::uint32_t>(strings.size()));
        strings += text;
        strings.push_back('\0');
      }
    }
    return head + table + strings;
  }

  // A file that cannot be opened reads as an empty string, so tests for absence ask the file
  // system instead.
  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Returns the raw status of std::system, zero when the script succeeds. The stderr file is
  // overwritten each time, so error() speaks of the latest run; work_ is not cleared in between.
  int run(const std::string& extra = "") {
    write_lists();
    owned_.clear();
    const std::string command = "python3 '" + kScript.string() + "' --root '" + root_.string() + "' --work '" +
                                work_.string() + "' " + extra + " 2>'" + (dir_ / "stderr").string() + "'";
    return std::system(command.c_str());
  }

  // zh_corpus holds the lines counted for training. zh_eval holds the lines a source is measured
  // on, including the tenth kept out of training but not lines that contain a held-out text.
  std::string corpus(const std::string& source) { return read(work_ / "zh_corpus" / (source + ".txt")); }
  std::string evaluation(const std::string& source) { return read(work_ / "zh_eval" / (source + ".txt")); }
  std::string error() { return read(dir_ / "stderr"); }

  std::filesystem::path root_, work_;
  std::map<std::string, std::vector<std::string>> owned_;
};

TEST_F(ZhCorpusTest, KeepsTheChineseTextOfEachKindOfFileInItsSourceInFileOrder) {
  write_tree();
  ASSERT_EQ(run(), 0) << error();
  // Request lines go unless they carry text; font escapes vanish inside a word and named
  // characters separate; head, script, page furniture and the English reference are dropped;
  // a repeated paragraph is written once.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"manpages", "名称\nls 列出目录内容\n粗体文字\n普通 文本 结束\n"},
      {"lo-help", "先读的页\n段落&一加粗继续\n"},
      {"deb-ref", "参考中文\n"},
      {"deb-faq", "常见问题\n"},
      {"maint-guide", "新维护者\n"},
      {"deb-edu", "教育版手册\n"},
      {"deb-handbook", "管理员手册\n"},
      {"install-guide", "安装指南\n"},
      {"gimp-help", "图层对话框\n"},
      {"lo-ui", "打开(~O)\n文件\n个文件\n"},
  };
  for (const auto& [source, text] : expected) {
    // No line of this tree falls in the tenth held out by hash.
    EXPECT_EQ(evaluation(source), text) << source;
    EXPECT_EQ(corpus(source), text) << source;
  }
  // Help pages: metadata and what is typed at a terminal go, interface labels stay in the sentence.
  EXPECT_EQ(evaluation("gnome-help"), "无线网络\n打开设置面板，输入 即可。\n显示文件\n");
  EXPECT_EQ(evaluation("desktop-help"), "用眼睛写字\n");
}

TEST_F(ZhCorpusTest, TheManifestNamesEverySourceWithItsRoleAndPackages) {
  write_tree();
  ASSERT_EQ(run(), 0) << error();
  const std::vector<std::string> rows = lines_of(read(work_ / "zh_sources.tsv"));
  ASSERT_GE(rows.size(), 10u);
  // The page leaves 4 lines with 2 + 6 + 4 + 6 = 18 ideographs; the Latin letters of ls are not
  // counted.
  EXPECT_EQ(rows.front(), "manpages\ttrain\tmanpages-zh,login,passwd,man-db\t4\t18");
  std::map<std::string, std::string> roles;
  for (const std::string& row : rows) {
    const auto tab = row.find('\t');
    // For the manpages row the tabs are at 8 and 14, so 14 - 8 - 1 = 5 characters are taken:
    // train.
    roles[row.substr(0, tab)] = row.substr(tab + 1, row.find('\t', tab + 1) - tab - 1);
  }
  EXPECT_EQ(roles["gnome-help"], "held-out");
  EXPECT_EQ(roles["desktop-help"], "held-out");
  EXPECT_EQ(roles["ui-system"], "train");
  // The held-out sources are measured only: no training file, and their packages are no source of
  // the pack's notice.
  EXPECT_FALSE(std::filesystem::exists(work_ / "zh_corpus" / "gnome-help.txt"));
  const std::string notices = read(work_ / "zh_source_notices.tsv");
  EXPECT_EQ(notices.find("gnome-user-docs"), std::string::npos);
  EXPECT_NE(notices.find("git\tGPL-2\tChinese translations of the development tools' messages, counted"),
            std::string::npos);
  // login feeds both the manual pages and the system tools' messages, so its single row joins the
  // two uses with a semicolon.
  EXPECT_NE(notices.find("login\tBSD-3-clause or GPL-2+ (shadow)\tChinese manual pages; Chinese translations of the "
                         "system tools' messages, counted"),
            std::string::npos);
}

TEST_F(ZhCorpusTest, HoldsOutATenthOfTheTrainingLinesAndEveryLineWithAHeldOutText) {
  write_tree();
  std::string pages;
  for (int i = 0; i < 300; ++i) pages += "<p>第" + std::to_string(i) + "行</p>";
  pages += "<p>他问：请问洗手间在哪里</p>";
  write("debian-edu-doc-zh-cn", "usr/share/doc/debian-edu-doc-zh-cn/lines.html", pages);
  write("gnome-user-docs", "usr/share/help/zh_CN/gnome-help/q.page", "<p>请问洗手间在哪里</p>");
  std::ofstream(dir_ / "texts.h") << "{\"nihao\", \"你好\"},\n{\"qingwenxishoujianzainali\", \"请问洗手间在哪里\"},\n";
  ASSERT_EQ(run("--held-out-texts '" + (dir_ / "texts.h").string() + "'"), 0) << error();
  const std::string held = read(work_ / "zh_held_out.txt");
  // The held-out text is just part of this line, so matching is by substring and takes the whole
  // line out.
  EXPECT_NE(held.find("他问：请问洗手间在哪里\n"), std::string::npos);
  EXPECT_EQ(corpus("deb-edu").find("洗手间"), std::string::npos);
  EXPECT_EQ(evaluation("deb-edu").find("洗手间"), std::string::npos);
  EXPECT_EQ(evaluation("gnome-help").find("洗手间"), std::string::npos);
  // Every line of the source is measured on; each is either counted or in the held-out tenth.
  std::size_t held_lines = 0;
  const std::string counted = corpus("deb-edu");
  const std::vector<std::string> all = lines_of(evaluation("deb-edu"));
  // 300 numbered lines, the one with the held-out text and the manual.html line from write_tree
  // make 302; the held-out one is not measured, which leaves 301.
  ASSERT_EQ(all.size(), 301u);
  for (const std::string& line : all) {
    // The added newline and the leading 第 pin both ends, so 第1行 is not found inside 第11行.
    const bool in_corpus = counted.find(line + "\n") != std::string::npos;
    const bool in_held = held.find(line + "\n") != std::string::npos;
    EXPECT_NE(in_corpus, in_held) << line;
    held_lines += in_held;
  }
  // The tenth is picked by hash and so is only approximate: with 301 lines, 16 to 59 held lines
  // pass.
  EXPECT_GT(held_lines, all.size() / 20);
  EXPECT_LT(held_lines, all.size() / 5);
}

TEST_F(ZhCorpusTest, ARepeatBelongsToTheFirstTrainingSourceEvenWithAcceleratorsOrPlaceholders) {
  write_tree();
  // Replaces the catalogue write_tree made for git. The first three texts differ only in
  // accelerator, dots or colon and count as one, as do the two with %s and %1$d; the first of each
  // group stays. 教育版手册 already belongs to deb-edu, while 打开文件夹 is a different text and stays.
  write("git", "usr/share/locale/zh_CN/LC_MESSAGES/git.mo",
        catalogue({{"a", "打开文件(_O)"}, {"b", "打开文件(&O)..."}, {"c", "打开文件："}, {"d", "删除 %s 个文件"},
                   {"e", "删除 %1$d 个文件"}, {"f", "教育版手册"}, {"g", "打开文件夹"}}));
  write("gnome-user-docs", "usr/share/help/zh_CN/gnome-help/x.page", "<p>教育版手册</p><p>打开文件夹</p>");
  ASSERT_EQ(run(), 0) << error();
  std::string kept;
  for (const std::string& line : lines_of(evaluation("ui-dev"))) {
    // Drops the numbered messages of write_tree, so the expectation does not depend on how many
    // packages the source has.
    if (!line.starts_with("消息")) kept += line + "\n";
  }
  EXPECT_EQ(kept, "打开文件(_O)\n删除 %s 个文件\n打开文件夹\n");
  // A held-out source keeps what training sources also have: it is measured as a user types it.
  EXPECT_NE(evaluation("gnome-help").find("教育版手册\n打开文件夹\n"), std::string::npos);
}

TEST_F(ZhCorpusTest, TheSameTreeGivesTheSameBytes) {
  write_tree();
  ASSERT_EQ(run(), 0) << error();
  const auto first = dir_ / "first";
  // Moving the results away makes the second run build everything anew. owned_ is empty by then,
  // so that run reads the very same lists.
  std::filesystem::rename(work_, first);
  ASSERT_EQ(run(), 0) << error();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(first)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(entry.path(), first);
    EXPECT_EQ(read(entry.path()), read(work_ / relative)) << relative;
  }
}

TEST_F(ZhCorpusTest, WhatTheTreeLacksOrLeaksStopsTheRun) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* error;
  };
  const Case cases[] = {
      {"a package without a file list",
       [this] {
         write_lists();
         // Without this, the write_lists call inside run would create the removed list again.
         owned_.clear();
         std::filesystem::remove(root_ / "var/lib/dpkg/info/libidn2-0.list");
       },
       "package libidn2-0 is not installed"},
      {"a listed file that is gone",
       [this] {
         write_lists();
         owned_.clear();
         std::filesystem::remove(root_ / "usr/share/doc/debian/FAQ/zh-cn/basic-defs.zh-cn.html");
       },
       "debian-faq-zh-cn lists /usr/share/doc/debian/FAQ/zh-cn/basic-defs.zh-cn.html, which is missing"},
      {"a source with no file",
       [this] {
         // The pages stay on disk but no list names them. The package's catalogue is still listed,
         // so the package counts as installed and the error is about the source.
         std::erase_if(owned_["gimp-help-zh-cn"], [](const std::string& path) { return path.ends_with(".html"); });
         write_lists();
         owned_.clear();
       },
       "source gimp-help found no files"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root_);
    owned_.clear();
    write_tree();
    // A good run first leaves a finished manifest in work_, which the failing run must then
    // remove.
    ASSERT_EQ(run(), 0) << error();
    // run has emptied owned_, so the tree is written again to refill it for the damage. The old
    // lists go first because write_lists appends: they would still name the pages that the last
    // case takes out.
    std::filesystem::remove_all(root_ / "var/lib/dpkg/info");
    write_tree();
    c.damage();
    EXPECT_NE(run(), 0) << c.name;
    EXPECT_NE(error().find(c.error), std::string::npos) << c.name << ": " << error();
    // The finished run's manifest is gone: the work folder does not pass for a finished one.
    EXPECT_FALSE(std::filesystem::exists(work_ / "zh_sources.tsv")) << c.name;
  }
}

TEST_F(ZhCorpusTest, ATrainingSourceThatReadsADesktopHelpPageIsRefused) {
  write_tree();
  // This test starts its own command instead of run, so it has to write the lists itself.
  write_lists();
  owned_.clear();
  // A table row that would train on the help pages, added the way a careless edit would.
  const std::string program =
      "import importlib.machinery, types, sys\n"
      "loader = importlib.machinery.SourceFileLoader('zh_corpus', sys.argv[1])\n"
      "module = types.ModuleType('zh_corpus')\n"
      "loader.exec_module(module)\n"
      "module.SOURCES.append(module.Source('help-too', module.TRAIN, ('gnome-user-docs',),\n"
      "                                    r'/usr/share/help/zh_CN/.+\\.page', 'help', 'help'))\n"
      "module.main(['--root', sys.argv[2], '--work', sys.argv[3]])\n";
  std::ofstream(dir_ / "careless.py") << program;
  const std::string command = "python3 '" + (dir_ / "careless.py").string() + "' '" + kScript.string() + "' '" +
                              root_.string() + "' '" + work_.string() + "' 2>'" + (dir_ / "stderr").string() + "'";
  // Any Python failure gives a nonzero status, so the message check below is what ties it to the
  // refusal.
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(error().find("training source help-too reads a desktop help page"), std::string::npos) << error();
}

}  // namespace
}  // namespace tavn::builddata
