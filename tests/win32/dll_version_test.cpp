// The DLL's version resource, read back from the file beside the program as
// Explorer and installers read it, against the project's version given by
// the build (QZ_EXPECTED_*).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Cuts the program's full path after its last separator, so the lookup does not depend on the
// current directory. Without a separator, npos + 1 wraps to 0 and the bare file name remains.
std::wstring dllBesideProgram() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + L"" QZ_EXPECTED_FILE_NAME;
}

// Loads the whole version resource anew for each test; a failed assertion in SetUp keeps the test
// body from running.
class DllVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring dll = dllBesideProgram();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(dll.c_str(), 0, size, block_.data()));
  }

  // The value at a VerQueryValueW path, with its length in the API's units
  // (bytes for binary values, characters for strings); null when absent.
  const void* query(const std::wstring& subBlock, UINT* length) {
    // The value found lies inside block_, so it is not freed and stays valid only while block_ is
    // left alone.
    void* value = nullptr;
    *length = 0;
    if (!VerQueryValueW(block_.data(), subBlock.c_str(), &value, length)) return nullptr;
    return value;
  }

  std::vector<BYTE> block_;
};

TEST_F(DllVersion, FixedInfoHoldsTheVersionAsFourWordsOfAWin32Dll) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first. Version 1.2.3 gives ms 0x00010002 and ls 0x00030000, the
  // fourth word being 0.
  const DWORD ms = MAKELONG(QZ_EXPECTED_MINOR, QZ_EXPECTED_MAJOR);
  const DWORD ls = MAKELONG(0, QZ_EXPECTED_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  // A flag bit has meaning only where the mask has it set, so the others are left out.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug, pre-release or patched";
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(DllVersion, EveryStringOfTheOneTranslationIsTheProjects) {
  // Laid out as the resource stores it, language first; two WORDs make 4 bytes, so a length of 4
  // means exactly one translation.
  struct Translation {
    WORD language, codePage;
  };
  UINT length = 0;
  const auto* translations =
      static_cast<const Translation*>(query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translations, nullptr);
  ASSERT_EQ(length, sizeof(Translation)) << "one translation";
  EXPECT_EQ(translations->language, 0x0409) << "U.S. English";
  EXPECT_EQ(translations->codePage, 1200) << "Unicode";

  const struct {
    const wchar_t* name;
    std::wstring expected;
  } strings[] = {
      {L"CompanyName", L"" QZ_EXPECTED_COMPANY},
      {L"FileDescription", L"" QZ_EXPECTED_DESCRIPTION},
      {L"FileVersion", L"" QZ_EXPECTED_VERSION},
      {L"InternalName", L"" QZ_EXPECTED_PRODUCT},
      {L"LegalCopyright", L"" QZ_EXPECTED_COPYRIGHT},
      {L"OriginalFilename", L"" QZ_EXPECTED_FILE_NAME},
      {L"ProductName", L"" QZ_EXPECTED_PRODUCT},
      {L"ProductVersion", L"" QZ_EXPECTED_VERSION},
  };
  for (const auto& s : strings) {
    // The key is the translation checked above in hexadecimal: language 0409, then code page 04B0,
    // which is 1200.
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + std::wstring(s.name);
    const auto* value = static_cast<const wchar_t*>(query(path, &length));
    // Stops at the first missing string, because the next step reads through the pointer.
    ASSERT_NE(value, nullptr) << "no " << testing::PrintToString(std::wstring(s.name));
    // The length counts the terminating null.
    EXPECT_EQ(std::wstring(value, length ? length - 1 : 0), s.expected)
        << testing::PrintToString(std::wstring(s.name));
  }
}

}  // namespace
