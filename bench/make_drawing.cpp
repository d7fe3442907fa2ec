// make_drawing: writes a synthetic JWW drawing for measurements, the same
// file for the same options and seed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "jww/document.h"
#include "platform/folder.h"
#include "shell/batch_run.h"
#include "synthetic_drawing.h"

namespace {

// Printed to stderr both for --help, which then exits 0, and after a usage error, which exits 2.
void Usage() {
  std::cerr << "usage: make_drawing --out FILE [options]\n"
               "       make_drawing --batch N --out FOLDER [--seed N]\n"
               "  --batch N        N drawings of everyday size (about 20 to 300 KB, with blocks,\n"
               "                   versions 600 and 700, an image in every tenth) into FOLDER\n"
               "  --version N      file version, 220..700 (default 600)\n"
               "  --elements N     top-level plain elements (default 10000; k and M suffixes allowed)\n"
               "  --insertions N   top-level block insertions of nested definitions (default 0)\n"
               "  --definitions N  block definitions when there are insertions (default 12, at least 3)\n"
               "  --images N       embedded images, version 700 with --mix all (default 3)\n"
               "  --mix lines|all  element kinds (default all)\n"
               "  --paper N        paper size code (default 3, A3)\n"
               "  --seed N         random seed (default 1)\n"
               "  --utf16          store strings as UTF-16\n"
               "  --no-check       skip reading the file back\n";
}

// A count with an optional k (thousand) or M (million) suffix; -1 when malformed.
int64_t ParseCount(const std::string& s) {
  // An empty string is rejected before s.back(), which would be undefined on it.
  if (s.empty()) return -1;
  int64_t mult = 1;
  std::string digits = s;
  // Both cases of k and M are taken: "5k" leaves digits "5" and mult 1000, giving 5000.
  if (s.back() == 'k' || s.back() == 'K') {
    mult = 1000;
    digits.pop_back();
  } else if (s.back() == 'M' || s.back() == 'm') {
    mult = 1000000;
    digits.pop_back();
  }
  // A bare suffix such as "k" leaves no digits. The 12-digit cap keeps the value below 10^12, so
  // times a million it stays below 10^18, inside int64_t.
  if (digits.empty() || digits.size() > 12) return -1;
  // Signs, spaces and decimal points are refused, so a valid result is never negative and -1 stays
  // free as the error mark.
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  return std::stoll(digits) * mult;
}

// A folder of everyday drawings: sizes, blocks and versions vary from file to
// file, the same folder for the same seed.
int WriteBatch(int64_t n, const std::string& folder, uint64_t seed) {
  // Totals over every file, for the one summary line.
  int64_t bytes = 0, elements = 0;
  for (int64_t k = 0; k < n; ++k) {
    // The file index is mixed with the seed, and separate bit ranges of h below pick each
    // property, so the same seed and index always give the same file.
    uint64_t h = (seed + static_cast<uint64_t>(k)) * 0x9E3779B97F4A7C15ull;
    // Folds high bits down: the product's lowest bit alone would just follow seed + k.
    h ^= h >> 29;
    synth::Options o;
    // Each file's own seed: with seed 1, file 0 gets 100003 and file 1 gets 100004.
    o.seed = seed * 100003 + static_cast<uint64_t>(k);
    o.version = (h & 1) ? 700 : 600;
    // 150 to 2749 plain elements, from bits 8 up.
    o.elements = 150 + static_cast<int64_t>((h >> 8) % 2600);
    // 2 to 31 top-level insertions, from bits 24 up.
    o.insertions = 2 + static_cast<int64_t>((h >> 24) % 30);
    // Files 10, 20, 30 and so on (k = 9, 19, ...) ask for one image; Generator writes it only for
    // version 700 with the all mix.
    o.images = (k % 10 == 9) ? 1 : 0;
    char name[32];
    // k = 0 gives d00001.jww; past 99999 the number simply widens.
    std::snprintf(name, sizeof name, "d%05lld.jww", static_cast<long long>(k + 1));
    const std::string path = (std::filesystem::path(folder) / name).string();
    synth::Stats st;
    std::string err;
    // The batch stops at the first failure, and files written so far stay.
    if (!synth::WriteFile(o, path, st, err)) {
      std::cerr << "make_drawing: " << err << "\n";
      return 1;
    }
    std::error_code ec;
    // The error-code overload keeps a failed size query from throwing.
    bytes += static_cast<int64_t>(std::filesystem::file_size(path, ec));
    // Top-level rows, less the insertion rows (byKind[7], which main prints as insertions), plus
    // the elements those insertions place: the plain elements the file unfolds into.
    elements += st.rows - st.byKind[7] + st.placed;
  }
  std::printf("make_drawing: %s files=%lld elements=%lld bytes=%lld\n", folder.c_str(), static_cast<long long>(n),
              static_cast<long long>(elements), static_cast<long long>(bytes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  synth::Options o;
  std::string out;
  bool check = true;
  int64_t batch = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the next argument by advancing i, so the loop skips it; an option given last
    // without its value exits with 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "make_drawing: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    // A malformed count exits with 2 and never reaches the options.
    auto count = [&]() -> int64_t {
      const std::string v = value();
      const int64_t n = ParseCount(v);
      if (n < 0) {
        std::cerr << "make_drawing: bad number for " << a << ": " << v << "\n";
        std::exit(2);
      }
      return n;
    };
    // Options may come in any order, and a repeated one keeps its last value.
    if (a == "--out") out = value();
    else if (a == "--version") o.version = static_cast<int32_t>(count());
    else if (a == "--elements") o.elements = count();
    else if (a == "--insertions") o.insertions = count();
    else if (a == "--definitions") o.definitions = static_cast<int32_t>(count());
    else if (a == "--images") o.images = static_cast<int32_t>(count());
    else if (a == "--paper") o.zumen = static_cast<int32_t>(count());
    else if (a == "--seed") o.seed = static_cast<uint64_t>(count());
    else if (a == "--utf16") o.utf16 = true;
    else if (a == "--no-check") check = false;
    else if (a == "--batch") batch = count();
    else if (a == "--mix") {
      const std::string m = value();
      if (m == "lines") o.mix = synth::Mix::kLines;
      else if (m == "all") o.mix = synth::Mix::kAll;
      else {
        std::cerr << "make_drawing: --mix takes lines or all\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "make_drawing: unknown option " << a << "\n";
      Usage();
      return 2;
    }
  }
  // --out is required in both modes: the file, or the batch folder.
  if (out.empty()) {
    Usage();
    return 2;
  }

  // Batch mode uses only --seed from the parsed options. --batch 0 falls through to writing one
  // file.
  if (batch > 0) {
    std::error_code ec;
    // A failure here is ignored; it shows up when the first file cannot be written.
    std::filesystem::create_directories(out, ec);
    return WriteBatch(batch, out, o.seed);
  }

  synth::Stats st;
  std::string err;
  if (!synth::WriteFile(o, out, st, err)) {
    std::cerr << "make_drawing: " << err << "\n";
    return 1;
  }
  std::error_code ec;
  // The size is printed only when ec is clear, and 0 otherwise.
  const auto bytes = std::filesystem::file_size(out, ec);

  if (check) {
    // The file must read back whole, with every row and kept definition.
    const std::string tmp = synth::MakeScratchFolder("orvantis-check");
    jww::TJwwData doc;
    doc.BindImageFolder = platform::OpenPrivateFolder(tmp, false);
    // FileIn runs only when FileCheck accepts the file.
    const bool ok = jww::TJwwData::FileCheck(out) && doc.FileIn(out);
    // The image count is compared only from version 700 on, the only versions whose empty header
    // carries an image list.
    const bool same = ok && doc.Enthd.n1 == st.rows && doc.Enthd.n2 == st.definitions &&
                      (o.version < 700 || doc.BindImageN == st.images);
    shell::JwwDataFree(doc);
    std::filesystem::remove_all(tmp, ec);
    if (!same) {
      std::cerr << "make_drawing: " << out << " does not read back as written\n";
      return 1;
    }
  }

  // byKind is indexed by element kind code, 1 for lines through 7 for insertions, as the labels
  // show.
  std::printf(
      "make_drawing: %s version=%d rows=%lld lines=%lld arcs=%lld points=%lld texts=%lld dimensions=%lld "
      "solids=%lld insertions=%lld definitions=%lld tree_nodes=%lld placed=%lld images=%lld inside=%lld "
      "edge=%lld outside=%lld bytes=%llu\n",
      out.c_str(), o.version, static_cast<long long>(st.rows), static_cast<long long>(st.byKind[1]),
      static_cast<long long>(st.byKind[2]), static_cast<long long>(st.byKind[3]), static_cast<long long>(st.byKind[4]),
      static_cast<long long>(st.byKind[5]), static_cast<long long>(st.byKind[6]), static_cast<long long>(st.byKind[7]),
      static_cast<long long>(st.definitions), static_cast<long long>(st.treeNodes), static_cast<long long>(st.placed),
      static_cast<long long>(st.images), static_cast<long long>(st.inside), static_cast<long long>(st.nearEdge),
      static_cast<long long>(st.outside), static_cast<unsigned long long>(ec ? 0 : bytes));
  return 0;
}
