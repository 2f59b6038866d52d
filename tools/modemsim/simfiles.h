#pragma once

#include <string>

// Replaces the file at path with content through a temp file beside it and a
// rename; false when any step fails (the temp file is then removed).
bool writeFileAtomically(const std::string &path, const std::string &content);
