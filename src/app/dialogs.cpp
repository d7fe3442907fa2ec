/*
 * Wraps the two system dialogs the form uses: a common open-file dialog that may return several
 * files, and a shell folder picker. RunOpenDialog hands one large wide buffer to GetOpenFileNameW
 * and splits the NUL-separated result into full paths, also reporting the filter left selected.
 * RunFolderDialog drives IFileOpenDialog in folder mode and returns the chosen file-system path,
 * or an empty string on cancel or on any failed step. Neither keeps state between calls.
 */
#include "app/dialogs.h"

#include <commdlg.h>
#include <shobjidl.h>

namespace app {

OpenDialogResult RunOpenDialog(HWND owner, const std::wstring& startFolder, int filterIndex) {
  // A multiple selection returns every chosen name in this one buffer, so it is far larger than
  // one path; nMaxFile below is its size in characters.
  std::wstring buffer(1 << 16, L'\0');
  buffer[0] = L'\u3000';  // the file name field starts with one ideographic space
  // Display text and pattern, each ended by a NUL; the literal's own terminator adds the second
  // NUL that ends the list.
  static const wchar_t kFilter[] = L"Jw_cad 図面ファイル(win)\0*.jww\0";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
  ofn.lpstrTitle = L"変換元ファイルを指定";
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  OpenDialogResult r;
  // Cancel or error returns accepted false with no files.
  if (!GetOpenFileNameW(&ofn)) return r;
  r.accepted = true;
  r.filterIndex = static_cast<int>(ofn.nFilterIndex);
  // One file: its whole path. Several: the folder, then each name, each
  // ended by a NUL, the list by two.
  const wchar_t* p = buffer.c_str();
  std::wstring first = p;
  p += first.size() + 1;
  // Example: "C:\d\a.jww" NUL NUL gives one file; "C:\d" NUL "a.jww" NUL "b.jww" NUL NUL gives
  // C:\d\a.jww and C:\d\b.jww.
  if (*p == L'\0') {
    r.files.push_back(first);
    return r;
  }
  std::wstring folder = first;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  while (*p) {
    std::wstring name = p;
    r.files.push_back(folder + name);
    p += name.size() + 1;
  }
  return r;
}

std::wstring RunFolderDialog(HWND owner, const std::wstring& startFolder) {
  IFileOpenDialog* dialog = nullptr;
  // Fails, and so yields an empty string, when COM is not initialized on this thread.
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog))))
    return L"";
  std::wstring chosen;
  DWORD options = 0;
  dialog->GetOptions(&options);
  // The dialog's default options are kept; FOS_FORCEFILESYSTEM limits the choice to items with a
  // real path, which SIGDN_FILESYSPATH below needs.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"変換後のファイルを保存するフォルダを指定して下さい");
  IShellItem* start = nullptr;
  if (!startFolder.empty() && SUCCEEDED(SHCreateItemFromParsingName(startFolder.c_str(), nullptr, IID_IShellItem,
                                                                    reinterpret_cast<void**>(&start)))) {
    dialog->SetFolder(start);
    // Under COM reference rules the dialog holds its own reference, so this one is released at
    // once.
    start->Release();
  }
  IShellItem* item = nullptr;
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) chosen = path;
    // CoTaskMemFree accepts null, so this runs whether or not a name was obtained.
    CoTaskMemFree(path);
    item->Release();
  }
  dialog->Release();
  return chosen;
}

}  // namespace app
