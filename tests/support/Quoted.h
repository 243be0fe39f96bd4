// Texts in failure messages.
#pragma once

#include <string>

// The bytes in C notation; a long text by its ends and its length.
std::string Quoted(const std::string& bytes);
