// Runs the command-line program and collects what it prints.
#pragma once

#ifdef _WIN32
#include "platform/wide_path.h"
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <string>

namespace testutil {

struct CliRun {
  int status;
  std::string out;
};

// Standard output and standard error together.
inline CliRun Cli(const std::string& args, const std::string& program = ORVANTIS_CLI) {
  std::string cmd = program + " " + args + " 2>&1";
#ifdef _WIN32
  // Wide, so that names outside the system's ANSI code page arrive whole.
  FILE* p = _wpopen(platform::WidePath(cmd).c_str(), L"rb");
#else
  FILE* p = popen(cmd.c_str(), "r");
#endif
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
#ifdef _WIN32
  return {_pclose(p), out};
#else
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
#endif
}

}  // namespace testutil
