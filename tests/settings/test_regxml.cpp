// The registry mirror: typed items, tree lookups, and keys copied to and from trees.
#include "xmltestutil.h"
#include <gtest/gtest.h>

// Typed integers are stored as hex text of their bytes, least significant byte first, with the
// width named in Type. For example, 0x1234 as INT16 has the bytes 34 12 and is written "3412".
// Likewise, -2 as INT32 is FFFFFFFE and is written "FEFFFFFF".
TEST(RegXmlItem, TypedValuesLeastSignificantByteFirst)
{
    RegXmlTree t;
    t.PutINT16(L"a", 0x1234);
    RegXmlTreeItem* a = t.FindDataItem(L"a");
    EXPECT_STREQ(L"INT16", a->FindAttrib(L"Type")->GetAttribValue());
    EXPECT_STREQ(L"3412", a->FindAttrib(L"Value")->GetAttribValue());
    // Reading reverses the byte order again, so the number comes back unchanged.
    EXPECT_EQ(0x1234, t.GetINT16(L"a", 0));
    t.PutINT32(L"b", -2);
    EXPECT_STREQ(L"FEFFFFFF", t.FindDataItem(L"b")->FindAttrib(L"Value")->GetAttribValue());
    EXPECT_EQ(0, t.GetINT16(L"b", 5));   // a type mismatch is 0, not the default
    // The default is returned only when no item has that name.
    EXPECT_EQ(5, t.GetINT16(L"missing", 5));
    // One put per width, signed and unsigned, from 8 to 64 bits; each is read back below through
    // the getter of the same width.
    t.PutINT8(L"c", -1);
    t.PutUINT8(L"d", 0xAB);
    t.PutUINT16(L"e", 0xBEEF);
    t.PutUINT32(L"f", 0xDEADBEEF);
    t.PutINT64(L"g", -5);
    t.PutUINT64(L"h", 0x0102030405060708ULL);
    EXPECT_EQ((char)-1, t.GetINT8(L"c"));
    EXPECT_EQ(0xAB, t.GetUINT8(L"d"));
    EXPECT_EQ(0xBEEF, t.GetUINT16(L"e"));
    EXPECT_EQ(0xDEADBEEFu, t.GetUINT32(L"f"));
    EXPECT_EQ(-5, t.GetINT64(L"g"));
    EXPECT_EQ(0x0102030405060708ULL, t.GetUINT64(L"h"));
    // The eight bytes 01 through 08 of the number are written last to first, so the text runs from
    // 08 down to 01.
    EXPECT_STREQ(L"0807060504030201", t.FindDataItem(L"h")->FindAttrib(L"Value")->GetAttribValue());
    // Replacing keeps one item and the attribute order Name, Type, Value.
    t.PutUINT64(L"h", 1);
    // The names a to h make eight items, so putting h again replaced that item rather than adding
    // a ninth.
    EXPECT_EQ(8, t.GetCount());
    // The lambda writes a fresh tree holding only an item set to 1, so the whole written text can
    // be compared. As UINT64, 1 is the byte 01 followed by seven zero bytes.
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n<DATA Name=\"h\" Type=\"UINT64\" Value=\"0100000000000000\"/>\r\n",
              [&] { RegXmlTree one; one.AddDataItem(L"h")->PutUINT64(1); return xt::Written(one); }());
}

