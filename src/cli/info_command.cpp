// "info": what a drawing holds, for people (plain text) or scripts (--json).
#include "info_command.h"

#include <cstdio>
#include <sstream>

#include "console.h"
#include "jww/document.h"
#include "jww/strings.h"
#include "json_writer.h"
#include "shell/batch_run.h"
#include "shell/source_refusal.h"
#include "shell/temp_folder.h"
#include "trim/selection.h"
#include "visible_text.h"

namespace cli {

namespace {

using jww::ToUtf8;

// Uses the stream's default six significant digits, so 210.0 prints as 210 and 297.5 as 297.5,
// with no trailing zeros.
std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Prints the report even when the read stopped early, from whatever the document holds, and marks
// such a file as damaged on its header line.
void PrintText(const std::string& path, const jww::TJwwData& d, bool readOk) {
  const auto& h = d.Enthd;
  std::ostringstream o;
  trim::PaperMm p = trim::PaperSize(h.nZumen);
  o << Visible(path) << ": JWW version " << h.jwVer << (readOk ? "" : " (damaged: read stopped early)") << "\n";
  o << "  memo: " << Visible(ToUtf8(h.strMemo)) << "\n";
  o << "  paper: code " << h.nZumen << " (" << trim::PaperName(h.nZumen) << "), " << Num(p.w) << " x " << Num(p.h)
    << " mm\n";
  o << "  strings: " << (d.MojiEncode ? "UTF-16" : "code page 932") << "\n";
  o << "  elements: " << d.EntLineN << " lines, " << d.EntEnkoN << " arcs, " << d.EntTenN << " points, " << d.EntMojiN
    << " texts, " << d.EntSunpoN << " dimensions, " << d.EntSolidN << " solids, " << d.EntBlockN
    << " block insertions\n";
  o << "  block definitions: " << d.EntBlockDefN << " (" << d.EntBlockNum << " in use), block tree " << d.EntBlockTreeN
    << " placements\n";
  // A block definition whose ref_flag is false gets ", unused" at the end of its line.
  for (const auto& b : d.EntBlockDef)
    o << "    #" << b.nNumber << " \"" << Visible(ToUtf8(b.strName)) << "\": " << b.N << " members, " << b.mBlockN
      << " nested insertions" << (b.ref_flag ? "" : ", unused") << "\n";
  // A negative image count is shown as 0.
  o << "  embedded images: " << std::max(d.BindImageN, 0) << "\n";
  for (const auto& im : d.BindImage) o << "    " << Visible(ToUtf8(im.Fname)) << " (" << im.Fsize << " bytes)\n";
  Out(o.str());
}

// Builds the whole object in one stream and writes it as one line, so a script reads one object
// per file; every text goes through JsonString.
void PrintJson(const std::string& path, const jww::TJwwData& d, bool readOk) {
  const auto& h = d.Enthd;
  trim::PaperMm p = trim::PaperSize(h.nZumen);
  std::ostringstream o;
  o << "{\"file\":" << JsonString(path) << ",\"ok\":" << (readOk ? "true" : "false") << ",\"version\":" << h.jwVer
    << ",\"memo\":" << JsonString(ToUtf8(h.strMemo)) << ",\"zumen\":" << h.nZumen
    << ",\"paper\":" << JsonString(trim::PaperName(h.nZumen)) << ",\"paper_mm\":[" << Num(p.w) << "," << Num(p.h) << "]"
    << ",\"counts\":{\"line\":" << d.EntLineN << ",\"arc\":" << d.EntEnkoN << ",\"point\":" << d.EntTenN
    << ",\"text\":" << d.EntMojiN << ",\"dimension\":" << d.EntSunpoN << ",\"solid\":" << d.EntSolidN
    << ",\"block\":" << d.EntBlockN << "},\"block_defs\":[";
  // (i ? "," : "") puts a comma before every entry except the first.
  for (size_t i = 0; i < d.EntBlockDef.size(); ++i) {
    const auto& b = d.EntBlockDef[i];
    o << (i ? "," : "") << "{\"number\":" << b.nNumber << ",\"name\":" << JsonString(ToUtf8(b.strName))
      << ",\"members\":" << b.N << ",\"nested\":" << b.mBlockN << ",\"used\":" << (b.ref_flag ? "true" : "false")
      << "}";
  }
  o << "],\"tree_nodes\":" << d.EntBlockTreeN << ",\"images\":[";
  for (size_t i = 0; i < d.BindImage.size(); ++i)
    o << (i ? "," : "") << "{\"name\":" << JsonString(ToUtf8(d.BindImage[i].Fname))
      << ",\"size\":" << d.BindImage[i].Fsize << "}";
  // error is null after a complete read, and otherwise holds the same reason that goes to standard
  // error.
  o << "],\"utf16\":" << (d.MojiEncode ? "true" : "false")
    << ",\"error\":" << (readOk ? "null" : JsonString("read stopped early: the file is truncated or damaged")) << "}";
  Out(o.str() + "\n");
}

// The reason always goes to standard error; with --json the file also gets a short object on
// standard output, so every named file yields one entry.
void PrintRefusal(const std::string& path, const std::string& reason, bool json) {
  Err(Visible(path) + ": " + reason + "\n");
  if (json) Out("{\"file\":" + JsonString(path) + ",\"ok\":false,\"error\":" + JsonString(reason) + "}\n");
}

}  // namespace

// Any argument other than --json is a file, whatever its position. Returns 2 when no file is
// named, 1 when any file was refused or damaged, and 0 otherwise.
int RunInfo(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--json") json = true;
    else files.push_back(a);
  }
  if (files.empty()) {
    Err("usage: orvantis-cli info [--json] FILE...\n");
    return 2;
  }
  // One image folder is bound to the document and serves every file of the run.
  shell::RunImageFolder images{};
  jww::TJwwData doc;  // lets go of the image folder before it is removed
  doc.BindImageFolder = images.folder();
  int status = 0;
  for (const auto& path : files) {
    // A refused path is reported and skipped without being opened.
    const shell::Reason reason = shell::SourceRefusal(path);
    if (!reason.empty()) {
      PrintRefusal(path, shell::ReasonText(reason), json);
      status = 1;
      continue;
    }
    bool ok = doc.FileIn(path);
    if (json) PrintJson(path, doc, ok);
    else PrintText(path, doc, ok);
    if (!ok) {
      Err(Visible(path) + ": read stopped early: the file is truncated or damaged\n");
      status = 1;
    }
    // The same document object is read into for the next file, so it is emptied after each report.
    shell::JwwDataFree(doc);
  }
  return status;
}

}  // namespace cli
