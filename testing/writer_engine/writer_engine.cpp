// SPDX-License-Identifier: Apache-2.0
#include "writer_engine/writer_engine.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/model_creation.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/overlay/overlay.h"
#include "ime_core/user_model/model_reader.h"

namespace tavn::testdata {

namespace {

// Builds a NativeEngine with an empty user model tied to a file in the test folder, either alone
// or as the loaded slot of a manager, and reads back what its writer saved. The caller's answer
// edit is turned into a set of writer calls before the writer loop is spawned, since the loop
// takes the calls with its setup. Later checks go two ways: through a query on the live engine, or
// by parsing the model file from disk.
std::shared_ptr<UserModel> empty_model(Language language) {
  return create_user_model(language_code(language), std::nullopt, false, false);
}

// Starts from the native calls and replaces acknowledge alone, so the other calls run unchanged.
// stop_unanswered wins over the other edits, which are then ignored.
WriterCalls edited_calls(WriterAnswerEdit edit) {
  WriterCalls calls = native_writer_calls();
  if (edit.stop_unanswered) {
    // The real acknowledge is not called and neither out parameter is touched; the writer sees
    // only -1 and the last-error text.
    calls.acknowledge = [](EngineOwner*, FinalizedWork**, WriterResult**) {
      set_engine_last_error("the test stops the writer");
      return -1;
    };
    return calls;
  }
  if (!edit.durability && !edit.status && !edit.flags) return calls;
  // The init-capture copies the real function before the assignment replaces it, so the wrapper
  // calls the original and not itself. Both captures are by value because this function's locals
  // are gone when the writer calls the wrapper.
  calls.acknowledge = [real = calls.acknowledge, edit](EngineOwner* owner, FinalizedWork** work, WriterResult** out) {
    const std::int32_t status = real(owner, work, out);
    // The real call has already run, so an edit changes only what is reported. A failed call, a
    // missing result and the close job's result pass through as they are.
    if (status == 0 && *out != nullptr && (*out)->outcome != kCloseJobKind) {
      if (edit.durability) (*out)->durability = *edit.durability;
      if (edit.status) (*out)->status = *edit.status;
      if (edit.flags) (*out)->flags = *edit.flags;
    }
    return status;
  };
  return calls;
}

}  // namespace

std::filesystem::path writer_engine_model_path(const std::filesystem::path& folder, Language language) {
  return folder / ".user" / (std::string(language_code(language)) + "_user.json");
}

std::shared_ptr<NativeEngine> writer_engine(const std::filesystem::path& folder, Language language,
                                            std::shared_ptr<LogSink> log, WriterAnswerEdit edit) {
  const std::filesystem::path model_path = writer_engine_model_path(folder, language);
  std::filesystem::create_directories(model_path.parent_path());
  std::shared_ptr<UserModel> model = empty_model(language);
  // The attachment must be set while this function still holds the model, which is moved into the
  // handle below.
  model->attachment = ModelAttachment{model_path, 0};
  EngineHandle parts = make_engine_handle(std::make_shared<const Engine>());
  parts.user_model = std::move(model);
  WriterSetup setup;
  setup.calls = edited_calls(edit);
  setup.log = std::move(log);
  auto link = model_writer_loop_spawn(std::move(parts), (folder / ".local-installation").string(), std::move(setup));
  if (!link) throw std::runtime_error(link.error());
  return std::make_shared<NativeEngine>(1, nullptr, std::move(*link), true, language);
}

std::shared_ptr<EngineManager> manager_with_writer_engine(const std::filesystem::path& folder, Language language,
                                                          WriterAnswerEdit edit) {
  auto manager = std::make_shared<EngineManager>(PackDirs{folder / "bundle", folder / "packs"}, EngineManagerEnv{});
  // The slot is set to Loaded before it joins the map, so the manager does not hold it in an
  // earlier state.
  auto slot = std::make_shared<EngineSlot>(0);
  **slot->engine_state.lock() =
      EngineState{EngineStateKind::Loaded, writer_engine(folder, language, nullptr, edit)};
  (**manager->slots.lock())[language] = std::move(slot);
  return manager;
}

std::vector<std::pair<std::string, std::size_t>> engine_overlays(const NativeEngine& engine) {
  auto query = prepare_engine_query(engine);
  if (!query) throw std::runtime_error(query.error());
  std::vector<std::pair<std::string, std::size_t>> overlays;
  // A handle without an overlay list gives an empty result, not an error.
  if (query->handle->engine.overlays) {
    for (const OverlayRecord& record : *query->handle->engine.overlays) {
      overlays.emplace_back(record.overlay->id, record.overlay->entries.size());
    }
  }
  return overlays;
}

// A file that cannot be opened gives nullopt, while one that opens but does not parse throws, so a
// test can tell an absent model from a broken one. Only the unigram words are returned, without
// their counts.
std::optional<std::vector<std::string>> model_file_words(const std::filesystem::path& folder, Language language) {
  std::ifstream in(writer_engine_model_path(folder, language), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto parsed = parse_user_model(*empty_model(language), text);
  if (!parsed) throw std::runtime_error("model file does not read: " + parsed.error().message);
  std::vector<std::string> words;
  for (const auto& [word, count] : (*parsed)->unigrams) words.push_back(word);
  std::sort(words.begin(), words.end());
  return words;
}

// For the words a and b the uni object becomes {"a":1,"b":1} and n is 2. Words go in unescaped, so
// they must hold no quotes or backslashes, and they should be distinct because n counts the list's
// entries.
std::string model_text_of(Language language, const std::vector<std::string>& words) {
  std::string uni;
  for (const std::string& word : words) uni += (uni.empty() ? "\"" : ",\"") + word + "\":1";
  return R"({"v":1,"lang":")" + std::string(language_code(language)) + R"(","n":)" + std::to_string(words.size()) +
         R"(,"uni":{)" + uni + R"(},"bi":{}})";
}

}  // namespace tavn::testdata
