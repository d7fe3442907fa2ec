#include "jww/bind_image.h"

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "jww/document.h"
#include "jww/stream.h"
#include "jww/strings.h"
#include "platform/file_system.h"

namespace jww {

namespace {

constexpr size_t kCopyBlock = 2048;
const JString kTempRef = u"^@BM%temp%";

// The image's file in the folder; a failed clean-up is ignored.
void DeleteFile(platform::Folder& folder, const std::string& name) {
  if (!name.empty()) folder.DeleteFile(name);
}

bool HasGzExt(const JString& name) {
  size_t dot = name.rfind(u'.');
  return dot != JString::npos && UpperName(name.substr(dot)) == u".GZ";
}

// Copies n payload bytes from the drawing into a new file; false when the
// file could not be made whole. The payload is consumed in any case.
bool Extract(JwwIn& in, platform::Folder& folder, const std::string& name, int32_t n) {
  // A file of the same name (an earlier image of this drawing) gives way;
  // the new one is made without following any link planted at its name.
  DeleteFile(folder, name);
  std::unique_ptr<platform::File> f = folder.CreateExclusive(name, nullptr);
  if (!f) {
    if (n > 0) in.Skip(static_cast<uint64_t>(n));
    return false;
  }
  uint8_t buf[kCopyBlock];
  int64_t left = n > 0 ? n : 0;
  bool ok = true;
  while (left > 0) {
    size_t take = static_cast<size_t>(std::min<int64_t>(left, kCopyBlock));
    size_t got = in.Read(buf, take);
    if (got < take) {
      // The drawing ends inside the payload: no part of the image is kept.
      f.reset();
      DeleteFile(folder, name);
      throw JwwIoError(kErrFileIo);
    }
    if (ok && !f->Write(buf, got)) ok = false;
    left -= static_cast<int64_t>(got);
  }
  return f->Close() && ok;
}

}  // namespace

std::string BindImageFileName(const JString& name) {
  if (name.empty() || name == u"." || name == u"..") return "";
  for (char16_t c : name) {
    if (c < 0x20) return "";
    switch (c) {
      case u'/':
      case u'\\':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|': return "";
      default: break;
    }
  }
  return ToUtf8(name);
}

bool BindImageExists(const TJwwData& d, const JString& name) {
  const std::string file = BindImageFileName(name);
  return d.BindImageFolder && !file.empty() && d.BindImageFolder->FileExists(file);
}

JString ImageReferenceName(const JString& text) {
  if (text.size() <= kTempRef.size() || text.compare(0, kTempRef.size(), kTempRef) != 0) return {};
  size_t comma = text.find(u',');
  if (comma == JString::npos) return {};
  if (comma < kTempRef.size()) return {};
  return text.substr(kTempRef.size(), comma - kTempRef.size());
}

JString UpperName(const JString& s) {
  JString r = s;
  for (char16_t& c : r) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    else if (c >= 0xFF41 && c <= 0xFF5A) c = static_cast<char16_t>(c - 0x20);  // full-width a-z
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 0x20);
  }
  return r;
}

void TJwwData::ReadBindImages(JwwIn& in) {
  int32_t count = in.I32();
  BindImageN = count;
  if (count <= 0) return;
  // Name and size take at least 5 bytes an entry. A count beyond that gets
  // entries only as they are really read; entries read before a failure stay.
  const uint64_t backed = in.Remaining() / 5;
  if (static_cast<uint64_t>(count) <= backed) {
    BindImage.assign(static_cast<size_t>(count), TBindImageType{});
  } else {
    BindImage.reserve(backed);
    BindImageN = 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    JString name = ReadCleanString(*this, in);
    if (BindImage.size() <= static_cast<size_t>(i)) {
      BindImage.emplace_back();
      BindImageN = i + 1;
    }
    TBindImageType& e = BindImage[i];
    e.Fname = std::move(name);
    e.Fsize = in.I32();
    const std::string file = BindImageFileName(e.Fname);
    if (e.Fname.empty() || e.Fsize == 0 || file.empty() || !ExtractImages || !BindImageFolder) {
      if (e.Fsize > 0) in.Skip(static_cast<uint64_t>(e.Fsize));
      continue;
    }
    if (!Extract(in, *BindImageFolder, file, e.Fsize)) DeleteFile(*BindImageFolder, file);
  }
}

void TJwwData::BindImageDeleteGzFile() {
  for (int32_t i = 0; i < BindImageN && i < static_cast<int32_t>(BindImage.size()); ++i) {
    const JString& name = BindImage[i].Fname;
    if (HasGzExt(name) && BindImageExists(*this, name)) DeleteFile(*BindImageFolder, BindImageFileName(name));
  }
}

void TJwwData::BindImageDeleteNonGzFile() {
  for (int32_t i = 0; i < BindImageN && i < static_cast<int32_t>(BindImage.size()); ++i) {
    JString name = BindImage[i].Fname;
    if (HasGzExt(name)) name.resize(name.size() - 3);
    if (BindImageExists(*this, name)) DeleteFile(*BindImageFolder, BindImageFileName(name));
  }
}

