/*
 * Collects four named variables of the update document as the ini reader walks it, each cut to fit
 * its 260-character field.
 */
#include "net/updatecheck.h"
#include <wchar.h>

namespace {

// Copies at most 259 characters plus the terminator. A null value leaves an empty string.
void CopyCut(wchar_t* out, const wchar_t* value)
{
    size_t n = 0;
    for (; value && value[n] && n < 259; ++n)
        out[n] = value[n];
    out[n] = 0;
}

} // namespace

UpdateIni::UpdateIni()
{
    version[0] = descr[0] = urlMoreInfo[0] = urlDownload[0] = 0;
}

int UpdateIni::CallBack(CallBackFlag flag, const wchar_t* section, const wchar_t* name, const wchar_t* value)
{
    if (flag != cbVariable || !name)
        return 1;
    if (!_wcsicmp(name, L"version"))
        CopyCut(version, value);
    else if (!_wcsicmp(name, L"descr"))
        CopyCut(descr, value);
    else if (!_wcsicmp(name, L"urlmoreinfo"))
        CopyCut(urlMoreInfo, value);
    else if (!_wcsicmp(name, L"urldownload"))
        CopyCut(urlDownload, value);
    return 1;
}
