/*
 * Finds the SID of the user this process runs as and gives it in its text form. Any failing
 * Windows call yields an empty string instead.
 */
#include "UserSid.h"

#include "os/FileHandle.h"

#include <sddl.h>

#include <cstddef>
#include <vector>

std::wstring SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const FileHandle owned(token);
    DWORD size = 0;
    // This first call only asks for the size of the TOKEN_USER record. With no buffer it reports
    // failure, so its result goes unchecked.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::byte> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}
