// SPDX-License-Identifier: Apache-2.0
// Runs store calls on one language's model, holds a lease until standard input ends, or learns
// a word as an engine owner's writer does, so tests can meet the store from another process.
// Output, one line per event, tab-separated:
//   <call>\t<code>\t<last error>   after each call (the text escaped: \\ \t \r \n; empty when none)
//   held\t<case>\t<installation hex>, then released   for hold
//   learn\t<status>\t<outcome>\t<message>   for learn
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/writer_calls.h"
#include "ime_core/model_publication/model_publication.h"
#include "ime_core/platform/process.h"

namespace tavn {
namespace {

// Runs one command against a model and reports each result as a line on standard output. run takes
// off an optional --kill-at, hands learn to run_learn, which works through an engine owner, and
// for the other commands opens the store, dispatches and frees it. Store calls share one
// last-error slot: it is emptied, the call is made, and print_result reads it at once. A failing
// import, reset or snapshot shows only in the printed code; the exit status is 64 for bad usage,
// 66 for an unreadable file and 1 when opening, leasing or learning fails.
constexpr const char* kUsage =
    "usage: tavn-model-store-probe [--kill-at pending-written|renamed] LANGUAGE MODEL IDENTITY COMMAND\n"
    "  import [--merge] FILE...   one import per file\n"
    "  conditional-import FILE\n"
    "  reset\n"
    "  snapshot\n"
    "  hold PURPOSE               0 read-only .. 4 reset; keeps the lease until standard input ends\n"
    "  learn WORD                 an engine owner on the model learns the word through its writer\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 64;
}

// Keeps a message from breaking the line format: a tab inside it becomes a backslash and the
// letter t, so it cannot pass for a separator. Backslashes are doubled, which lets a reader undo
// the escaping without ambiguity.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

void print_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is buffered in blocks. Without the flush a parent waiting for the held line
  // would not see it while this process blocks on standard input, and an abrupt end would lose
  // lines already printed.
  std::fflush(stdout);
}

// The last error of the call just made: the slot is emptied before each call.
void print_result(std::string_view call, int code) {
  const std::string text = engine_last_error().value_or("");
  print_line(std::string(call) + "\t" + std::to_string(code) + "\t" + escaped(text));
}

std::optional<std::string> read_text_file(const char* path) {
  // Binary mode passes line endings on unchanged. A file that opens but is empty gives an empty
  // string, not nullopt.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int run_import(ModelFileStore* store, std::vector<const char*> files) {
  std::uint8_t merge = 0;
  // Recognized only as the first argument; further back it would be taken for a file name.
  if (!files.empty() && std::string_view(files.front()) == "--merge") {
    merge = 1;
    files.erase(files.begin());
  }
  if (files.empty()) return usage();
  for (const char* file : files) {
    const std::optional<std::string> text = read_text_file(file);
    if (!text) {
      std::fprintf(stderr, "cannot read %s\n", file);
      // Stops at the first unreadable file; the imports before it have been made and printed.
      return 66;
    }
    set_engine_last_error("");
    print_result("import", model_store_import(store, text->c_str(), merge));
  }
  return 0;
}

int run_conditional_import(ModelFileStore* store, const char* file) {
  const std::optional<std::string> text = read_text_file(file);
  if (!text) return 66;
  char* committed = nullptr;
  set_engine_last_error("");
  print_result("conditional-import", model_store_conditional_import(store, text->c_str(), &committed));
  // The returned text is released without being printed; only the code and the last error are
  // reported.
  free_extern_string(committed);
  return 0;
}

int run_hold(ModelFileStore* store, std::string_view purpose_text) {
  // Exactly one digit from 0 to 4 is accepted, so the cast below gets no value outside that range;
  // "3" becomes 3.
  if (purpose_text.size() != 1 || purpose_text[0] < '0' || purpose_text[0] > '4') return usage();
  auto lease = acquire_store_lease(*store, static_cast<TransactionPurpose>(purpose_text[0] - '0'));
  if (!lease) {
    print_line("held\t-1\t" + escaped(lease.error().message));
    return 1;
  }
  print_line("held\t" + std::to_string(lease->acquisition_case) + "\t" + hex_lower(lease->identity.id));
  // The input itself is ignored. The parent keeps the lease held by leaving the pipe open and ends
  // it by closing the pipe.
  while (std::fgetc(stdin) != EOF) {
  }
  // Released before the line is printed, so whoever reads "released" knows that the release call
  // has returned.
  release_writer_lease(std::move(*lease));
  print_line("released");
  return 0;
}

