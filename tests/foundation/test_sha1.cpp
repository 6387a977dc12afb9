// SHA-1 on both block functions: standard vectors, split updates, and the system's own SHA-1.
#include "testutil.h"
#include <gtest/gtest.h>
#include <bcrypt.h>
#include <string>
#include <vector>

namespace {

// Renders a 20-byte digest as 40 uppercase hex digits, with the 41st character for the terminator.
std::string Hex(const unsigned char d[20])
{
    char out[41];
    BinToHex(out, 41, d, 20);
    return out;
}

std::string Calc(const void* data, size_t n)
{
    unsigned char d[20];
    SHA1_Calc(d, data, n);
    return Hex(d);
}

// Computes the reference digest with the system's CNG SHA-1 provider. If the provider can't be
// opened, the returned text never equals a hex digest, so the comparison fails.
std::string SystemSha1(const void* data, size_t n)
{
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE h = nullptr;
    unsigned char d[20] = {};
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) != 0)
        return "no provider";
    BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0);
    BCryptHashData(h, (PUCHAR)data, (ULONG)n, 0);
    BCryptFinishHash(h, d, 20, 0);
    BCryptDestroyHash(h);
    BCryptCloseAlgorithmProvider(alg, 0);
    return Hex(d);
}

// Every test runs once on the portable block function and once on the CPU extensions (when the
// processor has them).
class Sha1 : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Passing 1 forces the portable function for the false parameter, while 0 lets the library
        // pick the CPU extensions where available.
        SHA1_ForcePortable(GetParam() ? 0 : 1);
        if (GetParam() && !SHA1_UsesCpuExtensions())
            GTEST_SKIP() << "this processor has no SHA extensions";
        // Confirms that the selection took effect, so each instance tests the function it is named
        // for.
        EXPECT_EQ(GetParam(), SHA1_UsesCpuExtensions() != 0);
    }
    // Resetting to 0 keeps the forced choice from carrying into later tests.
    void TearDown() override { SHA1_ForcePortable(0); }
};

} // namespace

TEST_P(Sha1, StandardVectors)
{
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D", Calc("abc", 3));
    EXPECT_EQ("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", Calc("", 0));
    // At 56 bytes the padding and the 8-byte length no longer fit in the same block, so a second
    // block is needed.
    const char* two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ("84983E441C3BD26EBAAE4AA1F95129E5E54670F1", Calc(two, strlen(two)));
    // At 112 bytes there is one full block, then 48 bytes that leave room for the padding in the
    // second block.
    const char* four = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
                       "mnopqrstnopqrstu";
    EXPECT_EQ("A49B2446A02C645BF419F995B67091253A04A259", Calc(four, strlen(four)));
}

TEST_P(Sha1, OneMillionA)
{
    std::string a(1000000, 'a');
    EXPECT_EQ("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F", Calc(a.data(), a.size()));
    // The same fed in uneven pieces.
    SHA1_CTX ctx;
    SHA1_Init(&ctx);
    // Piece sizes follow step * 3 % 997 + 1, giving 1, 4, 13, 40, 121, 364, 96 and so on up to
    // 997. The pieces therefore start and end at varied offsets inside 64-byte blocks, and
    // std::min trims the last one.
    for (size_t done = 0, step = 1; done < a.size(); done += step, step = step * 3 % 997 + 1)
        SHA1_Update(&ctx, a.data() + done, std::min(step, a.size() - done));
    unsigned char d[20];
    SHA1_Final(&ctx, d);
    EXPECT_EQ("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F", Hex(d));
}

TEST_P(Sha1, SplitAtEveryOffsetOfABlock)
{
    std::vector<unsigned char> data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (unsigned char)(i * 31 + 7);
    // The lengths sit on both sides of 55 and 56 bytes, where the padding stops fitting in the
    // last block, and around the block multiples 64 and 128.
    for (size_t len : {55, 56, 63, 64, 65, 119, 120, 128, 200}) {
        std::string whole = Calc(data.data(), len);
        // The first cut takes every offset from 0 to 64 and the second steps by 29 from it. Empty
        // updates and pieces crossing block edges both occur.
        for (size_t cut = 0; cut <= 64 && cut <= len; ++cut) {
            for (size_t cut2 = cut; cut2 <= len; cut2 += 29) {
                SHA1_CTX ctx;
                SHA1_Init(&ctx);
                SHA1_Update(&ctx, data.data(), cut);
                SHA1_Update(&ctx, data.data() + cut, cut2 - cut);
                SHA1_Update(&ctx, data.data() + cut2, len - cut2);
                unsigned char d[20];
                SHA1_Final(&ctx, d);
                ASSERT_EQ(whole, Hex(d)) << "length " << len << " cuts " << cut << ", " << cut2;
            }
        }
    }
}

TEST_P(Sha1, AgreesWithTheSystemForManyLengths)
{
    std::vector<unsigned char> data(5000);
    unsigned x = 12345;
    for (auto& b : data) {
        // A linear congruential fill. Bits 16 to 23 are used because the low bits of such a
        // generator repeat with short periods.
        x = x * 1103515245 + 12345;
        b = (unsigned char)(x >> 16);
    }
    // Every length below 300 covers each tail size within a block several times over.
    for (size_t len = 0; len < 300; ++len)
        ASSERT_EQ(SystemSha1(data.data(), len), Calc(data.data(), len)) << "length " << len;
    for (size_t len : {511, 512, 513, 1000, 4095, 4096, 5000})
        ASSERT_EQ(SystemSha1(data.data(), len), Calc(data.data(), len)) << "length " << len;
    // Unaligned input.
    ASSERT_EQ(SystemSha1(data.data() + 3, 777), Calc(data.data() + 3, 777));
}

TEST_P(Sha1, FinalWipesTheContext)
{
    SHA1_CTX ctx;
    SHA1_Init(&ctx);
    SHA1_Update(&ctx, "secret", 6);
    unsigned char d[20];
    SHA1_Final(&ctx, d);
    // Final must leave nothing of the hashed data behind in the context.
    EXPECT_TRUE(IsMemSetTo(&ctx, 0, sizeof ctx));
}

// Names the instances Portable and CpuExtensions after their parameter.
INSTANTIATE_TEST_SUITE_P(BlockFunction, Sha1, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "CpuExtensions" : "Portable"; });

TEST(Sha1Digest, EmptyDigest)
{
    unsigned char d[20];
    SHA1_Calc(d, "x", 1);
    EXPECT_FALSE(IsSHA1_Empty(d));
    DoSHA1_Empty(d);
    EXPECT_TRUE(IsSHA1_Empty(d));
    // A change in the last byte alone is detected, so the check reaches byte 19.
    d[19] = 1;
    EXPECT_FALSE(IsSHA1_Empty(d));
}
