// The JWW header: magic, version, memo and the drawing's settings and tables.
#pragma once

#include <cstdint>

#include "jww/document.h"
#include "jww/stream.h"

namespace jww {

// Reads header items from an open stream at offset 0; false on any failure.
bool ReadHeader(TJwwData& doc, JwwIn& in);
// Writes the header of version ver, with the values the version can hold.
void WriteHeader(TJwwData& doc, JwwOut& out, int32_t ver);

}  // namespace jww
