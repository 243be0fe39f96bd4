/*
 * Cuts the model name out of its buffer with a bounded search, since strlen could run past an
 * unterminated one.
 */
#include "ModelName.h"

#include <cstring>

CString ModelNameFrom(const char (&buffer)[kModelNameSize])
{
    const void* nul = std::memchr(buffer, '\0', kModelNameSize);
    const int length =
        nul ? static_cast<int>(static_cast<const char*>(nul) - buffer) : kModelNameSize;
    return CString(buffer, length);
}
