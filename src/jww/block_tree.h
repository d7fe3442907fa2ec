// The block tree: every placement of every definition, top-level insertions
// first, nested ones appended breadth-first, each with its full transform.
#pragma once

#include "jww/document.h"

namespace jww {

// Builds the document's tree anew and numbers the definitions in use; a
// tree too large to hold keeps its top-level nodes and sets
// BlockTreeTooLarge.
void MakeBlockTree(TJwwData& d);

}  // namespace jww
