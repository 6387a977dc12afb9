// The binary record format: exact bytes, round trips, and records that lie about their length.
#include "testutil.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Builds an expected byte image from int literals, so a raw record can be compared with plain
// vector equality.
std::vector<unsigned char> Bytes(std::initializer_list<int> l)
{
    std::vector<unsigned char> v;
    for (int b : l)
        v.push_back((unsigned char)b);
    return v;
}

} // namespace

TEST(Records, StoreWritesTheDocumentedBytes)
{
    unsigned char buf[64];
    // Filling with 0xCC marks every byte that the store calls leave untouched.
    memset(buf, 0xCC, sizeof buf);
    unsigned char* c = nullptr;
    // A string costs a 2-byte character count plus 2 bytes per character, here 2 + 2 * 2 = 6.
    EXPECT_EQ(6u, StoreStr(L"ab", c));      // measuring: nothing written
    EXPECT_EQ(nullptr, c);
    EXPECT_EQ(4u, StoreUInt(1, c));
    // A binary block is a 2-byte length followed by its bytes, so 3 bytes take 5.
    EXPECT_EQ(5u, StoreBin((const unsigned char*)"xyz", 3, c));
    c = buf;
    EXPECT_EQ(6u, StoreStr(L"a\x00e9", c));
    // A null string and an empty string are stored alike, as a zero count with no characters.
    EXPECT_EQ(2u, StoreStr(nullptr, c));
    EXPECT_EQ(2u, StoreStr(L"", c));
    EXPECT_EQ(4u, StoreUInt(0x12345678, c));
    EXPECT_EQ(5u, StoreBin((const unsigned char*)"\x01\x02\x03", 3, c));
    // Null data stores a zero length whatever count is passed.
    EXPECT_EQ(2u, StoreBin(nullptr, 7, c));
    EXPECT_EQ(buf + 21, c);
    // The expected layout is count 2 with 'a' and 0xE9 as little-endian UTF-16 units, two zero
    // counts, the uint low byte first, the 3-byte block and the empty block. The first untouched
    // 0xCC sits at offset 21.
    EXPECT_EQ(Bytes({2, 0, 'a', 0, 0xE9, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 3, 0, 1, 2, 3, 0, 0, 0xCC}),
              std::vector<unsigned char>(buf, buf + 22));
}

TEST(Records, RoundTripOfARecord)
{
    unsigned char data[300];
    for (int i = 0; i < 300; ++i)
        data[i] = (unsigned char)(i * 7);
    std::wstring name(1000, L'n');
    unsigned char* c = nullptr;
    // Measuring first with a null cursor gives the exact record size: 2002 + 4 + 302 + 2 = 2310
    // bytes.
    unsigned size = StoreStr(name.c_str(), c) + StoreUInt(0xFFFFFFFF, c) + StoreBin(data, 300, c) + StoreStr(nullptr, c);
    std::vector<unsigned char> rec(size);
    c = rec.data();
    StoreStr(name.c_str(), c);
    StoreUInt(0xFFFFFFFF, c);
    StoreBin(data, 300, c);
    StoreStr(nullptr, c);
    ASSERT_EQ(rec.data() + size, c);

    const unsigned char* r = rec.data();
    wchar_t* text = (wchar_t*)malloc(8);   // a previous value is freed by the load
    unsigned value = 0;
    unsigned char* bin = nullptr;
    // LoadStr returns the bytes it consumed, 2 + 2 * 1000, and replaces text with a newly loaded
    // string.
    EXPECT_EQ(2002u, LoadStr(text, r));
    EXPECT_EQ(name, text);
    EXPECT_EQ(4u, LoadUInt(value, r));
    EXPECT_EQ(0xFFFFFFFFu, value);
    EXPECT_EQ(300u, LoadBin(bin, r));      // the data length, not the bytes consumed
    EXPECT_EQ(0, memcmp(bin, data, 300));
    // A zero count loads as null, not as an empty string.
    EXPECT_EQ(2u, LoadStr(text, r));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(rec.data() + size, r);
    free(bin);

    // The same through the bounded forms and a non-const cursor.
    unsigned char* w = rec.data();
    const unsigned char* end = rec.data() + size;
    // The bounded loads accept a mutable cursor and advance it exactly as the unbounded ones do.
    EXPECT_EQ(2002u, LoadStr(text, w, end));
    EXPECT_EQ(4u, LoadUInt(value, w, end));
    EXPECT_EQ(300u, LoadBin(bin, w, end));
    EXPECT_EQ(2u, LoadStr(text, w, end));
    EXPECT_EQ(end, w);
    free(text);
    free(bin);
}

