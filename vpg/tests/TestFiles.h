// Fixtures, scratch directories and small helpers the tests share, on
// Linux and in the Windows build under Wine.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace vpg::test {

// Whether the tests run as a Windows program (the cross build, under Wine).
#if defined(_WIN32)
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif
// The variable that names the user's state folder, where the default dump goes.
inline constexpr const char* kStateVariable = kOnWindows ? "LOCALAPPDATA" : "XDG_STATE_HOME";

// A test about Linux alone: under Wine it is skipped, saying why.
#define VPG_LINUX_ONLY(reason)                        \
    do {                                              \
        if (::vpg::test::kOnWindows)                  \
            GTEST_SKIP() << "Linux only: " << reason; \
    } while (false)

// Sets an environment variable of this process, which KxRun.dll reads.
inline void SetEnv(const std::string& name, const std::string& value)
{
#if defined(_WIN32)
    _putenv((name + "=" + value).c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}
inline void UnsetEnv(const std::string& name)
{
#if defined(_WIN32)
    _putenv((name + "=").c_str());
#else
    unsetenv(name.c_str());
#endif
}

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
        std::random_device random;
        do
            path_ = std::filesystem::path(testing::TempDir()) / ("vpg-" + std::to_string(random()));
        while (!std::filesystem::create_directory(path_));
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
