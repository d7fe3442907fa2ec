#include "jww/cp932_tables.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "jww/cp932_best_fit.h"
#include "platform/code_page.h"

namespace jww {

namespace {

// Marks a code without a table entry of one character.
constexpr char16_t kNone = 0;

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The converter's answer for one code: its single UTF-16 unit, else kNone.
char16_t AskDecode(const uint8_t* code, size_t n) {
  std::u16string one;
  if (!platform::Cp932ToUtf16(code, n, one) || one.size() != 1) return kNone;
  return one[0];
}

struct Encoded {
  uint8_t n = 0;  // 0: not tabled
  uint8_t b[2] = {};
};

// The converter's bytes for one unit, or the code page's look-alike for it.
Encoded AskEncode(char16_t c) {
  std::string bytes;
  Encoded e;
  if (!platform::Utf16ToCp932(&c, 1, bytes) && !Cp932BestFit(c, bytes)) return e;
  if (bytes.empty() || bytes.size() > 2) return e;
  e.n = static_cast<uint8_t>(bytes.size());
  e.b[0] = static_cast<uint8_t>(bytes[0]);
  if (e.n == 2) e.b[1] = static_cast<uint8_t>(bytes[1]);
  return e;
}

// Filled a part at a time: the single bytes at once, each lead byte's row
// and each block of 256 UTF-16 units when first met. Shared by all threads.
class Tables {
 public:
  static Tables& Get() {
    static Tables t;
    return t;
  }

  // ASCII must map to itself for the tables to stand in for the converter.
  bool usable() const { return usable_; }
  char16_t Single(uint8_t b) const { return single_[b]; }
  char16_t Double(uint8_t lead, uint8_t trail) {
    const Row* row = rows_[lead].load(std::memory_order_acquire);
    if (!row) row = FillRow(lead);
    return (*row)[trail];
  }
  const Encoded& Encode(char16_t c) {
    const unsigned hi = c >> 8;
    const Block* block = blocks_[hi].load(std::memory_order_acquire);
    if (!block) block = FillBlock(hi);
    return (*block)[c & 0xFF];
  }

 private:
  Tables() {
    usable_ = true;
    for (int b = 0; b < 256; ++b) {
      const uint8_t code = static_cast<uint8_t>(b);
      single_[b] = (b == 0 || IsLead(code)) ? kNone : AskDecode(&code, 1);
      if (b > 0 && b < 0x80 && single_[b] != b) usable_ = false;
    }
    for (char16_t c = 1; c < 0x80; ++c) {
      const Encoded& e = Encode(c);
      if (e.n != 1 || e.b[0] != c) usable_ = false;
    }
  }

  using Row = std::array<char16_t, 256>;
  using Block = std::array<Encoded, 256>;

  const Row* FillRow(uint8_t lead) {
    std::lock_guard lock(fill_);
    if (const Row* row = rows_[lead].load(std::memory_order_relaxed)) return row;
    auto row = std::make_unique<Row>();
    for (int t = 0; t < 256; ++t) {
      const uint8_t code[2] = {lead, static_cast<uint8_t>(t)};
      (*row)[t] = AskDecode(code, 2);
    }
    rows_[lead].store(row.get(), std::memory_order_release);
    return owned_rows_.emplace_back(std::move(row)).get();
  }

  const Block* FillBlock(unsigned hi) {
    std::lock_guard lock(fill_);
    if (const Block* block = blocks_[hi].load(std::memory_order_relaxed)) return block;
    auto block = std::make_unique<Block>();
    for (unsigned lo = 0; lo < 256; ++lo) {
      const char16_t u = static_cast<char16_t>((hi << 8) | lo);
      // Surrogates are never tabled: a pair must go to the converter whole.
      if (u < 0xD800 || u > 0xDFFF) (*block)[lo] = AskEncode(u);
    }
    blocks_[hi].store(block.get(), std::memory_order_release);
    return owned_blocks_.emplace_back(std::move(block)).get();
  }

  bool usable_ = false;
  char16_t single_[256] = {};
  std::mutex fill_;
  std::atomic<const Row*> rows_[256] = {};
  std::atomic<const Block*> blocks_[256] = {};
  std::vector<std::unique_ptr<Row>> owned_rows_;
  std::vector<std::unique_ptr<Block>> owned_blocks_;
};

}  // namespace

bool Cp932TableDecode(const uint8_t* p, size_t n, std::u16string& out) {
  Tables& t = Tables::Get();
  if (!t.usable()) return false;
  out.resize(n);  // never more units than bytes
  size_t k = 0;
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    char16_t c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if (IsLead(b)) {
      if (i + 1 >= n) return false;
      c = t.Double(b, p[i + 1]);
      i += 2;
    } else {
      c = t.Single(b);
      i += 1;
    }
    if (c == kNone) return false;
    out[k++] = c;
  }
  out.resize(k);
  return true;
}

bool Cp932TableEncode(const char16_t* p, size_t n, std::string& out) {
  Tables& t = Tables::Get();
  if (!t.usable()) return false;
  out.resize(2 * n);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80) {
      out[k++] = static_cast<char>(c);
      continue;
    }
    const Encoded& e = t.Encode(c);
    if (e.n == 0) return false;
    out[k++] = static_cast<char>(e.b[0]);
    if (e.n == 2) out[k++] = static_cast<char>(e.b[1]);
  }
  out.resize(k);
  return true;
}

}  // namespace jww
