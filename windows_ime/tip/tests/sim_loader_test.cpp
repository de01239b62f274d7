// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/registry_keys.h"
#include "sim/host.h"
#include "sim/registration.h"

namespace tavn::sim {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary one, gone with the test.
class TemporaryFolder {
 public:
  // mkdtemp replaces the X's in place and creates the folder, so it needs a writable string of our
  // own. If it fails, the path is left empty.
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavn-sim-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// An environment variable set for the test's duration.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed again rather than left with a blank value, as
  // code may treat the two differently.
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// A text input processor of this process that records what the host does to it.
class RecordingService final : public ComObject<tsf::ITfTextInputProcessorEx> {
 public:
  explicit RecordingService(HRESULT activate_result) : activate_result_(activate_result) {}
  // One pointer serves all three ids, because ITfTextInputProcessorEx extends
  // ITfTextInputProcessor, which extends IUnknown. As COM requires, out is cleared before an
  // unknown id is refused.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfTextInputProcessor && iid != tsf::IID_ITfTextInputProcessorEx) {
      return com::E_NOINTERFACE;
    }
    return hand_out(static_cast<tsf::ITfTextInputProcessorEx*>(this), out);
  }
  // Forwards with flags 0, so both ways of activating leave the same record.
  HRESULT Activate(tsf::ITfThreadMgr* thread_mgr, TfClientId client_id) override {
    return ActivateEx(thread_mgr, client_id, 0);
  }
  // The arguments are recorded even when the scripted result is a failure. The thread manager is
  // kept without a reference, for comparing addresses.
  HRESULT ActivateEx(tsf::ITfThreadMgr* thread_mgr, TfClientId client_id, DWORD flags) override {
    activated_with = thread_mgr;
    client = client_id;
    activate_flags = flags;
    return activate_result_;
  }
  HRESULT Deactivate() override {
    ++deactivations;
    return com::S_OK;
  }

  // Still null when the service was never activated, which is how a refused service is recognised.
  tsf::ITfThreadMgr* activated_with = nullptr;
  TfClientId client = tsf::TF_CLIENTID_NULL;
  DWORD activate_flags = 0;
  int deactivations = 0;

 private:
  HRESULT activate_result_;
};

TEST(SimLoader, AModuleThatCannotBeLoadedIsReportedAndLeavesTheHostWithoutOne) {
  const TemporaryFolder folder;
  const fs::path not_a_module = folder.path() / "TavnTip.so";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // host tries to load it.
  std::ofstream(not_a_module) << "not an ELF file\n";
  struct Case {
    fs::path path;
    LoadFailure failure;
    std::string detail_has;
  };
  // The first two fail while being opened. The third is a real shared library that opens but has
  // no DllGetClassObject, so it gets as far as the export lookup.
  for (const Case& c : {Case{folder.path() / "missing.so", LoadFailure::CannotOpen, "missing.so"},
                        Case{not_a_module, LoadFailure::CannotOpen, "TavnTip.so"},
                        Case{fs::path(TAVN_BIN_DIR) / "libtavn_com.so", LoadFailure::MissingExport, "DllGetClassObject"}}) {
    SCOPED_TRACE(c.path.string());
    // A new host for each case, so nothing left by one failed load can affect the next.
    SimHost host;
    const auto loaded = host.load_text_service(c.path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().failure, c.failure);
    EXPECT_NE(loaded.error().detail.find(c.detail_has), std::string::npos) << loaded.error().detail;
    EXPECT_FALSE(host.module_loaded());
    // Checked for the library that did open as well: a load that fails later must not leave its
    // module counted as kept.
    EXPECT_EQ(host.modules_kept_loaded(), 0U);
    EXPECT_EQ(host.text_service(), nullptr);
  }
}

