/*
 * Passes the arguments and standard streams on; the result becomes the exit status.
 */
#include <iostream>

#include "Convert.h"

int main(int argc, char** argv)
{
    return vpg::RunKxconvert(argc, argv, std::cout, std::cerr);
}
