// The product descriptor, registered client modules and the application root key.
#include "testutil.h"
#include <gtest/gtest.h>

TEST(ProductInfo, ConstantsOfTheProduct)
{
    ProductInfo* p = GetMyProductInfo();
    // The product descriptor's constants are fixed values, and the version figures below must
    // agree with one another.
    EXPECT_EQ(42361, p->GetID());
    EXPECT_STREQ(L"Zelvane", p->GetName());
    EXPECT_STREQ(L"Version <b>8.0</b> (rev. 1375)", p->GetVersionStrRev(1));
    EXPECT_STREQ(L"Version 8.0", p->GetVersionStrLong(0));
    EXPECT_EQ(0x0800055Fu, p->GetVersionNum());
    // The low 16 bits of GetVersionNum, 0x055F, equal the 1375 of the revision string, and its top
    // byte holds the 8. The 64-bit form puts the 8 in its top 16 bits and the revision in its low
    // 32.
    EXPECT_EQ(0x000800000000055FULL, p->GetVersionQWORD());
    EXPECT_STREQ(L"for Windows\x00AE Vista, XP (64-bit)", p->GetForOS());
    // The icon number is negative, like the library's resource numbers, so its instance is the
    // library module.
    EXPECT_EQ(-105, p->GetIconID());
    EXPECT_EQ(GetLibraryInstance(), p->GetIconInstance());
    wchar_t title[64];
    p->MakeTitleLong(title, 64);
    EXPECT_STREQ(L"Zelvane  8.0", title);
    // A buffer of 5 characters keeps the first 4 and the terminator.
    p->MakeTitleLong(title, 5);
    EXPECT_STREQ(L"Zelv", title);
}

TEST(ProductInfo, RootKeyWithoutApplicationIsTheFallback)
{
    // With no AppInstance current, the last part of the key falls back to the product name.
    EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Zelvane", GetMyProductInfo()->GetAppRootKey());
}

TEST(ProductInfo, ApplicationsNestAndRootKeysFollowTheCurrentOne)
{
    ProductInfo* p = GetMyProductInfo();
    HINSTANCE exe = GetModuleHandleW(nullptr);
    // Creating an AppInstance makes it current, so both the root key's last part and the instance
    // handle follow it.
    auto* older = new AppInstance(exe, L"Older");
    EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Older", p->GetAppRootKey());
    EXPECT_EQ(exe, p->GetAppInstance());
    {
        // A second AppInstance becomes current over the first one, and GetComponent now reports
        // its name.
        AppInstance newer(GetLibraryInstance(), L"Newer");
        EXPECT_STREQ(L"Newer", p->GetComponent());
        // A pushed key overrides the key derived from the current application's name.
        p->PushAppRootKey(L"HKCU\\Software\\Pushed");
        EXPECT_STREQ(L"HKCU\\Software\\Pushed", p->GetAppRootKey());
        AppInstance copy(newer);   // owns its own text: both destructors free safely
        EXPECT_STREQ(newer.GetAppRootKey(), copy.GetAppRootKey());
        EXPECT_NE(newer.rootKey, copy.rootKey);
    }
    // Leaving clears the pushed key and makes the older one current again.
    EXPECT_STREQ(L"HKCU\\Software\\Korvath\\Zelvane\\Older", p->GetAppRootKey());
    EXPECT_STREQ(L"Older", p->GetComponent());
    // Once the last AppInstance is deleted, the instance falls back to the library module and the
    // component to the product name.
    delete older;
    EXPECT_EQ(GetLibraryInstance(), p->GetAppInstance());
    EXPECT_STREQ(L"Zelvane", p->GetComponent());
}

TEST(ProductInfo, ResourceNumbersNameModules)
{
    ProductInfo* p = GetMyProductInfo();
    // A negative number with no module becomes positive and is resolved to the library.
    int id = -5;
    HINSTANCE m = nullptr;
    p->ConvertResourceId(id, m);
    EXPECT_EQ(5, id);
    EXPECT_EQ(GetLibraryInstance(), m);
    // With an AppInstance current, a positive number with no module resolves to that application's
    // module. The name may be null.
    AppInstance app(GetModuleHandleW(nullptr), nullptr);
    id = 7;
    m = nullptr;
    p->ConvertResourceId(id, m);
    EXPECT_EQ(7, id);
    EXPECT_EQ(GetModuleHandleW(nullptr), m);
    // A module given by the caller is kept, and the sign of the number is still dropped.
    id = -9;
    m = GetModuleHandleW(nullptr);
    p->ConvertResourceId(id, m);
    EXPECT_EQ(9, id);
    EXPECT_EQ(GetModuleHandleW(nullptr), m);
    // Zero is left as it is and gets no module.
    id = 0;
    m = nullptr;
    p->ConvertResourceId(id, m);
    EXPECT_EQ(0, id);
    EXPECT_EQ(nullptr, m);
}

TEST(ProductInfo, IsSameVersionSkipsToTheFirstDigit)
{
    EXPECT_TRUE(GetMyProductInfo()->IsSameVersion(L"Version 8.0"));
    EXPECT_TRUE(GetMyProductInfo()->IsSameVersion(L"v8.0"));
    // From the first digit on, the text must match the version in full, so 8.01 fails. A text with
    // no digit fails too.
    EXPECT_FALSE(GetMyProductInfo()->IsSameVersion(L"8.01"));
    EXPECT_FALSE(GetMyProductInfo()->IsSameVersion(L"none"));
}
