// The access token's file on Windows: %APPDATA%\Glowbench\remote-token.
// The core's rules (format, reading) hold as on the other platforms; this
// file supplies the random bits and keeps the file private: the folder and
// the file are made with a protected access list that grants the current
// user alone, and a file whose list lets anyone else read it counts as
// exposed and is replaced.

#include "core/remote/remote_token.h"

#include <windows.h>

#include <aclapi.h>
#include <bcrypt.h>
#include <sddl.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "win32/base/wide_text.h"

namespace gb {

namespace {

[[nodiscard]] bool RandomBytes(std::array<std::uint8_t, kTokenBytes>& bytes) {
  return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// The current user's SID, as bytes (empty when it cannot be read).
std::vector<BYTE> UserSid() {
  HANDLE hToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &hToken))
    return {};
  DWORD cb = 0;
  ::GetTokenInformation(hToken, TokenUser, nullptr, 0, &cb);
  std::vector<BYTE> info(cb);
  std::vector<BYTE> sid;
  if (cb != 0 && ::GetTokenInformation(hToken, TokenUser, info.data(), cb, &cb)) {
    const PSID pSid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    const DWORD nLen = ::GetLengthSid(pSid);
    sid.resize(nLen);
    ::CopySid(nLen, sid.data(), pSid);
  }
  ::CloseHandle(hToken);
  return sid;
}

struct CLocalFree {
  void operator()(void* p) const noexcept { ::LocalFree(p); }
};
using LocalPtr = std::unique_ptr<void, CLocalFree>;

// A security descriptor whose protected list grants the user alone full
// access (inherited by the folder's files when bContainer).
LocalPtr PrivateDescriptor(std::vector<BYTE>& sid, bool bContainer) {
  if (sid.empty())
    return {};
  LPWSTR pszSid = nullptr;
  if (!::ConvertSidToStringSidW(sid.data(), &pszSid))
    return {};
  std::wstring sddl =
      std::wstring(bContainer ? L"D:P(A;OICI;FA;;;" : L"D:P(A;;FA;;;") + pszSid + L")";
  ::LocalFree(pszSid);
  PSECURITY_DESCRIPTOR pSd = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &pSd,
                                                              nullptr))
    return {};
  return LocalPtr(pSd);
}

[[nodiscard]] bool IsSid(PSID pSid, WELL_KNOWN_SID_TYPE type) {
  BYTE buffer[SECURITY_MAX_SID_SIZE];
  DWORD cb = sizeof buffer;
  return ::CreateWellKnownSid(type, nullptr, buffer, &cb) && ::EqualSid(pSid, buffer);
}

// Whether pSid is someone who may read the file: the user, or the system
// and the administrators, who can read every file anyway.
[[nodiscard]] bool IsTrusted(PSID pSid, std::vector<BYTE>& user) {
  return (!user.empty() && ::EqualSid(pSid, user.data())) || IsSid(pSid, WinLocalSystemSid) ||
         IsSid(pSid, WinBuiltinAdministratorsSid);
}

