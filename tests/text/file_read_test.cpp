/*
 * Checks that a file is read whole or not at all. The fixture gives a test its own temporary
 * directory, writes files there and removes them afterwards; errors are compared by parts of their
 * message, which must name the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file.h"

namespace {

namespace fs = std::filesystem;

class ReadFileLimitedTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("read_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The unnamed stream is closed at the end of its statement, so the content is on disk before
    // the path is returned. Binary mode keeps line ends unchanged.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string errorOf(const std::string& path, std::uintmax_t limit) {
        try {
            platform::readFileLimited(path, limit);
        } catch (const platform::FileReadError& e) {
            return e.what();
        }
        // Records the failure without stopping, and the empty string then fails the caller's
        // search as well.
        ADD_FAILURE() << "no error for " << path;
        return {};
    }
    fs::path dir_;
};

TEST_F(ReadFileLimitedTest, readsEveryByteUpToTheLimit) {
    std::string bytes(1000, 'x');
    bytes[10] = '\0';
    bytes[20] = '\r';
    const std::string p = write("ok.txt", bytes);
    // The limit is inclusive: 1000 bytes pass with a limit of 1000, and an embedded zero byte does
    // not end the content.
    EXPECT_EQ(platform::readFileLimited(p, 1000), bytes);
    EXPECT_EQ(platform::readFileLimited(write("vazio.txt", ""), 0), "");
}

TEST_F(ReadFileLimitedTest, refusesWhatCannotBeReadWholeNamingTheFile) {
    const std::string grande = write("grande.txt", std::string(1001, 'x'));
    EXPECT_NE(errorOf(grande, 1000).find("grande demais"), std::string::npos);
    EXPECT_NE(errorOf(grande, 1000).find(grande), std::string::npos);
    EXPECT_NE(errorOf((dir_ / "falta.txt").string(), 10).find("falta.txt"), std::string::npos);
    // A directory exists but is not a regular file, so it gets a message of its own.
    EXPECT_NE(errorOf(dir_.string(), 10).find("não é um arquivo comum"), std::string::npos);
}

}  // namespace
