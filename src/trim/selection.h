// The selection of one conversion: explode every block insertion, then
// delete every element that lies wholly outside the paper frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "jww/document.h"
#include "trim/clip_tests.h"
#include "trim/paper_frame.h"

namespace trim {

// Receives each progress text; a front end shows it at once.
using StatusFn = std::function<void(const jww::JString&)>;

// True when the element of this file-order row lies wholly outside.
bool IsOutside(const jww::TJwwData& d, const jww::TEntJwwNo& row, const Frame& fr);

// Watches a trim: the document as read, then every file-order row with the
// decision, before a deleted row is emptied. For pictures and summaries.
class TrimObserver {
 public:
  virtual ~TrimObserver() = default;
  virtual void Read(const jww::TJwwData& d) { (void)d; }
  virtual void Exploded(const jww::TJwwData& d, const Frame& fr) { (void)d, (void)fr; }
  virtual void Row(const jww::TJwwData& d, const jww::TEntJwwNo& row, bool outside) = 0;
  // The trimmed document, before it is written.
  virtual void Trimmed(jww::TJwwData& d) { (void)d; }
  // The document is about to be emptied: whatever still reads it ends here.
  virtual void Released() {}
};

// Explodes the blocks and deletes what lies outside the paper frame. False,
// with the reason in *why, when the explosion is refused or fails; the
// document must then not be written.
bool FileConv(jww::TJwwData& d, const StatusFn& status, std::string* why = nullptr,
              TrimObserver* observer = nullptr);

}  // namespace trim