// Whether the open file's owner and access list keep it to the user.
[[nodiscard]] bool IsPrivate(HANDLE hFile, std::vector<BYTE>& user) {
  PSID pOwner = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  if (::GetSecurityInfo(hFile, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &pOwner, nullptr,
                        &pDacl, nullptr, &pSd) != ERROR_SUCCESS)
    return false;
  const LocalPtr hold(pSd);
  // No list at all lets everyone in.
  if (pDacl == nullptr || pOwner == nullptr || !IsTrusted(pOwner, user))
    return false;
  constexpr ACCESS_MASK kRead = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL | MAXIMUM_ALLOWED;
  for (DWORD i = 0; i < pDacl->AceCount; ++i) {
    void* pAce = nullptr;
    if (!::GetAce(pDacl, i, &pAce))
      return false;
    const auto* pHeader = static_cast<const ACE_HEADER*>(pAce);
    if (pHeader->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue; // a denial takes nothing away from the user
    auto* pAllowed = static_cast<ACCESS_ALLOWED_ACE*>(pAce);
    if ((pAllowed->Mask & kRead) != 0 && !IsTrusted(&pAllowed->SidStart, user))
      return false;
  }
  return true;
}

CTokenResult WriteNewToken(const std::string& strPath, ETokenFile status) {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  if (strPath.empty() || !RandomBytes(bytes))
    return {};
  std::vector<BYTE> user = UserSid();
  const LocalPtr pFolderSd = PrivateDescriptor(user, true);
  const LocalPtr pFileSd = PrivateDescriptor(user, false);
  if (!pFolderSd || !pFileSd)
    return {};
  const std::wstring path = gbw::Widen(strPath);
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  SECURITY_ATTRIBUTES saFolder{sizeof saFolder, pFolderSd.get(), FALSE};
  static_cast<void>(::CreateDirectoryW(folder.c_str(), &saFolder)); // may exist already
  // A new file beside the old one, private from its creation, then moved
  // over it: a reader never sees half a token, and the file keeps its own
  // access list whatever the folder's is.
  const std::wstring temp = path + L".new";
  ::DeleteFileW(temp.c_str());
  SECURITY_ATTRIBUTES saFile{sizeof saFile, pFileSd.get(), FALSE};
  const HANDLE hFile = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, &saFile, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return {};
  const std::string strToken = FormatToken(bytes);
  const std::string strLine = strToken + "\n";
  DWORD nWritten = 0;
  bool bOk =
      ::WriteFile(hFile, strLine.data(), static_cast<DWORD>(strLine.size()), &nWritten, nullptr) &&
      nWritten == strLine.size();
  bOk = ::FlushFileBuffers(hFile) && bOk;
  bOk = ::CloseHandle(hFile) && bOk;
  if (!bOk || !::MoveFileExW(temp.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temp.c_str());
    return {};
  }
  return {status, strToken};
}

} // namespace

std::string TokenFilePath() {
  PWSTR pszAppData = nullptr;
  std::string strPath;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &pszAppData)) &&
      pszAppData != nullptr && pszAppData[0] != L'\0')
    strPath = gbw::Narrow(pszAppData) + "\\Glowbench\\remote-token";
  ::CoTaskMemFree(pszAppData);
  return strPath;
}

CTokenResult LoadOrCreateToken(const std::string& strPath) {
  if (strPath.empty())
    return {};
  const std::wstring path = gbw::Widen(strPath);
  const HANDLE hFile =
      ::CreateFileW(path.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    const DWORD dwError = ::GetLastError();
    const bool bMissing = dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
    return WriteNewToken(strPath, bMissing ? ETokenFile::kCreated : ETokenFile::kReplacedMalformed);
  }
  // Only a file on a disk is read: a pipe or a device at the name (or a
  // folder, a link) counts as a bad file and is replaced.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool bPlain =
      ::GetFileType(hFile) == FILE_TYPE_DISK && ::GetFileInformationByHandle(hFile, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (!bPlain) {
    ::CloseHandle(hFile);
    return WriteNewToken(strPath, ETokenFile::kReplacedMalformed);
  }
  std::vector<BYTE> user = UserSid();
  if (!IsPrivate(hFile, user)) {
    ::CloseHandle(hFile);
    return WriteNewToken(strPath, ETokenFile::kReplacedExposed);
  }
  char szBuffer[80] = {};
  DWORD nRead = 0;
  const bool bRead = ::ReadFile(hFile, szBuffer, sizeof szBuffer, &nRead, nullptr) != 0;
  ::CloseHandle(hFile);
  std::string strToken =
      bRead ? TokenFromFileText(std::string_view(szBuffer, nRead)) : std::string();
  if (strToken.empty())
    return WriteNewToken(strPath, ETokenFile::kReplacedMalformed);
  return {ETokenFile::kLoaded, std::move(strToken)};
}

CTokenResult ReplaceToken(const std::string& strPath) {
  return WriteNewToken(strPath, ETokenFile::kCreated);
}

} // namespace gb