TEST(RegXmlItem, StringsNumbersAndBinary)
{
    RegXmlTree t;
    RegXmlTreeItem* s = t.AddDataItem(L"s");
    s->PutStr(L"text");
    // The buffer starts non-empty so that a read which changes it, or leaves it alone, can be
    // seen.
    wchar_t out[8] = L"old";
    // The length counts characters without the terminator.
    EXPECT_EQ(4u, s->GetStrLen());
    // The read succeeds because the four characters and the terminator fit in eight slots.
    EXPECT_EQ(1, s->GetStr(out, 8));
    EXPECT_STREQ(L"text", out);
    EXPECT_EQ(0, s->GetStr(out, 4));   // too long for the buffer
    // A string item read as a number gives 0.
    EXPECT_EQ(0, s->GetDWORD());
    EXPECT_EQ(RegXmlSZ, s->GetType());

    RegXmlTreeItem* d = t.AddDataItem(L"d");
    // PutDWORD stores decimal text, not hex, so the largest 32-bit value is stored as its ten
    // decimal digits.
    d->PutDWORD(4294967295ul);
    EXPECT_STREQ(L"4294967295", d->FindAttrib(L"Value")->GetAttribValue());
    EXPECT_EQ(4294967295ul, d->GetDWORD());
    EXPECT_EQ(0u, d->GetStrLen());
    // A failed string read of a number item still empties the buffer, which held "text" before.
    EXPECT_EQ(0, d->GetStr(out, 8));
    EXPECT_STREQ(L"", out);
    d->SetAttrib(L"Value", L"12345678901234567890");   // more than 19 characters
    // A value that long is not parsed and reads as 0.
    EXPECT_EQ(0ul, d->GetDWORD());
    d->SetAttrib(L"Type", L"reg_sz");   // types are compared exactly: unknown means REG_DWORD
    d->SetAttrib(L"Value", L"42");
    // Lower-case "reg_sz" matches no known type, so the item reports REG_DWORD and its "42" reads
    // as a number.
    EXPECT_EQ(RegXmlDWORD, d->GetType());
    EXPECT_EQ(42ul, d->GetDWORD());

    unsigned char bytes[] = { 0x01, 0xFF, 0x00, 0x7E };
    // Raw binary is written byte by byte in its own order, not reversed like the typed integers:
    // 01 FF 00 7E gives "01FF007E".
    t.PutBin(L"b", bytes, 4);
    EXPECT_STREQ(L"01FF007E", t.FindDataItem(L"b")->FindAttrib(L"Value")->GetAttribValue());
    EXPECT_EQ(4u, t.GetBinSize(L"b"));
    unsigned char back[6] = { 9, 9, 9, 9, 9, 9 };
    // A four-byte buffer for the four-byte value succeeds; a three-byte buffer is refused.
    EXPECT_EQ(1, t.GetBin(L"b", back, 4));
    EXPECT_EQ(0, memcmp(bytes, back, 4));
    EXPECT_EQ(0, t.GetBin(L"b", back, 3));
    // After the failed read of a missing name with size 6, all six bytes of back are zero, as the
    // next line checks.
    EXPECT_EQ(0, t.GetBin(L"missing", back, 6));
    EXPECT_EQ(std::string(6, '\0'), std::string((char*)back, 6));
}

TEST(RegXmlItem, OddOrBadHexIsRefusedWithoutOverrun)
{
    // These are odd-length text, non-hex letters, an embedded space and characters that are not
    // ASCII hex digits.
    const wchar_t* bad[] = { L"ABC", L"0", L"0G", L"GG", L"01 2", L"\x0661\x0662" };
    for (const wchar_t* v : bad) {
        // A fresh item for each case keeps values from carrying over between iterations.
        RegXmlTreeItem it(L"DATA");
        it.PutValue(RegXmlBINARY, v);
        unsigned char guard[4] = { 0xCC, 0xCC, 0xCC, 0xCC };
        // Whatever size GetBinSize reports, the refused read must not touch the guard bytes beyond
        // it, which stay 0xCC.
        unsigned size = it.GetBinSize();
        EXPECT_EQ(0, it.GetBin(guard, size, RegXmlBINARY)) << zt::Narrow(v);
        for (unsigned i = size; i < 4; ++i)
            EXPECT_EQ(0xCC, guard[i]) << zt::Narrow(v);
    }
    RegXmlTreeItem it(L"DATA");
    it.PutValue(RegXmlINT16, L"123");   // three digits of a two-byte number
    // Three hex digits cannot form whole bytes.
    EXPECT_EQ(0, it.GetINT16());
    it.PutValue(RegXmlINT16, L"341200");   // more bytes than the type holds
    EXPECT_EQ(0, it.GetINT16());
}

