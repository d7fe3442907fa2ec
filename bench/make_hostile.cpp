// make_hostile: writes small crafted drawings that unfold into very large
// work, for measuring how the converter bounds time and memory.
//   make_hostile deep OUT D T L   D definitions, each inserting the next once;
//                                 the last holds L lines; T top-level
//                                 insertions of the first
//   make_hostile cycle OUT D T    D definitions in a ring; T top-level
//                                 insertions of the first
//   make_hostile fan OUT L F...   definition k inserts k + 1 F[k] times; the
//                                 last holds L lines; one top-level insertion
//   make_hostile arcs OUT L F...  as fan, with L arcs under an uneven scale
//                                 (the costliest element to place)
//   make_hostile images OUT P N   version 700: one image reference placed
//                                 P times on the paper (P / 100 insertions of
//                                 a definition placing it 100 times), and N
//                                 embedded images, the one it names last
//   make_hostile longref OUT P L  one image reference of L characters placed
//                                 P times off the paper, the same way
//   make_hostile longtext OUT P L the same with a plain text of L characters
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "jww_builder.h"

namespace {

using fixture::Attr;
using fixture::Bytes;
using fixture::Stream;

uint32_t Num(const char* s) { return static_cast<uint32_t>(std::strtoul(s, nullptr, 10)); }

// A drawing with T top-level insertions of definition 1 (at x0 + i % 100,
// i / 100); then the definitions written by `defs`.
template <class Defs>
Bytes Drawing(uint32_t top, uint32_t count, Defs defs, int ver = 600, double x0 = 0) {
  Bytes b;
  fixture::HeaderOptions o;
  o.ver = ver;
  fixture::Header(b, o);
  Stream s(b, ver);
  s.Count(top);
  for (uint32_t i = 0; i < top; ++i) s.Block(Attr{}, x0 + i % 100, (i / 100) % 100, 1, 1, 0, 1);
  s.Count(count);
  defs(s);
  return b;
}

// Definition 1: definition 2 inserted 100 times, a millimetre apart.
void Hundred(Stream& s) {
  s.Def(Attr{}, 1, "hundred", 100);
  for (uint32_t i = 0; i < 100; ++i) s.Block(Attr{}, i % 10, i / 10, 1, 1, 0, 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_hostile deep|cycle|fan OUT NUMBERS...\n");
    return 2;
  }
  const std::string kind = argv[1];
  Bytes b;
  if (kind == "deep" && argc == 6) {
    const uint32_t d = Num(argv[3]), t = Num(argv[4]), l = Num(argv[5]);
    b = Drawing(t, d, [&](Stream& s) {
      for (uint32_t k = 1; k < d; ++k) {
        s.Def(Attr{}, k, "d" + std::to_string(k), 1);
        s.Block(Attr{}, 1, 0, 1, 1, 0, k + 1);
      }
      s.Def(Attr{}, d, "leaf", l);
      for (uint32_t i = 0; i < l; ++i) s.Line(Attr{}, 0, 0, 1, i);
    });
  } else if (kind == "cycle" && argc == 5) {
    const uint32_t d = Num(argv[3]), t = Num(argv[4]);
    b = Drawing(t, d, [&](Stream& s) {
      for (uint32_t k = 1; k <= d; ++k) {
        s.Def(Attr{}, k, "d" + std::to_string(k), 2);
        s.Line(Attr{}, 0, 0, 1, k);
        s.Block(Attr{}, 1, 0, 1, 1, 0, k % d + 1);
      }
    });
  } else if ((kind == "fan" || kind == "arcs") && argc >= 5) {
    const bool arcs = kind == "arcs";
    const uint32_t l = Num(argv[3]);
    std::vector<uint32_t> fan;
    for (int i = 4; i < argc; ++i) fan.push_back(Num(argv[i]));
    const uint32_t n = static_cast<uint32_t>(fan.size());
    b = Drawing(1, n + 1, [&](Stream& s) {
      for (uint32_t k = 1; k <= n; ++k) {
        s.Def(Attr{}, k, "d" + std::to_string(k), fan[k - 1]);
        for (uint32_t i = 0; i < fan[k - 1]; ++i) s.Block(Attr{}, i % 50, i / 50, arcs ? 2 : 1, 1, 0.1, k + 1);
      }
      s.Def(Attr{}, n + 1, "leaf", l);
      for (uint32_t i = 0; i < l; ++i) {
        if (arcs) s.Enko(Attr{}, 0, i, 5, 0.3, 2, 0.2, 0.7, 0);
        else s.Line(Attr{}, 0, 0, 1, i);
      }
    });
  } else if (kind == "images" && argc == 5) {
    const uint32_t p = Num(argv[3]), n = Num(argv[4]);
    b = Drawing(
        p / 100, 2,
        [&](Stream& s) {
          Hundred(s);
          s.Def(Attr{}, 2, "img", 1);
          s.Moji(Attr{}, 0, 0, 10, 0, "^@BM%temp%img" + std::to_string(n - 1) + ".png,10,10");
        },
        700);
    std::vector<fixture::Image> images;
    for (uint32_t k = 0; k < n; ++k) images.push_back({"img" + std::to_string(k) + ".png.gz", "x"});
    fixture::Images(b, images);
  } else if ((kind == "longref" || kind == "longtext") && argc == 5) {
    const uint32_t p = Num(argv[3]), l = Num(argv[4]);
    const std::string text = kind == "longref" ? "^@BM" + std::string(l - 10, 'n') + ",10,10" : std::string(l, 't');
    b = Drawing(
        p / 100, 2,
        [&](Stream& s) {
          Hundred(s);
          s.Def(Attr{}, 2, "text", 1);
          s.Moji(Attr{}, 0, 0, 10, 0, text);
        },
        600, 5000);
  } else {
    std::fprintf(stderr, "make_hostile: bad arguments\n");
    return 2;
  }
  std::ofstream f(argv[2], std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.b.data()), static_cast<std::streamsize>(b.size()));
  std::printf("make_hostile: %s %zu bytes\n", argv[2], b.size());
  return f ? 0 : 1;
}
