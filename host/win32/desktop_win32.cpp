// Message boxes, the common dialogs, the cursor and ShellExecute.
#include "host/win32/desktop_win32.h"

#include <algorithm>

#include "base/unicode.h"
#include "host/file_filter.h"
#include "host/win32/win32_api.h"
// After <windows.h>, which they need.
// clang-format off
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

namespace engine::host {
namespace {

// Copies each UTF-16 unit into a wchar_t, which on Windows is 16 bits.
std::wstring Wide(const std::string& utf8) {
  const std::u16string text = Utf16OfUtf8(utf8);
  return std::wstring(text.begin(), text.end());
}

// A path as the program sees paths: UTF-8 with forward slashes.
std::string ProgramPath(const wchar_t* path) {
  std::u16string text;
  // Each wchar_t is taken as one UTF-16 unit, and backslashes become forward slashes.
  for (const wchar_t* c = path; *c; ++c) text.push_back(*c == L'\\' ? u'/' : char16_t(*c));
  return Utf8OfUtf16(text);
}

// The inverse of ProgramPath for separators: "C:/a/b" becomes "C:\a\b".
std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Wide(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

std::string ChooseFolder(HWND owner, const PathRequest& request) {
  // The folder dialog is a shell object: it needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring title = Wide(request.title);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  std::string chosen;
  // A null list means the dialog was cancelled, and the result stays empty.
  if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH] = {};
    // The call fails for items with no file-system path, which leaves the result empty; the list
    // is freed either way.
    if (SHGetPathFromIDListW(list, path)) chosen = ProgramPath(path);
    CoTaskMemFree(list);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

}  // namespace

void SetCursorVisibleWin32(bool visible) {
  // ShowCursor keeps a count; the program's own hide is one step of it.
  static bool hidden = false;
  // `hidden` records whether the program's one step is applied, so repeated calls with the same
  // value leave ShowCursor's count alone.
  if (hidden == !visible) return;
  hidden = !visible;
  ShowCursor(visible ? TRUE : FALSE);
}

int ShowRequesterWin32(void* owner, const Requester& requester) {
  UINT type = requester.serious ? MB_ICONERROR : MB_ICONINFORMATION;
  switch (requester.kind) {
    case RequesterKind::Notify: type |= MB_OK; break;
    case RequesterKind::Confirm: type |= MB_YESNO; break;
    case RequesterKind::Proceed: type |= MB_YESNOCANCEL; break;
  }
  const int button = MessageBoxW(static_cast<HWND>(owner), Wide(requester.text).c_str(),
                                 Wide(requester.title).c_str(), type);
  switch (button) {
    case IDOK:
    case IDYES: return AnswerYes;
    case IDNO: return AnswerNo;
    // IDCANCEL, and 0 when MessageBoxW fails, both fall here.
    default: return Host::DefaultAnswer(requester.kind);  // cancelled, or no box at all
  }
}

std::string ChoosePathWin32(void* owner, const PathRequest& request) {
  // A folder request ignores the filter, the initial path and the save flag.
  if (request.folder) return ChooseFolder(static_cast<HWND>(owner), request);
  // "Name\0*.png;*.jpg\0...\0\0"
  std::wstring filter;
  for (const FileFilterGroup& group : ParseFileFilter(request.filter)) {
    filter += Wide(group.name) + L'\0' + Wide(FilterPatterns(group, ";")) + L'\0';
  }
  filter += L'\0';
  wchar_t file[MAX_PATH * 4] = {};
  std::wstring folder;
  if (!request.initialPath.empty()) {
    const std::wstring start = WindowsPath(request.initialPath);
    const DWORD attributes = GetFileAttributesW(start.c_str());
    // An existing directory becomes the starting folder; anything else pre-fills the name box, and
    // only if it is shorter than the buffer, which keeps a terminating null.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      folder = start;
    } else if (start.size() < std::size(file)) {
      std::copy(start.begin(), start.end(), file);
    }
  }
  const std::wstring title = Wide(request.title);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(owner);
  dialog.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
  dialog.lpstrFile = file;
  dialog.nMaxFile = static_cast<DWORD>(std::size(file));
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // OFN_NOCHANGEDIR keeps the working directory as it was; saving asks before overwriting, and
  // opening needs an existing file and path.
  dialog.Flags = OFN_NOCHANGEDIR | OFN_EXPLORER |
                 (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  const BOOL chosen = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  return chosen ? ProgramPath(file) : "";
}

bool OpenAddressWin32(const std::string& url) {
  // Empty addresses and those starting with '-' return false without reaching ShellExecute.
  if (url.empty() || url.front() == '-') return false;
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", Wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;  // ShellExecute's way of saying it started
}

}  // namespace engine::host
