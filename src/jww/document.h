// TJwwData: one JWW drawing in memory, with the file operations on it.
// Element arrays keep their size equal to their counts between operations;
// deleting an element only empties its row in the file-order index EntNo.
// FileIn and FileOut hold and write every element: the reference path
// (trim/reference_conversion.h). The batch run reads with a sink instead and
// writes piece by piece (trim/conversion.h, jww/drawing_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "jww/read_stop.h"
#include "jww/records.h"
#include "platform/file_system.h"
#include "platform/folder.h"

namespace jww {

class JwwIn;
class JwwOut;
class ElementSink;

// Bounds of the block tree. Nesting can unfold a small file into more
// placements than any drawing holds; such a tree is not built, and the
// explosion refuses the drawing instead of exhausting memory.
inline constexpr size_t kMaxBlockTreeNodes = 5'000'000;
// Characters of the names copied into the nodes, counting only names too
// long to be held inside the node itself (more than 7 characters).
inline constexpr size_t kMaxBlockTreeNameUnits = 64'000'000;
// Elements a drawing may hold after its blocks are exploded (about 1 GB of
// output); a drawing that would exceed it is refused before any is placed.
inline constexpr int64_t kMaxExplodedElements = 10'000'000;

class TJwwData {
 public:
  TJwwData();   // Create
  ~TJwwData();  // Destroy

  void DataInit();
  void DataFree();

  // Quick test: starts like a JWW file of an accepted version.
  static bool FileCheck(const std::string& path);
  bool FileIn(const std::string& path);
  // Reads a whole file image from memory (same rules as FileIn).
  bool FileInMemory(const void* data, size_t n);
  // The same reads with the plain elements of the top level handed to `sink`
  // one by one instead of being kept (no rows either; Enthd.n1 still counts
  // the rows the list had). The insertions, definitions and images are read
  // as always; no block tree is built (BlockExplodeInto walks the placements
  // without it). The sink hears Begin only when the header and the list's
  // count could be read.
  bool FileIn(const std::string& path, ElementSink* sink);
  bool FileInMemory(const void* data, size_t n, ElementSink* sink);

  void SetFileOutOption(int32_t n);
  bool FileOut(const std::string& fname, int32_t ver);
  // Writes the file image into memory (same rules as FileOut).
  bool FileOutMemory(std::vector<uint8_t>& out, int32_t ver);

  void BindImageInit();
  void BindImageDeleteGzFile();
  void BindImageDeleteNonGzFile();

  TEntJwwHeader Enthd;
  std::vector<TEntJwwLayerGroup> EntLgrp;
  std::vector<TEntJwwLayer> EntLay;
  std::vector<TEntJwwColorNo> EntCol;
  std::vector<TEntJwwLineTypeNo> EntLtp1;
  std::vector<TEntJwwRandomLineNo> EntLtp2;
  std::vector<TEntJwwLineTypeNo> EntLtp3;
  std::vector<TEntJwwColorExNo> EntColS;
  std::vector<TEntJwwLineTypeExNo> EntLtpS;
  std::vector<TEntJwwMojiType> EntMoj;
  std::vector<TEntJwwNo> EntNo;
  std::vector<TEntJwwLine> EntLine;
  int32_t EntLineN = 0;
  std::vector<TEntJwwEnko> EntEnko;
  int32_t EntEnkoN = 0;
  std::vector<TEntJwwTen> EntTen;
  int32_t EntTenN = 0;
  std::vector<TEntJwwMoji> EntMoji;
  int32_t EntMojiN = 0;
  std::vector<TEntJwwSunpo> EntSunpo;
  int32_t EntSunpoN = 0;
  std::vector<TEntJwwSolid> EntSolid;
  int32_t EntSolidN = 0;
  std::vector<TEntJwwBlock> EntBlock;
  int32_t EntBlockN = 0;
  std::vector<TEntJwwBlockDef> EntBlockDef;
  int32_t EntBlockDefN = 0;
  std::vector<TEntJwwBlockTree> EntBlockTree;
  int32_t EntBlockTreeN = 0;
  int32_t EntBlockNum = 0;
  // The nesting unfolds beyond the tree's bounds: the tree holds only the
  // top-level insertions.
  bool BlockTreeTooLarge = false;
  // The private folder that receives extracted images; none: no image is
  // extracted.
  std::shared_ptr<platform::Folder> BindImageFolder;
  bool ExtractImages = true;  // false: images are read past, no file is made
  std::vector<TBindImageType> BindImage;
  int32_t BindImageN = 0;
  // Upper-cased image names that remaining texts name which the document
  // does not hold (texts written as they passed through a conversion); they
  // keep their images in the output like the texts held.
  std::unordered_set<JString> PassedImageRefs;
  int32_t FileOutOpt = 0;
  bool MojiEncode = false;
  platform::IoErr FileOutError = platform::IoErr::kNone;  // why FileOut failed
  // Why the last read stopped before the end of the file (kind kNone when
  // the whole file was read). What was read before the stop stays.
  ReadStop ReadError;
  // Another program cut the file short while it was read: what was read
  // cannot be trusted, not even in part.
  bool SourceChanged = false;

 private:
  bool ReadAll(JwwIn& in, ElementSink* sink);
  void WriteAll(JwwOut& out, int32_t ver);
  void ReadBindImages(JwwIn& in);
};

}  // namespace jww