namespace {

// The images by upper-cased name, for finding the first one in list order
// whose name begins with a reference: the names that begin with it stand
// together in sorted order, and a table of minima over ranges of doubling
// length gives the first list position among them in two look-ups. So a
// drawing with many images and many references costs time in proportion to
// their numbers, not to their product.
class ImageIndex {
  using Entry = std::pair<JString, size_t>;

 public:
  explicit ImageIndex(std::span<const TBindImageType> images) {
    sorted_.reserve(images.size());
    for (size_t k = 0; k < images.size(); ++k) sorted_.push_back({UpperName(images[k].Fname), k});
    std::sort(sorted_.begin(), sorted_.end());
    const size_t n = sorted_.size();
    if (n == 0) return;
    first_.emplace_back(n);
    for (size_t i = 0; i < n; ++i) first_[0][i] = sorted_[i].second;
    for (size_t len = 2; len <= n; len *= 2) {
      const std::vector<size_t>& prev = first_.back();
      std::vector<size_t> next(n - len + 1);
      for (size_t i = 0; i + len <= n; ++i) next[i] = std::min(prev[i], prev[i + len / 2]);
      first_.push_back(std::move(next));
    }
  }

  // The list position of the first image whose upper-cased name begins with
  // ref (upper-cased, not empty); npos when none does.
  size_t First(const JString& ref) const {
    auto lo = std::lower_bound(sorted_.begin(), sorted_.end(), ref,
                               [](const Entry& e, const JString& r) { return e.first < r; });
    auto hi = std::partition_point(lo, sorted_.end(), [&](const Entry& e) { return e.first.starts_with(ref); });
    if (lo == hi) return npos;
    const size_t from = static_cast<size_t>(lo - sorted_.begin()), to = static_cast<size_t>(hi - sorted_.begin());
    size_t level = 0;
    while ((size_t{2} << level) <= to - from) ++level;
    return std::min(first_[level][from], first_[level][to - (size_t{1} << level)]);
  }
  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  std::vector<Entry> sorted_;
  std::vector<std::vector<size_t>> first_;  // first_[j][i]: least position among sorted_[i, i + 2^j)
};

// Marks the image a reference names; each distinct reference is looked up
// once.
class Marker {
 public:
  explicit Marker(std::span<TBindImageType> images) : images_(images), index_(images) {}
  void Mark(const JString& upperRef) {
    if (upperRef.empty() || !seen_.insert(upperRef).second) return;
    const size_t k = index_.First(upperRef);
    if (k != ImageIndex::npos) images_[k].exf = true;
  }

 private:
  std::span<TBindImageType> images_;
  ImageIndex index_;
  std::unordered_set<JString> seen_;
};

void MarkReferences(const std::vector<TEntJwwNo>& rows, size_t n, const std::vector<TEntJwwMoji>& texts,
                    Marker& marker) {
  n = std::min(n, rows.size());
  for (size_t i = 0; i < n; ++i) {
    const TEntJwwNo& r = rows[i];
    if (r.EntType != kEntMoji || r.EntNo < 0 || static_cast<size_t>(r.EntNo) >= texts.size()) continue;
    JString ref = ImageReferenceName(texts[r.EntNo].str);
    if (!ref.empty()) marker.Mark(UpperName(ref));
  }
}

}  // namespace

std::span<TBindImageType> MarkImagesInUse(TJwwData& d) {
  size_t n = d.BindImageN > 0 ? std::min<size_t>(d.BindImageN, d.BindImage.size()) : 0;
  std::span<TBindImageType> images(d.BindImage.data(), n);
  for (auto& e : images) e.exf = false;
  Marker marker(images);
  MarkReferences(d.EntNo, static_cast<size_t>(std::max(d.Enthd.n1, 0)), d.EntMoji, marker);
  for (const JString& ref : d.PassedImageRefs) marker.Mark(ref);
  for (const auto& def : d.EntBlockDef) MarkReferences(def.mNo, def.mNo.size(), def.mMoji, marker);
  return images;
}

void WriteBindImages(TJwwData& d, JwwOut& out) {
  std::span<TBindImageType> images = MarkImagesInUse(d);
  int32_t count = 0;
  for (auto& e : images) {
    if (e.exf && !BindImageExists(d, e.Fname)) e.exf = false;
    if (e.exf) ++count;
  }
  out.I32(count);
  for (const auto& e : images) {
    if (!e.exf) continue;
    // Opened before its name goes out: an image that cannot be read fails
    // the whole file rather than leave a section that disagrees with its count.
    std::unique_ptr<platform::File> f = d.BindImageFolder->OpenRead(BindImageFileName(e.Fname), nullptr);
    if (!f || f->Size() > INT32_MAX) throw JwwIoError(kErrFileIo);
    WriteArchiveString(d, out, e.Fname);
    out.I32(static_cast<int32_t>(f->Size()));
    uint8_t buf[kCopyBlock];
    uint64_t left = f->Size();
    while (left > 0) {
      size_t take = static_cast<size_t>(std::min<uint64_t>(left, kCopyBlock));
      if (f->Read(buf, take) != static_cast<long long>(take)) throw JwwIoError(kErrFileIo);
      out.Write(buf, take);
      left -= take;
    }
  }
}

}  // namespace jww
