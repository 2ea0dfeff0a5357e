#include "os/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A tree of control group files in a temporary folder, standing for /sys/fs/cgroup.
class ControlGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("cgroup-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  void put(const fs::path& name, const std::string& text) const {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
  std::optional<std::uint64_t> limitFor(const std::string& membership) const {
    return controlGroupMemoryLimit(membership, root.string());
  }

  fs::path root;
};

TEST_F(ControlGroupTest, VersionTwoTakesTheLeastLimitOfTheGroupAndThoseAboveIt) {
  put("memory.max", "max\n");
  put("box/memory.max", "3000000000\n");
  put("box/job/memory.max", "max\n");
  EXPECT_EQ(limitFor("0::/box/job\n"), 3000000000u);
  put("box/job/memory.max", "200000000\n");
  EXPECT_EQ(limitFor("0::/box/job\n"), 200000000u);
  EXPECT_EQ(limitFor("0::/\n"), std::nullopt);  // "max" everywhere sets no limit
}

TEST_F(ControlGroupTest, VersionOneReadsTheMemoryHierarchyBesideTheOthers) {
  put("memory/memory.limit_in_bytes", "9223372036854771712\n");
  put("memory/api/memory.limit_in_bytes", "500000000\n");
  EXPECT_EQ(limitFor("9:name=systemd:/\n5:cpu,cpuacct:/api\n4:memory:/api\n0::/\n"), 500000000u);
  EXPECT_EQ(limitFor("4:cpuacct,memory:/api/gone\n"), 500000000u);  // its own folder is absent
  EXPECT_EQ(limitFor("5:cpu:/api\n"), std::nullopt);
}

// A container sees its own group as the root of the tree, though the membership names the path
// outside; the hybrid layout mounts version 2 under unified/.
TEST_F(ControlGroupTest, GroupsNotMountedAreSkippedAndTheHybridLayoutIsRead) {
  put("memory.max", "700000000");
  EXPECT_EQ(limitFor("0::/outside/the/container\n"), 700000000u);
  fs::remove(root / "memory.max");
  put("unified/memory.max", "800000000\n");
  EXPECT_EQ(limitFor("0::/\n"), 800000000u);
  EXPECT_EQ(limitFor(""), std::nullopt);
  EXPECT_EQ(limitFor("garbage\n0:/\n"), std::nullopt);
}

// The address space limit (`ulimit -v`) bounds what the process may hold like a smaller machine.
TEST(MemoryLimit, AddressSpaceLimitBelowTheMachineIsTheLimit) {
#ifdef STOCKMARKET_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#else
  const std::optional<std::uint64_t> machine = physicalMemoryBytes();
  ASSERT_TRUE(machine.has_value());
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  const std::uint64_t lowered = std::max<std::uint64_t>(*machine / 2, 1ull << 32);
  if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur <= lowered) GTEST_SKIP();
  rlimit limit = before;
  limit.rlim_cur = static_cast<rlim_t>(lowered);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
  const std::optional<std::uint64_t> told = memoryLimitBytes();
  ::setrlimit(RLIMIT_AS, &before);
  ASSERT_TRUE(told.has_value());
  EXPECT_LE(*told, lowered);
#endif
}

}  // namespace
