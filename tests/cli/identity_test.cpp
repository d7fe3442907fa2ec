// Both Windows programs say who they are: an icon and a version resource
// (product, version, a description in Japanese), as Explorer shows them.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

namespace {

#ifdef _WIN32
// Reads one string from the program's version resource, under the single language and code page
// block spelled out in the key. Any failure gives an empty string: a missing resource, a missing
// block or an empty value. The checks below then fail by comparison instead of crashing.
std::wstring VersionValue(const std::wstring& program, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  if (size == 0) return L"";
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return L"";
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
  if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return L"";
  // The value points into `data`, so it is copied into the returned string before `data` goes out
  // of scope.
  return std::wstring(static_cast<const wchar_t*>(value));
}
#endif

TEST(ProgramIdentity, IconAndVersionResource) {
#ifndef _WIN32
  GTEST_SKIP() << "the icon and the version resource are the Windows programs'";
#else
  for (const wchar_t* program : {L"orvantis-cli.exe", L"orvantis.exe"}) {
    EXPECT_EQ(VersionValue(program, L"ProductName"), L"Orvantis") << program;
    EXPECT_EQ(VersionValue(program, L"ProductVersion"), L"1.10") << program;
    EXPECT_NE(VersionValue(program, L"FileDescription").find(L"JWW図面を用紙枠で切り取る"), std::wstring::npos)
        << program;
    // Loaded only as a data and resource image, so no code in the program runs. A failed load
    // stops the whole test, including the programs not yet checked.
    HMODULE m = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(m, nullptr) << program;
    EXPECT_NE(FindResourceW(m, L"MAINICON", MAKEINTRESOURCEW(14))  /* RT_GROUP_ICON */, nullptr) << program;
    FreeLibrary(m);
  }
#endif
}

}  // namespace
