// Runs ovhost commands in-process on the test generator, with a scratch folder for files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() /
               ("ovhost_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override { std::filesystem::remove_all(scratch_); }

  std::string file(const std::string& name) const { return (scratch_ / name).string(); }

  const std::string generator_ = OV_TEST_GENERATOR;
  std::filesystem::path scratch_;
};
