// Parsed trees keep their items, attributes and texts in one block store of the tree: edits
// through the items' methods mix heap memory into them. Each edit below frees the old text or
// object; the heaps must stay sound and the document must read back byte for byte.
#include "xmltestutil.h"
#include <gtest/gtest.h>

using xt::Parse;
using xt::Written;

namespace {

XmlTreeItem* Item(OvTree* tree, int i) { return (XmlTreeItem*)tree->GetAt(tree->FindIndex(i)); }
XmlTree* Child(OvTree* tree, int i) { return (XmlTree*)tree->GetChild(tree->FindIndex(i)); }

// Every heap of the process passes the system's own check (a free of memory that was never
// the heap's shows up here, or as a crash).
bool HeapsSound()
{
    HANDLE heaps[256];
    DWORD n = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < n && i < 256; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr))
            return false;
    return true;
}

const wchar_t kDoc[] = L"<?xml version=\"1.0\"?>\r\n"
                       L"<KEY Name=\"Zelvane\">\r\n"
                       L"\t<KEY Name=\"Left\">\r\n"
                       L"\t\t<DATA Name=\"Path\" Type=\"REG_SZ\" Value=\"C:\\a &amp; b\"/>\r\n"
                       L"\t\t<DATA Name=\"Width\" Type=\"REG_DWORD\" Value=\"200\"/>\r\n"
                       L"\t</KEY>\r\n"
                       L"\t<KEY Name=\"Right\">\r\n"
                       L"\t\t<DATA Name=\"Gone\" Type=\"REG_SZ\" Value=\"x\"/>\r\n"
                       L"\t</KEY>\r\n"
                       L"\t<note>text &lt;1&gt;</note>\r\n"
                       L"</KEY>\r\n";

} // namespace

TEST(XmlArena, ParsedTreeEditedThroughEveryMethodWritesBackExactly)
{
    {
        XmlTree t;
        ASSERT_EQ(1, Parse(t, kDoc));
        EXPECT_EQ(kDoc, Written(t));
        XmlTree* top = Child(&t, 0);
        ASSERT_NE(nullptr, top);
        XmlTree* left = Child(top, 0);
        ASSERT_NE(nullptr, left);

        // A parsed value replaced twice: the second replacement frees heap text.
        XmlTreeItem* path = left->FindItem(L"DATA", L"Name", L"Path");
        ASSERT_NE(nullptr, path);
        path->FindAttrib(L"Value")->SetValue(L"D:\\first");
        path->SetAttrib(L"Value", L"D:\\<second>");
        path->FindAttrib(L"Type")->SetNameValue(L"Kind", L"REG_EXPAND_SZ");
        path->AddAttrib(L"Extra", L"1");
        XmlTreeItem* width = left->FindItem(L"DATA", L"Name", L"Width");
        width->SetName(L"VALUE");
        XmlAttrib* wv = width->FindAttrib(L"Value");
        wv->Clean();
        // Parsed attributes dropped from their list, a heap one added to a parsed item.
        OvList& wl = width->GetListAttr();
        POS p = wl.GetHeadPos();
        wl.RemoveAt(p);
        POS v = wl.Find(wv);
        wl.RemoveAt(v);
        width->AddAttrib(L"Name", L"W");

        // A parsed subtree deleted whole; a heap item and subtree added into parsed ones.
        EXPECT_EQ(1, top->DeleteItem(top->FindItem(L"KEY", L"Name", L"Right")));
        XmlTreeItem* added = left->AddItem(L"KEY", nullptr);
        added->AddAttrib(L"Name", L"New");
        left->AddSubTree(added)->AddItem(L"DATA", L"in")->AddAttrib(L"Name", L"Inner");
        XmlTreeItem* note = top->FindItem(L"note");
        note->SetBody(L"changed & more");
        note->SetNameBody(L"remark", L"twice");
        t.SetProlog(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");

        EXPECT_EQ(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                  L"<KEY Name=\"Zelvane\">\r\n"
                  L"\t<KEY Name=\"Left\">\r\n"
                  L"\t\t<DATA Name=\"Path\" Kind=\"REG_EXPAND_SZ\" Value=\"D:\\&lt;second&gt;\" Extra=\"1\"/>\r\n"
                  L"\t\t<VALUE Type=\"REG_DWORD\" Name=\"W\"/>\r\n"
                  L"\t\t<KEY Name=\"New\">\r\n"
                  L"\t\t\t<DATA Name=\"Inner\">in</DATA>\r\n"
                  L"\t\t</KEY>\r\n"
                  L"\t</KEY>\r\n"
                  L"\t<remark>twice</remark>\r\n"
                  L"</KEY>\r\n",
                  Written(t));
        EXPECT_TRUE(HeapsSound());
    }
    EXPECT_TRUE(HeapsSound());
}

TEST(XmlArena, ParsingAgainAppendsOrStartsOver)
{
    XmlTree t;
    ASSERT_EQ(1, Parse(t, L"<a x=\"1\"/>\r\n"));
    XmlTreeItem* a = Item(&t, 0);
    a->FindAttrib(L"x")->SetValue(L"2");
    // Not emptied: the second document's items join the first's, which stay valid.
    ASSERT_EQ(1, Parse(t, L"<b>t</b>\r\n"));
    EXPECT_EQ(L"\r\n<a x=\"2\"/>\r\n<b>t</b>\r\n", Written(t));
    // Emptied: what the earlier parses took is given back; the new document stands alone.
    t.RemoveAll();
    ASSERT_EQ(1, Parse(t, L"<c><d y=\"&amp;\"/></c>\r\n"));
    EXPECT_EQ(L"\r\n<c>\r\n\t<d y=\"&amp;\"/>\r\n</c>\r\n", Written(t));
    Item(Child(&t, 0), 0)->FindAttrib(L"y")->SetValue(L"z");
    EXPECT_EQ(L"\r\n<c>\r\n\t<d y=\"z\"/>\r\n</c>\r\n", Written(t));
    EXPECT_TRUE(HeapsSound());
}

TEST(XmlArena, SubtreeParsedOnItsOwnThenDeletedWithItsItem)
{
    XmlTree t;
    XmlTreeItem* holder = t.AddItem(L"holder", nullptr);
    XmlTree* sub = t.AddSubTree(holder);
    ASSERT_EQ(1, Parse(*sub, L"<in v=\"1\"><deep>x</deep></in>\r\n"));
    t.AddItem(L"after", nullptr)->AddAttrib(L"k", L"v");
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n<holder>\r\n\t<in v=\"1\">\r\n\t\t<deep>x</deep>\r\n\t</in>\r\n"
              L"</holder>\r\n<after k=\"v\"/>\r\n",
              Written(t));
    EXPECT_EQ(1, t.DeleteItem(holder));
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n<after k=\"v\"/>\r\n", Written(t));
    EXPECT_TRUE(HeapsSound());
}

