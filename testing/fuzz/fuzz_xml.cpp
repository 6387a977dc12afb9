// The settings-file parser under libFuzzer. The input is the file's bytes as UTF-16 LE text.
// It is parsed twice, as the file reader does it (decoded where it stands, in a kept block) and
// from constant text (decoded into copies): both must agree on the result, the line and every
// written character. A parsed document, written out, must parse back to the same text.
#include "settings/xmltree.h"
#include "settings/xmlpriv.h"
#include <stdint.h>
#include <stdio.h>
#include <vector>

namespace {

std::vector<wchar_t> Written(XmlTree& t)
{
    wchar_t* none = nullptr;
    unsigned n = t.Put(none);
    std::vector<wchar_t> buf(n ? n : 1, L'\0');
    wchar_t* cur = buf.data();
    if (t.Put(cur) != n || cur != buf.data() + n || (n && buf[n - 1] != 0)) {
        fprintf(stderr, "the writer's count and its text differ\n");
        abort();
    }
    return buf;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "%s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t n = size / 2;
    std::vector<wchar_t> text(n + 1);
    memcpy(text.data(), data, n * 2);
    text[n] = 0;

    XmlTree copied;   // not quiet: the error message is put together too
    const wchar_t* p = text.data();
    int okCopied = copied.Get(nullptr, p);
    Check(p >= text.data() && p <= text.data() + n, "the parse left its text");

    size_t blockSize = 0;
    wchar_t* block = (wchar_t*)xmlpriv::TakeBlock((n + 1) * sizeof(wchar_t), blockSize);
    Check(block && blockSize >= (n + 1) * sizeof(wchar_t), "no block");
    memcpy(block, text.data(), (n + 1) * sizeof(wchar_t));
    XmlTree inPlace;
    int okInPlace = xmlpriv::ParseOwned(inPlace, block, blockSize);

    Check(okCopied == okInPlace, "the two parses disagree on the result");
    Check(copied.GetLine() == inPlace.GetLine(), "the two parses disagree on the line");
    std::vector<wchar_t> w = Written(copied);
    Check(w == Written(inPlace), "the two parses give different trees");

    if (okCopied) {
        XmlTree back;
        const wchar_t* q = w.data();
        Check(back.Get(nullptr, q) == 1, "the written document does not parse");
        Check(Written(back) == w, "the written document reads back differently");
    }
    return 0;
}
