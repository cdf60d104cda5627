// SPDX-License-Identifier: MIT
// The Windows panel tests' main. What the panel writes for the user goes to a registry key of this
// run's own, never to the user's HKEY_CURRENT_USER: the process sees that key as
// HKEY_CURRENT_USER (RegOverridePredefKey). It is emptied before every test, as on a first start,
// and deleted at the end. (It cannot be volatile: the panel's own key under it is not.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string RunKeyName() {
    return "Software\\Quorvel tests\\" + std::to_string(GetCurrentProcessId());
}

class FreshSettings : public ::testing::EmptyTestEventListener {
  public:
    explicit FreshSettings(HKEY key) : m_key(key) {}
    void OnTestStart(const ::testing::TestInfo&) override { RegDeleteTreeA(m_key, nullptr); }

  private:
    HKEY m_key;
};

}  // namespace

int main(int argc, char** argv) {
    HKEY runKey = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, RunKeyName().c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &runKey,
                        nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_CURRENT_USER, runKey) != ERROR_SUCCESS) {
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings(runKey));
    const int status = RUN_ALL_TESTS();
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(runKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, RunKeyName().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvel tests");
    return status;
}
