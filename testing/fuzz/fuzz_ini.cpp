// The ini reader under libFuzzer. The input is UTF-16 LE text, read with its length and again up
// to its terminator; every item the reader hands over must be a terminated text that fits the
// documented size. The first input byte makes the callback stop after that many calls.
#include "settings/inifile.h"
#include <stdint.h>
#include <stdio.h>
#include <vector>

namespace {

class Checked : public IniFile {
public:
    unsigned calls = 0;
    unsigned stopAt = 0;
    int CallBack(CallBackFlag flag, const wchar_t* s, const wchar_t* n, const wchar_t* v) override
    {
        for (const wchar_t* t : { s, n, v })
            if (t && wcslen(t) >= ItemChars) {
                fprintf(stderr, "an item longer than %u characters\n", ItemChars - 1);
                abort();
            }
        ++calls;
        return !stopAt || calls < stopAt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    unsigned stopAt = data[0] & 0x80 ? data[0] & 0x7F : 0;
    ++data;
    --size;
    size_t n = size / 2;
    // Exactly n characters, no terminator: the reader must stay inside them.
    std::vector<wchar_t> text(n ? n : 1);
    memcpy(text.data(), data, n * 2);
    Checked a;
    a.stopAt = stopAt;
    if (n)
        a.ReadAll(text.data(), (unsigned)n);
    text.push_back(0);
    Checked b;
    b.stopAt = stopAt;
    b.ReadAll(text.data(), 0);
    return 0;
}