TEST(XmlArena, DerivedTreeKeepsItsOwnItems)
{
    RegXmlTree t;
    ASSERT_EQ(1, Parse(t, L"<KEY Name=\"k\">\r\n\t<DATA Name=\"n\" Type=\"REG_DWORD\" Value=\"5\"/>\r\n</KEY>\r\n"));
    RegXmlTree* sub = (RegXmlTree*)Child(&t, 0);
    ASSERT_NE(nullptr, sub);
    RegXmlTreeItem* d = sub->FindDataItem(L"n");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(5ul, d->GetDWORD());
    ASSERT_EQ(1, d->PutStr(L"text"));
    EXPECT_EQ(L"\r\n<KEY Name=\"k\">\r\n\t<DATA Name=\"n\" Type=\"REG_SZ\" Value=\"text\"/>\r\n</KEY>\r\n", Written(t));
    EXPECT_EQ(1, sub->DeleteItem(d));
    EXPECT_TRUE(HeapsSound());
}

TEST(XmlArena, FileReadInPlaceEditedAndWrittenBack)
{
    zt::TempDir dir;
    std::wstring path = dir.Path() + L"\\inplace.xml";
    {
        XmlTree src;
        ASSERT_EQ(1, Parse(src, kDoc));
        ASSERT_EQ(1, WriteTreeToFile(src, path.c_str(), TextFmtUnicode));
    }
    XmlTree t;
    ASSERT_EQ(1, ReadTreeFromFile(t, path.c_str()));
    EXPECT_EQ(kDoc, Written(t));
    XmlTree* left = Child(Child(&t, 0), 0);
    XmlTreeItem* path1 = left->FindItem(L"DATA", L"Name", L"Path");
    ASSERT_NE(nullptr, path1);
    EXPECT_STREQ(L"C:\\a & b", path1->FindAttrib(L"Value")->GetAttribValue());
    path1->SetAttrib(L"Value", L"E:\\x");
    path1->FindAttrib(L"Name")->Clean();
    EXPECT_EQ(1, left->DeleteItem(left->FindItem(L"DATA", L"Name", L"Width")));
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n"
              L"<KEY Name=\"Zelvane\">\r\n"
              L"\t<KEY Name=\"Left\">\r\n"
              L"\t\t<DATA =\"\" Type=\"REG_SZ\" Value=\"E:\\x\"/>\r\n"
              L"\t</KEY>\r\n"
              L"\t<KEY Name=\"Right\">\r\n"
              L"\t\t<DATA Name=\"Gone\" Type=\"REG_SZ\" Value=\"x\"/>\r\n"
              L"\t</KEY>\r\n"
              L"\t<note>text &lt;1&gt;</note>\r\n"
              L"</KEY>\r\n",
              Written(t));
    // Read again into the emptied tree: the first file's text is given back, the second's kept.
    t.RemoveAll();
    ASSERT_EQ(1, ReadTreeFromFile(t, path.c_str()));
    EXPECT_EQ(kDoc, Written(t));
    EXPECT_TRUE(HeapsSound());
}
