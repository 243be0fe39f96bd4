/*
 * Hands the process's arguments, environment and standard streams to RunKxcheck.
 */
#include <cstdlib>
#include <iostream>

#include "Check.h"

int main(int argc, char** argv)
{
    return vpg::RunKxcheck(
        argc, argv, [](const char* name) { return std::getenv(name); }, std::cout, std::cerr);
}
