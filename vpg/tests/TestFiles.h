// Fixtures, scratch directories and small helpers the tests share.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vpg::test {

inline std::string Fixture(const std::string& name)
{
    return std::string(VPG_FIXTURES) + "/" + name;
}
inline std::string Example(const std::string& name)
{
    return std::string(VPG_EXAMPLES) + "/" + name;
}

// A directory of its own for one test, so that tests run side by side.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = testing::TempDir() + "vpg-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vpg::test
