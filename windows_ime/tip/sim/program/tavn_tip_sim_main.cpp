// tavn-tip-sim: loads the text service as an application would, through its registration, and
// says whether it came up, with the focused document as the text service leaves it. "--register"
// registers the TavnTip.so beside this program.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "sim/host.h"
#include "sim/module_loader.h"

namespace {

using tavn::sim::LoadFailure;

std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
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

int activate_registered() {
  tavn::sim::SimHost host;
  // An application starts with its text box focused, before any text service comes in.
  const auto document = host.focus_new_document(u"");
  const auto loaded = host.load_registered_text_service();
  if (!loaded) {
    if (loaded.error().failure == LoadFailure::NotRegistered) {
      std::printf("TavnTip is not registered\n");
    } else {
      std::printf("TavnTip did not load: %s (hr=0x%08x)\n", loaded.error().detail.c_str(),
                  static_cast<unsigned>(loaded.error().status));
    }
    return 1;
  }
  const auto value = host.open_close_compartment().value();
  std::printf("TavnTip active: secure=0 native_mode=%d\n", value.value_or(0) != 0 ? 1 : 0);
  std::printf("document: %s\n", host.render_document(*document).c_str());
  const tavn::sim::UnloadReport report = host.unload_text_service();
  return tavn::com::succeeded(report.deactivated) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--register") return register_beside_program();
  if (argc != 1) {
    std::fprintf(stderr, "usage: tavn-tip-sim [--register]\n");
    return 2;
  }
  return activate_registered();
}
