// SPDX-License-Identifier: Apache-2.0
#include "log/service_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "log/wide_text.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

system_clock::time_point at_ms(std::int64_t ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(LogStamp, SecondsDotThreeDigitMilliseconds) {
  const struct {
    std::int64_t ms;
    const char* stamp;
  } cases[] = {
      {0, "0.000"},                       // the epoch itself does not read later than 1970
      {-1'500, "0.000"},                  // a clock set before 1970
      {1'005, "1.005"},                   // 5 ms past a second
      {1'734'567'890'123, "1734567890.123"},
      {1'734'567'890'000, "1734567890.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(log_stamp(at_ms(c.ms)), c.stamp) << c.ms;
}

TEST(LogLine, TagsKeepMessagesInOneColumn) {
  EXPECT_EQ(format_log_line(LogLevel::Info, "启动", at_ms(1'005)), "[1.005] INFO  启动\n");
  EXPECT_EQ(format_log_line(LogLevel::Warn, "w", at_ms(1'005)), "[1.005] WARN  w\n");
  EXPECT_EQ(format_log_line(LogLevel::Error, "e", at_ms(1'005)), "[1.005] ERROR e\n");
  // Line breaks inside a message are written as they are.
  EXPECT_EQ(format_log_line(LogLevel::Info, "a\nb", at_ms(2'000)), "[2.000] INFO  a\nb\n");
  EXPECT_EQ(format_log_line(LogLevel::Debug, "dropped", at_ms(1'005)), std::nullopt);
  EXPECT_EQ(format_log_line(static_cast<LogLevel>(7), "dropped", at_ms(1'005)), std::nullopt);
}

class LogWriterTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    stream_ = std::tmpfile();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    std::fclose(stream_);
    TempDirTest::TearDown();
  }

  std::string stream_text() {
    std::fflush(stream_);
    std::rewind(stream_);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, stream_)) text.append(buffer, n);
    return text;
  }

  std::FILE* stream_ = nullptr;
  LogWriter writer_{nullptr, [] { return at_ms(1'700'000'000'005); }};
};

TEST_F(LogWriterTest, LevelThreeWritesNothingAnywhere) {
  LogWriter writer(stream_, [] { return at_ms(1'005); });
  const auto file = dir_ / "service.log";
  writer.set_file(file);
  writer.write(LogLevel::Debug, "nothing");
  EXPECT_EQ(stream_text(), "");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LogWriterTest, StandardErrorOnlyUntilTheFileIsSet) {
  LogWriter writer(stream_, [] { return at_ms(1'005); });
  const auto file = dir_ / "service.log";
  writer.write(LogLevel::Info, "early");
  EXPECT_EQ(stream_text(), "[1.005] INFO  early\n");
  EXPECT_TRUE(entries().empty());

  writer.set_file(file);
  writer.write(LogLevel::Warn, "later");
  EXPECT_EQ(stream_text(), "[1.005] INFO  early\n[1.005] WARN  later\n");
  EXPECT_EQ(testdata::read_file(file), "[1.005] WARN  later\n");
  writer.write(LogLevel::Info, "again");
  EXPECT_EQ(testdata::read_file(file), "[1.005] WARN  later\n[1.005] INFO  again\n");
}

TEST_F(LogWriterTest, FileOverTheLimitIsEmptiedBeforeTheLine) {
  const std::string line = "[1.005] INFO  next\n";
  const struct {
    std::uint64_t size;
    bool emptied;
  } cases[] = {{kLogFileLimit, false}, {kLogFileLimit + 1, true}};
  for (const auto& c : cases) {
    const auto file = dir_ / ("service-" + std::to_string(c.size) + ".log");
    testdata::write_file(file, std::string(c.size, 'x'));
    LogWriter writer(nullptr, [] { return at_ms(1'005); });
    writer.set_file(file);
    writer.write(LogLevel::Info, "next");
    const std::string text = testdata::read_file(file);
    if (c.emptied) {
      EXPECT_EQ(text, line);
    } else {
      EXPECT_EQ(text.size(), c.size + line.size());
      EXPECT_TRUE(text.ends_with(line));
    }
  }
}

TEST_F(LogWriterTest, LaterPathReplacesTheFirst) {
  writer_.set_file(dir_ / "a.log");
  writer_.write(LogLevel::Info, "one");
  writer_.set_file(dir_ / "b.log");
  writer_.write(LogLevel::Info, "two");
  EXPECT_EQ(testdata::read_file(dir_ / "a.log"), "[1700000000.005] INFO  one\n");
  EXPECT_EQ(testdata::read_file(dir_ / "b.log"), "[1700000000.005] INFO  two\n");
}

TEST_F(LogWriterTest, UnopenableFileLosesOnlyTheFileCopy) {
  LogWriter writer(stream_, [] { return at_ms(1'005); });
  writer.set_file(dir_ / "missing-folder" / "service.log");
  writer.write(LogLevel::Info, "kept");
  EXPECT_EQ(stream_text(), "[1.005] INFO  kept\n");
}

TEST_F(LogWriterTest, LinesOfManyThreadsStayWhole) {
  LogWriter writer(stream_, [] { return at_ms(1'005); });
  const auto file = dir_ / "service.log";
  writer.set_file(file);
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&writer, t] {
        for (int i = 0; i < kLines; ++i) writer.write(LogLevel::Info, std::string(100 + t, static_cast<char>('a' + t)));
      });
    }
  }
  for (const std::string& text : {testdata::read_file(file), stream_text()}) {
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
      const std::size_t end = text.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      const std::string line = text.substr(start, end - start);
      const std::string prefix = "[1.005] INFO  ";
      ASSERT_TRUE(line.starts_with(prefix)) << line;
      const std::string message = line.substr(prefix.size());
      ASSERT_FALSE(message.empty());
      EXPECT_EQ(message, std::string(100 + (message[0] - 'a'), message[0]));
      start = end + 1;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(kThreads * kLines));
  }
}

// The records report_error hands to its sink: (summary, detail) pairs.
std::vector<std::pair<std::string, std::string>> sunk_records;

void keep_record(std::string_view summary, std::string detail) { sunk_records.emplace_back(summary, std::move(detail)); }

class ReportErrorTest : public LogWriterTest {
 protected:
  void SetUp() override {
    LogWriterTest::SetUp();
    sunk_records.clear();
    set_error_record_sink(keep_record);
  }
  void TearDown() override {
    set_error_record_sink(nullptr);
    LogWriterTest::TearDown();
  }
};

TEST_F(ReportErrorTest, ReportErrorNamesItsCallSiteNotTheMessage) {
  const auto file = dir_ / "service.log";
  set_log_file_path(file);
  const unsigned line = __LINE__ + 1;
  report_error("a");
  const std::string text = testdata::read_file(file);
  EXPECT_TRUE(text.ends_with("] ERROR a\n")) << text;

  ASSERT_EQ(sunk_records.size(), 1u);
  EXPECT_EQ(sunk_records[0].first, "运行错误");
  EXPECT_EQ(sunk_records[0].second, std::string(__FILE__) + ":" + std::to_string(line));
}

// Modules are handed a sink; the service's must still hand over the record, naming the module's call.
TEST_F(ReportErrorTest, TheServiceSinkReportsThroughTheOneReportError) {
  const auto file = dir_ / "service.log";
  set_log_file_path(file);
  ServiceLogSink sink;
  LogSink& log = sink;
  const unsigned line = __LINE__ + 1;
  report_error(log, "b");
  EXPECT_TRUE(testdata::read_file(file).ends_with("] ERROR b\n"));

  ASSERT_EQ(sunk_records.size(), 1u);
  EXPECT_EQ(sunk_records[0].second, std::string(__FILE__) + ":" + std::to_string(line));
}

TEST_F(LogWriterTest, WithoutASinkAnErrorIsOnlyLogged) {
  const auto file = dir_ / "service.log";
  set_log_file_path(file);
  report_error("c");
  EXPECT_TRUE(testdata::read_file(file).ends_with("] ERROR c\n"));
}

TEST(ToWide, Utf16UnitsEndingInZero) {
  EXPECT_EQ(to_wide(""), std::u16string(1, u'\0'));
  EXPECT_EQ(to_wide("a\xF0\x9F\x98\x80"), (std::u16string{0x0061, 0xD83D, 0xDE00, 0x0000}));
  // An embedded NUL and what follows it stay in the buffer.
  EXPECT_EQ(to_wide(std::string_view("a\0b", 3)), (std::u16string{0x0061, 0x0000, 0x0062, 0x0000}));
  EXPECT_EQ(to_wide("蒙"), (std::u16string{0x8499, 0x0000}));
}

}  // namespace
}  // namespace tavn
