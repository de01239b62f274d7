// SPDX-License-Identifier: Apache-2.0
// tavn-tip-sim: loads the text service as an application would, through its registration, and
// says whether it came up, with the focused document as the text service leaves it. "--register"
// registers the TavnTip.so beside this program. With --keys it types through the framework into
// two documents of its own window class with TavnTip's Chinese profile active, and prints the
// focused document and the candidates the application is shown after every key. With --langbar
// it then clicks TavnTip's language bar button, lists its menu or picks from it. With --scintilla
// the documents are simulated Scintilla editors instead, each under a transitory context.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "dirs/install_dirs.h"
#include "dirs/runtime_dir.h"
#include "ipc/pipe_name.h"
#include "sim/candidate_line.h"
#include "sim/editor_results.h"
#include "sim/host.h"
#include "sim/langbar_script.h"
#include "sim/tip_profiles.h"
#include "sim/module_loader.h"
#include "sim/scintilla/sim_scintilla.h"
#include "sim/typing_script.h"
#include "sim/typing_marks.h"
#include "term_host/key_script.h"
#include "term_host/key_timing.h"
#include "term_host/service_child.h"
#include "tip/scintilla/scintilla_messages.h"
#include "tip/tsf/tsf_guids.h"

namespace {

using namespace std::chrono_literals;
using tavn::sim::LoadFailure;

constexpr auto kServiceStartWait = 10s;
constexpr std::string_view kServiceProgram = "tavn_service";
constexpr std::size_t kDocuments = 2;
constexpr std::uint32_t kVkShift = 0x10;
constexpr std::uint32_t kWmKeyDown = 0x0100;

constexpr std::string_view kUsage =
    "usage: tavn-tip-sim [--register]\n"
    "       tavn-tip-sim [--with-service] [--scintilla] [--keys KEYS] [--timing] [--settle-ms N]\n"
    "                    [--langbar ACTIONS]\n"
    "  --register      register the TavnTip.so beside this program\n"
    "  --with-service  start tavn_service (beside this program) when none answers on this user's\n"
    "                  socket, and stop it at the end; without it TavnTip starts one itself\n"
    "  --scintilla     the documents are simulated Scintilla editors (UTF-8) under transitory\n"
    "                  contexts: a commit goes into the editor, the line is the editor's text with\n"
    "                  the composition at its caret\n"
    "  --keys KEYS     type KEYS into document 1 of two, with TavnTip's Chinese profile active:\n"
    "                  tavn-term's key names ({space} {enter} {bs} {esc} {shift} ...) and {doc:N},\n"
    "                  the focus on document N; a line after each, the focused document and its\n"
    "                  candidates\n"
    "  --timing        print at the end how long the keys took, from the press until settled\n"
    "  --settle-ms N   wait at most N ms (3000) for a key's candidates or held answer\n"
    "  --langbar ACTIONS\n"
    "                  after the keys, at TavnTip's first language bar item, each of the comma-\n"
    "                  separated left, right (a click), menu (its items, a line each: id, flags,\n"
    "                  text), pick=N (menu item N chosen); then the button's text and the focused\n"
    "                  document\n";

struct Options {
  bool register_only = false;
  bool with_service = false;
  bool scintilla = false;
  std::optional<std::string> keys;
  std::optional<std::string> langbar;
  bool timing = false;
  std::chrono::milliseconds settle{3000};
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  if (argc == 2 && std::string_view(argv[1]) == "--register") {
    options.register_only = true;
    return options;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--keys" && i + 1 < argc) {
      options.keys = argv[++i];
    } else if (arg == "--langbar" && i + 1 < argc) {
      options.langbar = argv[++i];
    } else if (arg == "--settle-ms" && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 6) {
        return std::nullopt;
      }
      options.settle = std::chrono::milliseconds(std::stoi(value));
    } else if (arg == "--with-service") {
      options.with_service = true;
    } else if (arg == "--scintilla") {
      options.scintilla = true;
    } else if (arg == "--timing") {
      options.timing = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.timing && !options.keys) return std::nullopt;
  return options;
}

std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int register_beside_program() {
  const std::filesystem::path module = program_folder() / "TavnTip.so";
  auto opened = tavn::sim::TextServiceModule::open(module);
  if (!opened) {
    std::fprintf(stderr, "cannot load %s: %s\n", module.c_str(), opened.error().detail.c_str());
    return 1;
  }
  const tavn::com::HRESULT status = opened->register_server();
  if (tavn::com::failed(status)) {
    std::fprintf(stderr, "DllRegisterServer failed: hr=0x%08x\n", static_cast<unsigned>(status));
    return 1;
  }
  std::printf("TavnTip registered: %s\n", module.c_str());
  return 0;
}

