// SPDX-License-Identifier: Apache-2.0
// tavn-batch-ocr: makes a batch job of documents and recognises it, with the service's batch code,
// the decoder beside this program and the OCR kit of an install folder, printing what the batch
// window would show.
//
//   tavn-batch-ocr --install KIT_FOLDER --package PACKAGE_FOLDER [--language mvf|mn_cyrl]
//                  [--user-id N] [--data FOLDER] [--dump-job] FILE...
//
// The package folder is the offline package's install folder (the one holding data/ocr-data).
// The run signs user N (default 1) in locally, with a token made up here that nothing sends
// anywhere, in the data folder (default a new folder under the temporary folder). It prints one
// line per page ("1 sample.pdf · 1 Done <text>"), the job file, the recognised text as the window
// copies it (the included pages' texts, a blank line between two), and with --dump-job the job as
// stored, decrypted for this user.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_file.h"
#include "data_load/load_data_dir.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/process.h"
#include "net/base64.h"
#include "ocr/batch/batch_run.h"
#include "ocr/batch/job_edits.h"
#include "ocr/batch/job_file.h"
#include "offline/runtime.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: tavn-batch-ocr --install KIT_FOLDER --package PACKAGE_FOLDER [--language mvf|mn_cyrl]\n"
    "                      [--user-id N] [--data FOLDER] [--dump-job] FILE...\n";

struct Options {
  fs::path install;
  fs::path package;
  std::string language = "mvf";
  std::uint64_t user_id = 1;
  std::optional<fs::path> data;
  bool dump_job = false;
  std::vector<fs::path> files;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--dump-job") {
      options.dump_job = true;
    } else if (arg == "--install" && has_value) {
      options.install = fs::absolute(argv[++i]);
    } else if (arg == "--package" && has_value) {
      options.package = fs::absolute(argv[++i]);
    } else if (arg == "--language" && has_value) {
      options.language = argv[++i];
    } else if (arg == "--data" && has_value) {
      options.data = fs::absolute(argv[++i]);
    } else if (arg == "--user-id" && has_value) {
      char* end = nullptr;
      options.user_id = std::strtoull(argv[++i], &end, 10);
      if (*end != '\0' || options.user_id == 0) return std::nullopt;
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      options.files.push_back(fs::absolute(arg));
    }
  }
  if (options.install.empty() || options.package.empty() || options.files.empty()) return std::nullopt;
  return options;
}

// Every line the batch code logs, on standard error.
class StderrLog final : public tavn::LogSink {
 public:
  void write(tavn::LogLevel level, std::string_view text) override {
    static constexpr const char* kNames[] = {"ERROR", "WARN", "INFO", "DEBUG"};
    std::fprintf(stderr, "%s %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(text.size()), text.data());
  }
};

// header.payload.signature: what the service reads of a token is the payload's user id.
std::string local_token(std::uint64_t user_id) {
  const std::string payload = "{\"user_id\":" + std::to_string(user_id) + "}";
  std::string part = tavn::base64_encode(tavn::as_bytes(payload));
  for (char& c : part) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!part.empty() && part.back() == '=') part.pop_back();
  return "eyJhbGciOiJub25lIn0." + part + ".bG9jYWw";
}

std::optional<fs::path> fresh_data_folder() {
  tavn::Result<fs::path> made = tavn::create_unique_dir(fs::temp_directory_path(), "tavn-batch-ocr-run-");
  return made ? std::optional<fs::path>(*made) : std::nullopt;
}

int failed(std::string_view what) {
  std::fprintf(stderr, "tavn-batch-ocr: %.*s\n", static_cast<int>(what.size()), what.data());
  return 1;
}

std::string message_of(tavn::BatchHandle& handle) {
  auto state = handle.state->lock();
  return state ? (*state)->message : std::string("batch_ocr.failed");
}

std::optional<tavn::Job> job_of(tavn::BatchHandle& handle) {
  auto state = handle.state->lock();
  if (!state) return std::nullopt;
  return (*state)->job;
}

// The included pages' texts in page order, a blank line between two.
std::string copied_text(const tavn::Job& job) {
  std::string text;
  for (const tavn::Page& page : job.pages) {
    if (!page.included || page.text.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += page.text;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The kit is loaded from the folder this names, as in the service.
  if (!tavn::set_environment_value("TAVN_INSTALL_DIR", options->install.string())) {
    return failed("cannot name the kit folder");
  }
  const std::optional<fs::path> data = options->data ? options->data : fresh_data_folder();
  if (!data) return failed("cannot make a data folder");
  std::error_code made;
  fs::create_directories(*data, made);
  if (made) return failed("cannot make " + data->string() + ": " + made.message());

  const tavn::DataPaths paths = tavn::data_paths_in(*data);
  const tavn::AccountRecord login{local_token(options->user_id), "", false};
  if (auto stored = tavn::store_account_file(paths.account, login); !stored) return failed(stored.error());
  StderrLog log;
  const std::shared_ptr<tavn::SettingsStore> store = tavn::load_data_dir(paths, log);

  auto runtime = std::make_shared<tavn::OfflineRuntime>();
  runtime->layout = tavn::offline_layout_under(*data);
  runtime->layout.pkg = options->package;
  runtime->settings = store;
  auto handle = std::make_shared<tavn::BatchHandle>(store);
  handle->offline = runtime;

  (void)tavn::load_job_list(*handle);
  tavn::Result<tavn::BatchIdentity> operation = tavn::start_batch_operation(*handle);
  if (!operation || !operation->account) return failed(operation ? "not signed in" : operation.error());
  tavn::new_job_from_files(tavn::NewJobRequest{options->files, options->language, operation->api_base,
                                               *operation->account, *operation, handle});
  std::optional<tavn::Job> job = job_of(*handle);
  if (!job) return failed(message_of(*handle));

  operation = tavn::start_batch_operation(*handle);
  if (!operation) return failed(operation.error());
  tavn::run_batch_ocr_thread(tavn::RunRequest{tavn::clone_job(*job), *operation->account, *operation, handle});
  const std::string message = message_of(*handle);
  job = job_of(*handle);
  if (!job) return failed("the job is gone");

  for (std::size_t i = 0; i < job->pages.size(); ++i) {
    const tavn::Page& page = job->pages[i];
    const std::string& detail = page.state == tavn::PageState::Done ? page.text : page.error;
    std::printf("%zu %s %s %s\n", i + 1, page.input.label.c_str(), std::string(tavn::page_state_name(page.state)).c_str(),
                detail.c_str());
  }
  const fs::path file = tavn::job_file_path(tavn::batch_data_root(*store), job->account_id, job->api_base);
  std::printf("job file: %s\n", file.c_str());
  std::printf("text:\n%s\n", copied_text(*job).c_str());
  if (options->dump_job) {
    const std::optional<tavn::Job> saved = tavn::read_job_file(tavn::batch_data_root(*store), job->account_id, job->api_base);
    const std::optional<std::string> text = saved ? tavn::job_file_text(*saved) : std::nullopt;
    if (!text) return failed("the job file cannot be read back");
    std::printf("%s\n", text->c_str());
  }
  if (!message.empty()) return failed(message);
  return 0;
}