TEST(Records, NullStringIsTwoZeroBytesAndLoadsAsNull)
{
    unsigned char buf[2] = {0xCC, 0xCC};
    unsigned char* c = buf;
    EXPECT_EQ(2u, StoreStr(nullptr, c));
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(0, buf[1]);
    const unsigned char* r = buf;
    wchar_t* text = nullptr;
    EXPECT_EQ(2u, LoadStr(text, r));
    EXPECT_EQ(nullptr, text);
    unsigned char* bin = (unsigned char*)malloc(4);
    r = buf;
    // Setting an unrelated error first shows that the load itself reports success. Both an empty
    // block and a refused one return 0, so a caller tells them apart by the error.
    SetLastError(1234);
    EXPECT_EQ(0u, LoadBin(bin, r, buf + 2));   // an empty block: 0, but no failure
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    EXPECT_EQ(nullptr, bin);
    EXPECT_EQ(buf + 2, r);
}

TEST(Records, LongestStringIs65535Characters)
{
    std::wstring s(70000, L'x');
    s[65534] = L'y';
    unsigned char* c = nullptr;
    // The 70000-character string is cut to 65535 characters, the largest 16-bit count.
    EXPECT_EQ(2u + 2 * 65535, StoreStr(s.c_str(), c));
    // Two spare bytes filled with 0xCC sit after the record and reveal any write past the recorded
    // characters.
    std::vector<unsigned char> rec(2 + 2 * 65535 + 2, 0xCC);
    c = rec.data();
    StoreStr(s.c_str(), c);
    EXPECT_EQ(0xFF, rec[0]);
    EXPECT_EQ(0xFF, rec[1]);
    EXPECT_EQ(0xCC, rec[2 + 2 * 65535]);   // nothing beyond the recorded characters
    const unsigned char* r = rec.data();
    wchar_t* text = nullptr;
    EXPECT_EQ(2u + 2 * 65535, LoadStr(text, r, rec.data() + rec.size()));
    EXPECT_EQ(65535u, wcslen(text));
    // Index 65534 is the last stored character, so the 'y' shows that the cut keeps the front of
    // the string.
    EXPECT_EQ(L'y', text[65534]);
    free(text);
}

TEST(Records, BoundedLoadsRefuseShortAndLyingRecords)
{
    // Each case is too short for its kind, or has a count that promises more bytes than remain,
    // such as 2 characters with only one present, or 0xFFFF with one.
    struct Case {
        std::vector<unsigned char> rec;
        int kind;   // 0 string, 1 uint, 2 binary
    } cases[] = {
        {{}, 0}, {{5}, 0}, {{2, 0, 'a', 0}, 0}, {{0xFF, 0xFF, 'a', 0}, 0},
        {{}, 1}, {{1, 2, 3}, 1},
        {{}, 2}, {{1}, 2}, {{3, 0, 1, 2}, 2}, {{0xFF, 0xFF, 1}, 2},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " size " << k.rec.size());
        // An empty vector may give a null data pointer, and a null cursor is refused for its own
        // reason. Pointing at a literal keeps these cases about length alone.
        const unsigned char* begin = k.rec.empty() ? (const unsigned char*)"" : k.rec.data();
        const unsigned char* end = begin + k.rec.size();
        const unsigned char* r = begin;
        SetLastError(0);
        if (k.kind == 0) {
            wchar_t* text = (wchar_t*)malloc(4);
            EXPECT_EQ(0u, LoadStr(text, r, end));
            EXPECT_EQ(nullptr, text);
        } else if (k.kind == 1) {
            unsigned v = 7;
            EXPECT_EQ(0u, LoadUInt(v, r, end));
            EXPECT_EQ(0u, v);
        } else {
            unsigned char* d = (unsigned char*)malloc(4);
            EXPECT_EQ(0u, LoadBin(d, r, end));
            EXPECT_EQ(nullptr, d);
        }
        // Every refusal sets ERROR_INVALID_DATA, clears the output and leaves the cursor where it
        // started.
        EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
        EXPECT_EQ(begin, r);
    }
    // A null cursor or an end before the cursor is refused too.
    const unsigned char* none = nullptr;
    unsigned v;
    EXPECT_EQ(0u, LoadUInt(v, none, (const unsigned char*)"abcd"));
    const unsigned char* p = (const unsigned char*)"abcd" + 4;
    // Here end lies 4 bytes before the cursor.
    EXPECT_EQ(0u, LoadUInt(v, p, p - 4));
}

TEST(Records, ExactFitAtTheEndIsAccepted)
{
    const unsigned char rec[] = {2, 0, 'h', 0, 'i', 0};
    const unsigned char* r = rec;
    wchar_t* text = nullptr;
    // A count of 2 needs 2 + 4 bytes, exactly the 6 bytes before end.
    EXPECT_EQ(6u, LoadStr(text, r, rec + 6));
    EXPECT_STREQ(L"hi", text);
    free(text);
    const unsigned char bin[] = {1, 0, 9};
    r = bin;
    unsigned char* d = nullptr;
    // Likewise, a 1-byte block ends exactly at end.
    EXPECT_EQ(1u, LoadBin(d, r, bin + 3));
    EXPECT_EQ(9, d[0]);
    free(d);
}
