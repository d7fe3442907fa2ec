// The selection of one conversion: explode every block insertion, then
// delete every element that lies wholly outside the paper frame (or, with
// the blocks kept, delete the elements and insertions wholly outside). FileConv
// does it to a whole document, for the reference path
// (trim/reference_conversion.h); the batch run's single pass
// (trim/conversion.h) asks IsOutside of each element as it passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "geom/block_explode.h"
#include "jww/document.h"
#include "jww/element_sink.h"
#include "trim/clip_tests.h"
#include "trim/paper_frame.h"

namespace trim {

// Receives each progress text; a front end shows it at once.
using StatusFn = std::function<void(const jww::JString&)>;

// The status text while the blocks are exploded.
inline const jww::JString kExploding = u"ブロック分解中です";
// The progress of the frame tests: one text (and one report) for every this
// many rows.
inline constexpr int kProgressEvery = 100;
// "ファイル変換中です（i + 1／n）", the progress text at row i of n.
jww::JString ProgressText(int64_t i, int64_t n);

// True when the element lies wholly outside the frame.
bool IsOutside(const jww::TEntJwwLine& e, const Frame& fr);
bool IsOutside(const jww::TEntJwwEnko& e, const Frame& fr);
bool IsOutside(const jww::TEntJwwTen& e, const Frame& fr);
bool IsOutside(const jww::TEntJwwMoji& e, const Frame& fr);
bool IsOutside(const jww::TEntJwwSunpo& e, const Frame& fr);
bool IsOutside(const jww::TEntJwwSolid& e, const Frame& fr);
bool IsOutside(const jww::ElementRef& e, const Frame& fr);
// True when the element of this file-order row lies wholly outside.
bool IsOutside(const jww::TJwwData& d, const jww::TEntJwwNo& row, const Frame& fr);

// Explodes the blocks and deletes what lies outside the paper frame. False,
// with the reason in *why, when the explosion is refused or fails; the
// document must then not be written.
bool FileConv(jww::TJwwData& d, const StatusFn& status, geom::ExplosionRefusal* why = nullptr);
// The same with the blocks kept (trim/kept_blocks.h): an insertion that
// goes is deleted like an element, and the definitions no staying
// insertion reaches are removed. The same refusals as the explosion's.
bool FileConvKeepingBlocks(jww::TJwwData& d, const StatusFn& status, geom::ExplosionRefusal* why = nullptr);

}  // namespace trim
