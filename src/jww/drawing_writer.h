// Writing a drawing piece by piece under one class numbering: the header,
// the element list (as the document holds it, or element by element as the
// elements pass through a conversion), the block definitions and the image
// section. FileOut writes a whole document this way.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "jww/document.h"
#include "jww/element_sink.h"
#include "jww/stream.h"

namespace jww {

class DrawingWriter {
 public:
  // The document's FileOutOpt chooses the string form.
  DrawingWriter(TJwwData& d, JwwOut& out, int32_t ver);
  ~DrawingWriter();
  DrawingWriter(const DrawingWriter&) = delete;
  DrawingWriter& operator=(const DrawingWriter&) = delete;

  void Header();
  // The top-level element list the document holds.
  void ElementList();
  // An element list written element by element. Its count comes first, so
  // the count of `expected` elements is written and EndElements puts the
  // number actually written in its place, in whichever form that needs.
  void BeginElements(int64_t expected);
  void Element(const ElementRef& e);
  // A top-level block insertion in its place (when blocks are kept).
  void Insertion(const TEntJwwBlock& b);
  void EndElements();
  int64_t ElementsWritten() const;
  // The numbers block insertions are written with, when the definitions
  // they name are read only after the insertions are written: those
  // WrittenBlockNumbers gives for the document once its definitions are in.
  void SetBlockNumbers(std::unordered_map<int32_t, int32_t> numbers);
  // The definitions in use (none once the blocks are exploded).
  void Definitions();
  // The image section, from version 7.00 on: the images remaining texts
  // name, those held and those passed through alike.
  void Images();

 private:
  class Impl;
  TJwwData& d_;
  JwwOut& out_;
  int32_t ver_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jww
