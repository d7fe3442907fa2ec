// Why a path is not a drawing this program reads, looked at before any
// conversion starts.
#pragma once

#include <string>

#include "shell/reason.h"

namespace shell {

// Why the path is not a JWW drawing this program reads; empty when it is one.
Reason SourceRefusal(const std::string& path);

}  // namespace shell
