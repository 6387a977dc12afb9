// Uses a class, a free function and a plain C export of the installed library.
#include <zelvn64.h>
#include <stdio.h>

int wmain()
{
    ProductInfo* p = GetMyProductInfo();
    unsigned char d[20];
    SHA1_Calc(d, "abc", 3);
    char hex[41];
    BinToHex(hex, 41, d, 20);
    wchar_t trimmed[16] = L"  ok  ";
    StrTrimW(trimmed);
    printf("%ls %ls sha1(abc)=%s trim=%ls\n", p->GetName(), p->GetVersionStr(), hex, trimmed);
    return 0;
}