// A new document: the sim's own window, or a simulated Scintilla editor shown under a transitory
// context, as the framework gives an editor that keeps no text store of its own.
tavn::com::ComPtr<tavn::sim::SimContext> open_document(tavn::sim::SimHost& host, bool scintilla, bool focused) {
  const tavn::sim::DocumentWindow window =
      scintilla ? tavn::sim::DocumentWindow{tavn::scintilla::kClassName, true, true} : tavn::sim::DocumentWindow{};
  auto document = focused ? host.focus_new_document(u"", window) : host.new_document(u"", window);
  if (scintilla) {
    (void)tavn::send_message(host.document_window(*document), tavn::scintilla::kSciSetCodePage,
                             tavn::scintilla::kCodePageUtf8, 0);
  }
  return document;
}

// The document as the user sees it; an editor first takes what the text service committed.
std::string document_line(tavn::sim::SimHost& host, tavn::sim::SimContext& document, bool scintilla) {
  if (!scintilla) return host.render_document(document);
  if (tavn::sim::hand_result_to_editor(host, document)) (void)host.pump();
  return tavn::sim::render_editor_document(host, document);
}

bool load_registered(tavn::sim::SimHost& host) {
  const auto loaded = host.load_registered_text_service();
  if (loaded) return true;
  if (loaded.error().failure == LoadFailure::NotRegistered) {
    std::printf("TavnTip is not registered\n");
  } else {
    std::printf("TavnTip did not load: %s (hr=0x%08x)\n", loaded.error().detail.c_str(),
                static_cast<unsigned>(loaded.error().status));
  }
  return false;
}

int activate_registered(bool scintilla) {
  tavn::sim::SimHost host;
  // An application starts with its text box focused, before any text service comes in.
  const auto document = open_document(host, scintilla, true);
  if (!load_registered(host)) return 1;
  const auto value = host.open_close_compartment().value();
  std::printf("TavnTip active: secure=0 native_mode=%d\n", value.value_or(0) != 0 ? 1 : 0);
  std::printf("document: %s\n", document_line(host, *document, scintilla).c_str());
  const tavn::sim::UnloadReport report = host.unload_text_service();
  return tavn::com::succeeded(report.deactivated) ? 0 : 1;
}

// A key of the script, or the focus moved to a document (1-based).
using Step = std::variant<tavn::TermKey, std::size_t>;

std::optional<std::vector<Step>> read_script(std::string_view script) {
  auto split = tavn::sim::split_focus_moves(script, kDocuments);
  if (!split) {
    std::fprintf(stderr, "tavn-tip-sim: %s\n", split.error().c_str());
    return std::nullopt;
  }
  std::vector<Step> steps;
  for (const tavn::sim::ScriptStep& part : *split) {
    if (part.document != 0) {
      steps.emplace_back(part.document);
      continue;
    }
    auto keys = tavn::parse_key_script(part.keys);
    if (!keys) {
      std::fprintf(stderr, "tavn-tip-sim: %s\n", keys.error().c_str());
      return std::nullopt;
    }
    for (const tavn::TermKey& key : *keys) steps.emplace_back(key);
  }
  return steps;
}

// Whether the text service ate the key's press.
bool press_eaten(const std::vector<tavn::sim::KeyOffer>& offers, std::uint32_t vk) {
  for (const tavn::sim::KeyOffer& offer : offers) {
    if (offer.message == kWmKeyDown && offer.wparam == vk && tavn::sim::eaten_by_sink(offer)) return true;
  }
  return false;
}

// The key as the user types it: Shift held around a shifted character, a Shift tap alone.
bool type_key(tavn::sim::SimHost& host, const tavn::TermKey& key) {
  const tavn::sim::KeyStroke shift{kVkShift};
  if (key.shift_tap) return press_eaten(host.stroke(shift), kVkShift);
  const bool shifted = (key.mods & tavn::kShiftMod) != 0;
  if (shifted) (void)host.press(shift);
  const bool eaten = press_eaten(host.stroke(tavn::sim::KeyStroke{key.vk}), key.vk);
  if (shifted) (void)host.release(shift);
  return eaten;
}

class TypingRun {
 public:
  explicit TypingRun(const Options& options) : options_(options) {}

