// The cases of a table test, printed and named by their `name`.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

template <class Case>
concept NamedCase = requires(const Case& c)
{
    std::string(c.name);
};

// A failing case prints as its name, not its bytes. GoogleTest finds it by
// the case's namespace: a test file brings it in with `using ::PrintTo;`.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The test names INSTANTIATE_TEST_SUITE_P gives: each case's name.
struct CaseName {
    template <NamedCase Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
