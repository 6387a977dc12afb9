// Settings files read in place: their text and the parsed trees' blocks are kept when a tree goes
// and taken again by the next read. Trees alive at the same time, of different sizes, read on
// several threads at once, must each keep exactly their own document.
#include "xmltestutil.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using xt::Parse;
using xt::Written;

namespace {

// A settings document of about n values whose texts all carry tag.
std::wstring Document(int n, const std::wstring& tag)
{
    std::wstring d = L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"" + tag + L"\">\r\n";
    for (int i = 0; i < n; ++i)
        d += L"\t<DATA Name=\"v" + std::to_wstring(i) + L"\" Type=\"REG_SZ\" Value=\"" + tag + L" &amp; " +
             std::to_wstring(i * 7) + L"\"/>\r\n";
    return d + L"</KEY>\r\n";
}

std::wstring Save(const zt::TempDir& dir, const wchar_t* name, const std::wstring& text)
{
    std::wstring path = dir.File(name);
    std::string bytes = "\xFF\xFE" + std::string((const char*)text.data(), text.size() * 2);
    EXPECT_TRUE(zt::WriteFileBytes(path, bytes));
    return path;
}

} // namespace

TEST(XmlBlocks, TreesOfDifferentSizesReadInTurnKeepTheirOwnText)
{
    zt::TempDir dir;
    std::wstring big = Document(40000, L"big"), small = Document(3, L"small"), mid = Document(2000, L"mid");
    std::wstring pb = Save(dir, L"big.xml", big), ps = Save(dir, L"small.xml", small), pm = Save(dir, L"mid.xml", mid);
    for (int round = 0; round < 3; ++round) {
        XmlTree* a = new XmlTree;
        ASSERT_EQ(1, ReadTreeFromFile(*a, pb.c_str()));
        XmlTree b, c;
        ASSERT_EQ(1, ReadTreeFromFile(b, ps.c_str()));
        delete a;   // its blocks are kept: the next reads take them while b is still alive
        ASSERT_EQ(1, ReadTreeFromFile(c, pm.c_str()));
        XmlTree d;
        ASSERT_EQ(1, ReadTreeFromFile(d, pb.c_str()));
        EXPECT_EQ(small, Written(b));
        EXPECT_EQ(mid, Written(c));
        EXPECT_EQ(big, Written(d));
    }
}

TEST(XmlBlocks, ReadsOnSeveralThreadsAtOnce)
{
    zt::TempDir dir;
    std::vector<std::wstring> texts, paths;
    for (int i = 0; i < 4; ++i) {
        texts.push_back(Document(500 + 700 * i, L"thread" + std::to_wstring(i)));
        paths.push_back(Save(dir, (L"t" + std::to_wstring(i) + L".xml").c_str(), texts.back()));
    }
    std::vector<int> bad(4, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 25; ++k) {
                XmlTree t;
                if (!ReadTreeFromFile(t, paths[i].c_str()) || Written(t) != texts[i])
                    ++bad[i];
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::vector<int>(4, 0), bad);
}

// Found by the native fuzzing: the reader skips a byte-order mark at the start of the text, so a
// document with two of them kept the second as the start of its prolog, and the writer lost it:
// the written text read back with another prolog or failed.
TEST(XmlBlocks, PrologBeginningWithTheByteOrderMarkReadsBack)
{
    std::wstring text = L"\xFEFF\xFEFF<?xml version=\"1.0\"?>\r\n<a v=\"1\"/>\r\n";
    XmlTree t;
    ASSERT_EQ(1, Parse(t, text));
    EXPECT_STREQ(L"\xFEFF<?xml version=\"1.0\"?>", t.GetProlog());
    EXPECT_EQ(text, Written(t));
    XmlTree back;
    ASSERT_EQ(1, Parse(back, Written(t)));
    EXPECT_STREQ(t.GetProlog(), back.GetProlog());

    zt::TempDir dir;
    std::wstring path = dir.File(L"marks.xml");
    ASSERT_EQ(1, WriteTreeToFile(t, path.c_str(), TextFmtUnicode));
    XmlTree file;
    ASSERT_EQ(1, ReadTreeFromFile(file, path.c_str()));
    EXPECT_STREQ(t.GetProlog(), file.GetProlog());
    EXPECT_EQ(text, Written(file));
}
