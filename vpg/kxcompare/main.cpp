/*
 * Hands the process's arguments and standard streams to RunKxcompare.
 */
#include <iostream>

#include "Compare.h"

int main(int argc, char** argv)
{
    return vpg::RunKxcompare(argc, argv, std::cout, std::cerr);
}
