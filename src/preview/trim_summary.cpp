/*
 * Fills a TrimSummary as a trim runs. Each element reported adds one to its kind's read or
 * exploded count, and one to its kept or deleted count. Insertions use the block slot. The
 * output's images in use are counted as kept or dropped. KindCounts renders the counts as text or
 * JSON.
 */
#include "preview/trim_summary.h"

#include "jww/bind_image.h"
#include "platform/file_system.h"

namespace preview {

int64_t KindCounts::Total() const {
  int64_t t = 0;
  for (int64_t v : n) t += v;
  return t;
}

std::string KindCounts::Text() const {
  std::string t;
  for (size_t k = 0; k < n.size(); ++k)
    if (n[k] != 0) t += (t.empty() ? "" : ", ") + std::string(kKindNames[k]) + " " + std::to_string(n[k]);
  return t.empty() ? "none" : t;
}

std::string KindCounts::Json() const {
  std::string t = "{";
  for (size_t k = 0; k < n.size(); ++k)
    t += (k ? ",\"" : "\"") + std::string(kKindNames[k]) + "\":" + std::to_string(n[k]);
  return t + "}";
}

void SummaryObserver::Element(const jww::ElementRef& e, bool placed, bool outside) {
  // The kind number is shifted down one to index the arrays, so a kind of 1 lands in slot 0
  // ("line").
  const size_t k = static_cast<size_t>(jww::KindOf(e) - 1);
  (placed ? s_.exploded : s_.read).n[k]++;
  (outside ? s_.deleted : s_.kept).n[k]++;
}

void SummaryObserver::Insertion(const jww::TEntJwwBlock&, bool kept) { (kept ? s_.kept : s_.deleted).n[6]++; }

// This assigns rather than adds: the block slot's read count is the document's insertion total.
void SummaryObserver::Read(const jww::TJwwData& d) { s_.read.n[6] = d.EntBlockN; }

void SummaryObserver::Trimmed(jww::TJwwData& d) {
  s_.imagesKept = s_.imagesDropped = 0;
  for (const auto& e : jww::MarkImagesInUse(d)) {
    bool kept = e.exf && (!d.ExtractImages || jww::BindImageExists(d, e.Fname));
    (kept ? s_.imagesKept : s_.imagesDropped)++;
  }
}

}  // namespace preview