TEST(SimLoader, TheRegisteredServerPathComesFromTheClassesInprocServerKey) {
  const TemporaryFolder folder;
  // Points the registry at the empty folder for this test. Declared after the folder, so the
  // variable is restored before the folder is deleted.
  const ScopedVariable registry("TAVN_REGISTRY_DIR", folder.path().string());
  SimHost host;
  // Nothing has been written yet, so the class has no key to find.
  auto loaded = host.load_registered_text_service();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().failure, LoadFailure::NotRegistered);

  const auto key =
      reg_create_key(RegistryRoot::ClassesRoot, "CLSID\\{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}\\InprocServer32");
  ASSERT_TRUE(key);
  ASSERT_EQ(reg_set_string(*key, "", ""), kRegistryOk);
  // The key exists by now, but that alone does not count as registered; a server path has to be
  // stored in it.
  const auto empty_value = registered_server_path(kTavnTipClsid);
  ASSERT_FALSE(empty_value);
  EXPECT_EQ(empty_value.error().failure, LoadFailure::NotRegistered);

  // The "gone" folder is never created, so the path can be read back correctly while loading it
  // must fail.
  const fs::path server = folder.path() / "gone" / "TavnTip.so";
  ASSERT_EQ(reg_set_string(*key, "", server.string()), kRegistryOk);
  EXPECT_EQ(registered_server_path(kTavnTipClsid), server);
  loaded = host.load_registered_text_service();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().failure, LoadFailure::CannotOpen);  // the path was read and tried
  EXPECT_NE(loaded.error().detail.find("gone"), std::string::npos) << loaded.error().detail;
}

TEST(SimLoader, AnActivatedServiceGetsTheThreadManagerAndAClientAndIsDeactivatedOnceAtUnload) {
  SimHost host;
  // adopt takes over the reference a new object starts with, so the test holds exactly one.
  const auto service = ComPtr<RecordingService>::adopt(new RecordingService(com::S_OK));
  ASSERT_TRUE(host.activate_text_service(service.get(), tsf::TF_TMAE_SECUREMODE));
  EXPECT_EQ(service->activated_with, host.thread_mgr());
  EXPECT_NE(service->client, tsf::TF_CLIENTID_NULL);
  EXPECT_EQ(host.client_id(), service->client);
  EXPECT_EQ(service->activate_flags, tsf::TF_TMAE_SECUREMODE);
  // One reference is the test's and the other the host's. Unloading must bring the count back to
  // 1.
  EXPECT_EQ(service->reference_count(), 2U);

  const auto second = ComPtr<RecordingService>::adopt(new RecordingService(com::S_OK));
  // One service at a time: the second is turned away before its ActivateEx is called, and the
  // first stays active.
  const auto refused = host.activate_text_service(second.get(), 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().failure, LoadFailure::AlreadyActive);
  EXPECT_EQ(second->activated_with, nullptr);

  const UnloadReport report = host.unload_text_service();
  EXPECT_TRUE(report.was_active);
  EXPECT_EQ(service->deactivations, 1);
  EXPECT_EQ(service->reference_count(), 1U);
  EXPECT_EQ(host.client_id(), tsf::TF_CLIENTID_NULL);
  // A second unload is harmless: it reports that nothing was active and does not call Deactivate
  // again, so the count stays at 1.
  EXPECT_FALSE(host.unload_text_service().was_active);
  EXPECT_EQ(service->deactivations, 1);
}

TEST(SimLoader, AServiceThatFailsToActivateIsReleasedWithoutDeactivate) {
  SimHost host;
  const auto service = ComPtr<RecordingService>::adopt(new RecordingService(com::E_OUTOFMEMORY));
  const auto activated = host.activate_text_service(service.get(), 0);
  ASSERT_FALSE(activated);
  EXPECT_EQ(activated.error().failure, LoadFailure::ActivationFailed);
  // The service's own HRESULT travels with the error, beside the general ActivationFailed.
  EXPECT_EQ(activated.error().status, com::E_OUTOFMEMORY);
  // Deactivate pairs with a successful activation, so a service that refused must not receive it.
  // The host still has to drop its reference and take back the client id.
  EXPECT_EQ(service->deactivations, 0);
  EXPECT_EQ(service->reference_count(), 1U);
  EXPECT_EQ(host.text_service(), nullptr);
  EXPECT_EQ(host.client_id(), tsf::TF_CLIENTID_NULL);
}

}  // namespace
}  // namespace tavn::sim
