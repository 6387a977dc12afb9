// Character classes, drive numbers and bits.
#include "testutil.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Collects, in ascending order, every UTF-16 code unit from 0 to 0xFFFF that the predicate
// accepts, so each class is checked exactly rather than by sampling.
std::wstring Members(int (*is)(wchar_t))
{
    std::wstring s;
    for (unsigned c = 0; c < 0x10000; ++c)
        if (is((wchar_t)c))
            s += (wchar_t)c;
    return s;
}
} // namespace

TEST(CharClasses, ExactMembersOverTheWholeRange)
{
    EXPECT_EQ(L"/\\", Members(IsSep));
    EXPECT_EQ(L"\t\n\r ", Members(IsWhiteChar));
    EXPECT_EQ(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", Members(IsAlphaChar));
    EXPECT_EQ(L"0123456789", Members(IsNumChar));
    EXPECT_EQ(L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", Members(IsAlphaNumChar));
    EXPECT_EQ(L"0123456789ABCDEFabcdef", Members(IsHexChar));
    EXPECT_EQ(L"!\"'()*+,-./:;=?[\\]^`{|}~", Members(IsPunctuationChar));
    EXPECT_EQ(24u, Members(IsPunctuationChar).size());
    EXPECT_EQ(L" !#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", Members(IsMiscChar));
    EXPECT_EQ(32u, Members(IsMiscChar).size());
    std::wstring printable = Members(IsPrintableChar);
    // Printable is everything except the 32 control codes below the space and 0x7F: 65536 - 32 - 1
    // = 65503, with the space first.
    EXPECT_EQ(0x10000u - 32 - 1, printable.size());
    EXPECT_EQ(L' ', printable[0]);
    EXPECT_EQ(std::wstring::npos, printable.find(L'\x7F'));
    EXPECT_TRUE(IsPrintableChar(0xFFFF));
}

TEST(CharClasses, MiscVirtualKeys)
{
    std::string keys;
    // Scans virtual-key codes 0 to 299; only the twenty listed codes count.
    for (unsigned vk = 0; vk < 300; ++vk)
        if (IsMiscVK(vk))
            keys += std::to_string(vk) + " ";
    EXPECT_EQ("106 107 108 109 110 111 146 186 187 188 189 190 191 192 219 220 221 222 223 226 ", keys);
}

TEST(CharClasses, Drives)
{
    // Drive numbers run from 0 to 25, mapped to the letters A to Z; only 0 and 1 count as
    // floppies.
    EXPECT_FALSE(IsValidDrive(-1));
    EXPECT_TRUE(IsValidDrive(0));
    EXPECT_TRUE(IsValidDrive(25));
    EXPECT_FALSE(IsValidDrive(26));
    EXPECT_TRUE(IsFloppyDrive(0));
    EXPECT_TRUE(IsFloppyDrive(1));
    EXPECT_FALSE(IsFloppyDrive(2));
    EXPECT_EQ(L'A', GetDriveLetter(0));
    EXPECT_EQ(L'C', GetDriveLetter(2));
    EXPECT_EQ(L'Z', GetDriveLetter(25));
}

TEST(Bits, CountSetAndMask)
{
    EXPECT_EQ(0, CountBits(0));
    EXPECT_EQ(32, CountBits(0xFFFFFFFFul));
    EXPECT_EQ(3, CountBits(0x80000101ul));
    DWORD d = 0x0F;
    SetBitsBool(d, 0x30ul, 1);
    EXPECT_EQ(0x3Fu, d);
    SetBitsBool(d, 0x03ul, 0);
    EXPECT_EQ(0x3Cu, d);
    // Masked bits come from the value and the rest stay: 0x3C keeps 0x0C and takes 0xA0 from 0xA5,
    // giving 0xAC.
    SetBitsMask(d, 0xF0ul, 0xA5ul);
    EXPECT_EQ(0xACu, d);
    int i = -1;
    SetBitsBool(i, 1, 0);
    EXPECT_EQ(-2, i);
    unsigned __int64 u = 0;
    SetBitsBool(u, 0x8000000000000001ull, 1);
    EXPECT_EQ(0x8000000000000001ull, u);
    SetBitsMask(u, 0xFFFF000000000000ull, 0x1234567812345678ull);
    EXPECT_EQ(0x1234000000000001ull, u);
    __int64 s = -1;
    // On a signed value the untouched high bits of -1 stay set, so only the low byte becomes 0x12.
    SetBitsMask(s, (__int64)0xFF, (__int64)0x12);
    EXPECT_EQ((__int64)0xFFFFFFFFFFFFFF12ull, s);
    unsigned un = 5;
    // A zero value clears the masked bit: 5 loses bit 2 and becomes 1.
    SetBitsMask(un, 4u, 0u);
    EXPECT_EQ(1u, un);
}
