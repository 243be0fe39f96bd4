// The model name as kxInterfaceName leaves it in its buffer.
#pragma once

#include "CString.h"

inline constexpr int kModelNameSize = 64;

// The text up to the first NUL, or all of the buffer when it holds none:
// never a byte beyond it.
CString ModelNameFrom(const char (&buffer)[kModelNameSize]);
