/*
 * Names each folder by process id, a per-process counter and the running test, so parallel runs
 * stay apart.
 */
#include "TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

namespace halodeck::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Parameterized test names hold slashes, which would nest folders: "A/B.C/0" becomes "A_B.C_0".
  for (char& c : name)
    if (c == '/') c = '_';
  path_ = fs::temp_directory_path() /
          ("halodeck-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // With ec a failed removal cannot throw from the destructor.
  fs::remove_all(path_, ec);
}

}  // namespace halodeck::test
