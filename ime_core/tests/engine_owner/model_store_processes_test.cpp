// SPDX-License-Identifier: Apache-2.0
// The store met from other processes: the probe program runs store calls or holds a lease while
// these tests watch what waits, what a crash leaves, and what many writers end with.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "store_probe.h"

namespace tavn {
namespace {

using testdata::ExternText;
using testdata::read_file;
using testdata::StoreHandle;
using testdata::word_model;
using testdata::write_file;

using testdata::Fields;
using StoreProcesses = testdata::StoreProbeTest;

TEST_F(StoreProcesses, AHeldLeaseMakesAnotherProcessAndAThreadWait) {
  ChildProcess holder = start_probe({"hold", "3"});
  const std::optional<Fields> held = next_line(holder);
  ASSERT_TRUE(held.has_value());
  // The line is printed once the lease is held, so the importer and the reader below start against
  // a taken lease; started earlier, either might win it and have nothing to wait for.
  ASSERT_EQ(held->at(0), "held");

  ChildProcess importer = start_probe({"import", "--merge", text_file("a.json", word_model("waited")).string()});
  // Atomic because this thread reads it while the reader may still run. snapshot_code is a plain
  // int and is read only after join.
  std::atomic<bool> snapshot_done = false;
  int snapshot_code = 99;
  std::thread reader([&] {
    StoreHandle store = open_store();
    ExternText out;
    snapshot_code = model_store_snapshot(store.get(), &out.text);
    snapshot_done = true;
  });

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto importer_state = poll_child_process(importer.pid);
  // Two layers: the outer value says the poll worked, the inner one is empty while the process has
  // not yet ended.
  ASSERT_TRUE(importer_state.has_value());
  EXPECT_FALSE(importer_state->has_value()) << "the import did not wait";
  EXPECT_FALSE(snapshot_done.load()) << "the snapshot did not wait";
  EXPECT_FALSE(model_file().has_value());

  // Closing its input is what makes the holder release the lease and print "released".
  holder.input.reset();
  EXPECT_EQ(next_line(holder), (Fields{"released"}));
  EXPECT_EQ(finish(holder).code, 0);
  EXPECT_EQ(next_line(importer), (Fields{"import", "0", ""}));
  EXPECT_EQ(finish(importer).code, 0);
  reader.join();
  // Either got the lease first once the holder let go.
  EXPECT_TRUE(snapshot_code == kStoreDone || snapshot_code == kStoreNoModelFile) << snapshot_code;
  EXPECT_NE(model_file()->find("\"waited\""), std::string::npos);
  expect_record_matches_file();
}

TEST_F(StoreProcesses, AKilledPublicationIsSettledByTheNextAcquisition) {
  struct Case {
    const char* step;
    int settled_case;
    bool landed;
  };
  // The rename decides the outcome. Killed at "pending-written", the journal exists but the file
  // still holds "before"; killed at "renamed", the file already holds "after", and the next
  // acquisition must accept it.
  const Case cases[] = {{"pending-written", 7, false}, {"renamed", 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::filesystem::remove(model_path());
    StoreHandle store = open_store();
    ASSERT_EQ(model_store_import(store.get(), word_model("before").c_str(), 0), kStoreDone) << last_error();

    ChildProcess killed =
        start_probe(dir_, {"import", text_file("after.json", word_model("after")).string()}, {"--kill-at", c.step});
    // The process dies before it can report a result, so its output ends without a line.
    EXPECT_EQ(next_line(killed), std::nullopt);
    EXPECT_EQ(finish(killed).signal, 9);

    // Read before the acquisition below, which settles the record and would replace the pending
    // phase the later checks compare writers with.
    const std::optional<OwnershipRecord> record = parse_ownership_record(read_file(record_path()));
    ASSERT_TRUE(record.has_value());
    const auto* pending = std::get_if<PendingPhase>(&record->phase);
    ASSERT_NE(pending, nullptr);

    auto lease = acquire_store_lease(*store, TransactionPurpose::Import);
    ASSERT_TRUE(lease.has_value()) << lease.error().message;
    EXPECT_EQ(lease->acquisition_case, c.settled_case);
    const std::string file = *model_file();
    EXPECT_EQ(file.find("\"after\"") != std::string::npos, c.landed);
    EXPECT_EQ(file.find("\"before\"") != std::string::npos, !c.landed);
    if (c.landed) {
      // A landed model keeps the writer the journal had named for it.
      EXPECT_EQ(lease->writer, pending->after.writer);
    } else {
      // When the new model did not land, the lease gets a fresh writer: neither the one before the
      // killed import nor the one it had planned.
      EXPECT_NE(lease->writer, pending->before.writer);
      EXPECT_NE(lease->writer, pending->after.writer);
    }
    release_writer_lease(std::move(*lease));
    expect_record_matches_file();
  }
}

TEST_F(StoreProcesses, TwoFirstStartsMakeOneIdentity) {
  for (int round = 0; round < 4; ++round) {
    const std::filesystem::path folder = dir_ / ("round" + std::to_string(round));
    std::filesystem::create_directory(folder);
    ChildProcess first = start_probe(folder, {"hold", "0"});
    ChildProcess second = start_probe(folder, {"hold", "0"});
    // Both inputs are closed before either line is read. One process may wait for the other's
    // lease, so reading first could block on the one that is still waiting.
    first.input.reset();
    second.input.reset();
    const std::optional<Fields> a = next_line(first);
    const std::optional<Fields> b = next_line(second);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->size(), 3u);
    ASSERT_EQ(b->size(), 3u);
    EXPECT_EQ(a->at(2), b->at(2));
    EXPECT_EQ(read_file(folder / ".local-installation"), a->at(2) + "\n");
    // The first writes the record, the second finds it clean and its own.
    std::vector<std::string> cases = {a->at(1), b->at(1)};
    // Either process may win the race, so the order is taken out before comparing.
    std::sort(cases.begin(), cases.end());
    EXPECT_EQ(cases, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(finish(first).code, 0);
    EXPECT_EQ(finish(second).code, 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

TEST_F(StoreProcesses, TwoProcessesMergingImportsLoseNoWord) {
  constexpr int kImportsEach = 100;
  std::vector<std::string> markers;
  std::vector<std::string> arguments[2];
  for (int probe = 0; probe < 2; ++probe) {
    arguments[probe] = {"import", "--merge"};
    for (int i = 0; i < kImportsEach; ++i) {
      const std::string marker = "marker" + std::to_string(probe) + "x" + std::to_string(i);
      markers.push_back(marker);
      arguments[probe].push_back(text_file(marker + ".json", word_model(marker)).string());
    }
  }
  // All texts are on disk before either probe starts, so that the two spend their time on imports
  // and contend for the lease.
  ChildProcess probes[2] = {start_probe(arguments[0]), start_probe(arguments[1])};
  for (ChildProcess& probe : probes) {
    probe.input.reset();
    int committed = 0;
    while (const std::optional<Fields> line = next_line(probe)) {
      EXPECT_EQ(*line, (Fields{"import", "0", ""}));
      ++committed;
    }
    EXPECT_EQ(committed, kImportsEach);
    EXPECT_EQ(finish(probe).code, 0);
  }
  const std::string file = *model_file();
  // The quotes keep one marker from matching inside another: marker0x1 is also the start of
  // marker0x10, so a bare search could hide a lost word.
  for (const std::string& marker : markers) EXPECT_NE(file.find('"' + marker + '"'), std::string::npos) << marker;
  expect_record_matches_file();
  EXPECT_TRUE(temp_files().empty());
}

}  // namespace
}  // namespace tavn