  int run(const std::vector<Step>& steps, const std::vector<tavn::sim::LangBarAction>& actions) {
    host_.set_active_profile(tavn::sim::tavn_tip_chinese_profile());
    // Document 1 is the focused text box the application starts with, document 2 one behind it.
    documents_.push_back(open_document(host_, options_.scintilla, true));
    documents_.push_back(open_document(host_, options_.scintilla, false));
    if (!load_registered(host_)) return 1;
    focused_ = documents_.front().get();
    std::size_t unsettled = 0;
    for (const Step& step : steps) {
      if (const auto* document = std::get_if<std::size_t>(&step)) {
        focused_ = documents_[*document - 1].get();
        (void)host_.focus_document(*focused_);
        (void)host_.pump();
      } else {
        unsettled += type_and_settle(std::get<tavn::TermKey>(step)) ? 0 : 1;
      }
      print_line(document_line(host_, *focused_, options_.scintilla) + candidates_of_focused());
    }
    if (unsettled != 0) {
      std::fprintf(stderr, "tavn-tip-sim: %zu of the keys still waited for their candidates or answer after %lld ms\n",
                   unsettled, static_cast<long long>(options_.settle.count()));
    }
    if (options_.timing) print_line(timing_.summary());
    const bool clicked = actions.empty() || run_langbar(actions);
    const tavn::sim::UnloadReport report = host_.unload_text_service();
    return clicked && tavn::com::succeeded(report.deactivated) ? 0 : 1;
  }

 private:
  // False when TavnTip added no item to act on.
  bool run_langbar(const std::vector<tavn::sim::LangBarAction>& actions) {
    const std::vector<tavn::sim::LangBarItemView> items = host_.langbar().items();
    if (items.empty()) {
      std::fprintf(stderr, "tavn-tip-sim: no language bar item\n");
      return false;
    }
    // Held: a click may take the button off the bar, and later actions then say so.
    const tavn::com::ComPtr<tavn::tsf::ITfLangBarItem> item(items.front().item);
    for (const tavn::sim::LangBarAction& action : actions) {
      for (const std::string& line : tavn::sim::run_langbar_action(host_.langbar(), item.get(), action)) {
        print_line(line);
      }
      // What a click asked for (a session, a posted message) is done before the document is shown.
      (void)host_.pump();
      print_line(document_line(host_, *focused_, options_.scintilla) + candidates_of_focused());
    }
    return true;
  }

  // A list left over from another document is not the one the user sees here.
  std::string candidates_of_focused() const {
    const std::optional<tavn::sim::CandidateListView> list = host_.ui_elements().current();
    if (!list || list->document != focused_->document()) return {};
    return tavn::sim::candidate_line(list);
  }

  // False when the key still owed something once the wait ran out.
  bool type_and_settle(const tavn::TermKey& key) {
    const tavn::sim::TypingMarks before = tavn::sim::typing_marks(host_, *focused_);
    const auto pressed = std::chrono::steady_clock::now();
    const bool eaten = type_key(host_, key);
    const tavn::sim::SettleSystem system = tavn::sim::host_settle_system(
        host_, *focused_, [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
    const tavn::sim::Settled settled = tavn::sim::settle_key(before, eaten, pressed, options_.settle, system);
    timing_.add(settled.at - pressed);
    return settled.still_owed == tavn::sim::KeyOwes::Nothing;
  }

  const Options& options_;
  tavn::sim::SimHost host_;
  std::vector<tavn::com::ComPtr<tavn::sim::SimContext>> documents_;
  tavn::sim::SimContext* focused_ = nullptr;
  tavn::KeyTiming timing_;
};

int run(const Options& options) {
  std::optional<std::vector<Step>> steps;
  if (options.keys && !(steps = read_script(*options.keys))) return 2;
  std::vector<tavn::sim::LangBarAction> actions;
  if (options.langbar) {
    auto parsed = tavn::sim::parse_langbar_actions(*options.langbar);
    if (!parsed) {
      std::fprintf(stderr, "tavn-tip-sim: %s\n", parsed.error().c_str());
      return 2;
    }
    actions = std::move(*parsed);
    if (!steps) steps.emplace();
  }
  std::optional<tavn::ServiceChild> service;
  if (options.with_service) {
    const auto& folder = tavn::runtime_dir();
    if (!folder) {
      std::fprintf(stderr, "tavn-tip-sim: %s\n", folder.error().c_str());
      return 1;
    }
    const std::filesystem::path socket = tavn::pipe_socket_path(*folder);
    if (!tavn::service_listens(socket)) {
      auto started = tavn::ServiceChild::start(tavn::install_dir() / kServiceProgram, {}, socket, kServiceStartWait);
      if (!started) {
        std::fprintf(stderr, "tavn-tip-sim: %s\n", started.error().c_str());
        return 1;
      }
      service.emplace(std::move(*started));
    }
  }
  // The component is loaded, its class registered, before the application makes its editors.
  if (options.scintilla) (void)tavn::sim::scintilla::register_editor_class();
  int status = steps ? TypingRun(options).run(*steps, actions) : activate_registered(options.scintilla);
  if (service) {
    if (auto stopped = service->stop(tavn::kServiceChildStopWait); !stopped) {
      std::fprintf(stderr, "tavn-tip-sim: %s\n", stopped.error().c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  if (options->register_only) return register_beside_program();
  return run(*options);
}