// A persistent owner over an empty engine commits one word through the writer's five steps.
int run_learn(const char* language, const char* model_path, const char* identity_path, const char* word) {
  auto model = std::make_shared<UserModel>();
  // The fields are filled in before the model is handed to the engine handle.
  model->language = language;
  model->attachment = ModelAttachment{model_path, 0};
  auto* handle = new EngineHandle(make_engine_handle(std::make_shared<const Engine>()));
  handle->user_model = std::move(model);
  EngineOwner* owner = nullptr;
  if (create_owner(&handle, identity_path, &owner) != 0) {
    // After a failure the handle is still deleted here; after a success only the owner is.
    delete handle;
    print_line("learn\t-1\t0\t" + escaped(engine_last_error().value_or("")));
    return 1;
  }
  auto job = std::make_shared<const OwnerJob>(OwnerJob{CommitTokenJob{{word}, {}, owner->authority}});
  (void)enqueue_owner_job(*owner, std::move(job), false);
  WriterWork* work = nullptr;
  PreparedWork* prepared = nullptr;
  PublishedWork* published = nullptr;
  FinalizedWork* finalized = nullptr;
  WriterResult* result = nullptr;
  int status = 1;
  // Each step takes the address of the pointer the step before it filled in, so the order is
  // fixed, and the && chain stops at the first failure before a later step meets a missing input.
  if (take_writer_work(owner, &work) == 0 && prepare_writer_work(&work, 0.999, 10000, 100000, &prepared) == 0 &&
      publish_prepared_work(owner, &prepared, &published) == 0 &&
      finalize_writer_work(&published, &finalized) == 0 && acknowledge_writer_work(owner, &finalized, &result) == 0) {
    // Reports the writer's own status and outcome. The exit status is 0 whenever all five steps
    // ran, whatever those two numbers are.
    print_line("learn\t" + std::to_string(result->status) + "\t" + std::to_string(result->outcome) + "\t" +
               escaped(result->message ? result->message : ""));
    status = 0;
  } else {
    print_line("learn\t-1\t0\t" + escaped(engine_last_error().value_or("")));
  }
  // Comes after the print, which still reads the message held by the result.
  free_writer_result(&result);
  delete owner;
  return status;
}

int run(int argc, char** argv) {
  std::vector<const char*> args(argv + 1, argv + argc);
  if (args.size() >= 2 && std::string_view(args[0]) == "--kill-at") {
    const std::string step = args[1];
    if (step != "pending-written" && step != "renamed") return usage();
    // Installed before the store or owner is opened, so it covers the whole command. The step is
    // captured by value because the hook outlives this block.
    set_publication_step_hook([step](std::string_view reached) {
      if (reached == step) kill_current_process();
    });
    // Moves LANGUAGE back to index 0, so the indexes below are the same with and without the
    // option.
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 4) return usage();
  // Handled before the store is opened, because run_learn sets up its own owner on the same paths.
  if (std::string_view(args[3]) == "learn") {
    if (args.size() != 5) return usage();
    return run_learn(args[0], args[1], args[2], args[4]);
  }
  ModelFileStore* store = open_model_file_store(args[0], args[1], args[2], nullptr, 0, 0);
  if (store == nullptr) {
    print_result("open", kStoreFailed);
    return 1;
  }
  const std::string_view command = args[3];
  const std::vector<const char*> rest(args.begin() + 4, args.end());
  int status = 0;
  // import checks its own arguments, since it takes a list; the other commands match only with
  // their exact count and otherwise end in the usage text.
  if (command == "import") {
    status = run_import(store, rest);
  } else if (command == "conditional-import" && rest.size() == 1) {
    status = run_conditional_import(store, rest[0]);
  } else if (command == "reset" && rest.empty()) {
    set_engine_last_error("");
    print_result("reset", model_store_reset(store));
  } else if (command == "snapshot" && rest.empty()) {
    char* text = nullptr;
    set_engine_last_error("");
    print_result("snapshot", model_store_snapshot(store, &text));
    free_extern_string(text);
  } else if (command == "hold" && rest.size() == 1) {
    status = run_hold(store, rest[0]);
  } else {
    status = usage();
  }
  // Reached by every command once the store is open, including one with wrong arguments.
  free_model_store(store);
  return status;
}

}  // namespace
}  // namespace tavn

int main(int argc, char** argv) { return tavn::run(argc, argv); }
