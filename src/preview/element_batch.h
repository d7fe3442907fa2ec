// A run of elements copied out of a conversion as they pass, with their
// decisions, to be drawn on another thread while the conversion goes on.
// A batch is filled, drawn, emptied and filled again: its records keep their
// memory (texts their strings) from one use to the next.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "jww/element_sink.h"

namespace preview {

class ElementBatch {
 public:
  static constexpr size_t kRows = 16384;

  bool full() const { return rows_.size() >= kRows; }
  bool empty() const { return rows_.empty(); }
  void Clear() {
    rows_.clear();
    line_.n = enko_.n = ten_.n = moji_.n = sunpo_.n = solid_.n = 0;
  }

  void Add(const jww::ElementRef& e, bool outside) {
    std::visit([&](const auto* r) { rows_.push_back({jww::KindOf(e), outside, Of(*r).Add(*r)}); }, e);
  }

  // Calls draw(record, outside) for every element in the order added.
  template <class F>
  void ForEach(F draw) const {
    for (const Row& r : rows_) {
      switch (r.kind) {
        case jww::kEntLine: draw(line_.v[r.at], r.outside); break;
        case jww::kEntEnko: draw(enko_.v[r.at], r.outside); break;
        case jww::kEntTen: draw(ten_.v[r.at], r.outside); break;
        case jww::kEntMoji: draw(moji_.v[r.at], r.outside); break;
        case jww::kEntSunpo: draw(sunpo_.v[r.at], r.outside); break;
        default: draw(solid_.v[r.at], r.outside); break;
      }
    }
  }

 private:
  struct Row {
    int32_t kind : 8;
    bool outside : 1;
    uint32_t at;
  };
  template <class E>
  struct Records {
    std::vector<E> v;
    uint32_t n = 0;
    uint32_t Add(const E& e) {
      if (n < v.size()) v[n] = e;
      else v.push_back(e);
      return n++;
    }
  };
  Records<jww::TEntJwwLine>& Of(const jww::TEntJwwLine&) { return line_; }
  Records<jww::TEntJwwEnko>& Of(const jww::TEntJwwEnko&) { return enko_; }
  Records<jww::TEntJwwTen>& Of(const jww::TEntJwwTen&) { return ten_; }
  Records<jww::TEntJwwMoji>& Of(const jww::TEntJwwMoji&) { return moji_; }
  Records<jww::TEntJwwSunpo>& Of(const jww::TEntJwwSunpo&) { return sunpo_; }
  Records<jww::TEntJwwSolid>& Of(const jww::TEntJwwSolid&) { return solid_; }

  std::vector<Row> rows_;
  Records<jww::TEntJwwLine> line_;
  Records<jww::TEntJwwEnko> enko_;
  Records<jww::TEntJwwTen> ten_;
  Records<jww::TEntJwwMoji> moji_;
  Records<jww::TEntJwwSunpo> sunpo_;
  Records<jww::TEntJwwSolid> solid_;
};

}  // namespace preview