TEST(RegXmlTree, LookupsAreExactAndParsedLevelsAreRegXml)
{
    RegXmlTree t;
    // Root holds the key Sub with the REG_SZ value v, and also an unnamed REG_DWORD of 3.
    ASSERT_EQ(1, xt::Parse(t, L"<KEY Name=\"Root\">\r\n\t<KEY Name=\"Sub\">\r\n\t\t<DATA Name=\"v\" Type=\"REG_SZ\" Value=\"x\"/>\r\n"
                              L"\t</KEY>\r\n\t<DATA Name=\"\" Type=\"REG_DWORD\" Value=\"3\"/>\r\n</KEY>\r\n"));
    RegXmlTree* root = t.FindSubTree(L"Root");
    ASSERT_NE(nullptr, root);
    // Sub-tree names are matched exactly, including case.
    EXPECT_EQ(nullptr, t.FindSubTree(L"root"));
    // Levels and items made while parsing are of the tree's own kind.
    EXPECT_NE(nullptr, dynamic_cast<RegXmlTree*>((OvTree*)root));
    RegXmlTree* sub = root->FindSubTree(L"Sub");
    // Each dynamic_cast starts from a base-class pointer, so a non-null result proves the object's
    // real type.
    ASSERT_NE(nullptr, dynamic_cast<RegXmlTree*>((OvTree*)sub));
    EXPECT_NE(nullptr, dynamic_cast<RegXmlTreeItem*>((XmlTreeItem*)sub->FindDataItem(L"v")));
    wchar_t out[16];
    EXPECT_EQ(1, sub->GetStr(L"v", out, 16));
    EXPECT_STREQ(L"x", out);
    // A name in the wrong case is not found, so the default is copied out.
    EXPECT_EQ(0, sub->GetStr(L"V", out, 16, L"def"));
    EXPECT_STREQ(L"def", out);
    EXPECT_EQ(0, root->GetStr(L"", out, 16, L"def"));   // a number, not a string
    // A found item of the wrong type empties the buffer instead of copying the default.
    EXPECT_STREQ(L"", out);
    // A null name finds the unnamed item, just as an empty name does.
    EXPECT_EQ(3ul, root->FindDataItem(nullptr)->GetDWORD());
    EXPECT_NE(nullptr, root->FindSubTreeItem(L"Sub"));
    // Data items and sub-trees are deleted separately, so Sub cannot be removed as data.
    EXPECT_EQ(0, root->DeleteDataItem(L"Sub"));
    EXPECT_EQ(1, root->DeleteSubTreeItem(L"Sub"));
    EXPECT_EQ(1, root->DeleteDataItem(L""));
    // With the sub-tree and the unnamed value gone, Root has no items left.
    EXPECT_EQ(0, root->GetCount());
}

TEST(RegXmlTree, CheckRefusesWhatCannotBeWritten)
{
    // The cases show that binary text must be even-length hex in either case. A key name must
    // exist, be non-empty and contain no backslash, and a nameless DATA at the top is refused.
    // ".." passes as a key name.
    struct { const wchar_t* doc; int ok; } cases[] = {
        { L"<KEY Name=\"a\"><DATA Name=\"v\" Type=\"REG_BINARY\" Value=\"0aFF\"/></KEY>", 1 },
        { L"<KEY Name=\"a\"><DATA Name=\"v\" Type=\"REG_BINARY\" Value=\"0aF\"/></KEY>", 0 },
        { L"<KEY Name=\"a\"><DATA Name=\"v\" Type=\"REG_BINARY\" Value=\"zz\"/></KEY>", 0 },
        { L"<KEY Name=\"a\\b\"></KEY>", 0 },
        { L"<KEY Name=\"\"></KEY>", 0 },
        { L"<KEY></KEY>", 0 },
        { L"<DATA Type=\"REG_SZ\" Value=\"x\"/>", 0 },
        { L"<KEY Name=\"a\"><KEY Name=\"b\"><KEY Name=\"..\"/></KEY></KEY>", 1 },
    };
    for (auto& c : cases) {
        RegXmlTree t;
        ASSERT_EQ(1, xt::Parse(t, c.doc)) << zt::Narrow(c.doc);
        EXPECT_EQ(c.ok, CheckRegTree(t)) << zt::Narrow(c.doc);
    }
    RegXmlTree longName;
    longName.AddDataItem(std::wstring(254, L'n').c_str());
    // A value name of 254 characters passes; one of 255 fails the check.
    EXPECT_EQ(1, CheckRegTree(longName));
    longName.AddDataItem(std::wstring(255, L'n').c_str());
    EXPECT_EQ(0, CheckRegTree(longName));
}
