// XML documents: the parser's syntax and errors (read back from the real message box), the
// writer's exact layout, and files in the four text formats.
#include "xmltestutil.h"
#include "msgboxutil.h"
#include <gtest/gtest.h>

using xt::Parse;
using xt::Written;

namespace {

// Casts the element at position i of one tree level to XmlTreeItem; the tests assert a level's
// count before indexing into it.
XmlTreeItem* Item(OvTree* tree, int i) { return (XmlTreeItem*)tree->GetAt(tree->FindIndex(i)); }
// GetChild gives the nested level under the element at position i, or null when it has none, as
// the check on <y/> shows.
XmlTree* Child(OvTree* tree, int i) { return (XmlTree*)tree->GetChild(tree->FindIndex(i)); }

// Rebuilds the exact message box text the parser shows, so a test can compare the whole frame:
// line number, error kind and excerpt.
std::wstring Frame(int line, const wchar_t* what, const wchar_t* excerpt)
{
    wchar_t buf[512];
    FormatStr(buf, 512, L"Error parsing XML document in line %d:\n\n%s: %s", line, what, excerpt);
    return buf;
}

} // namespace

TEST(XmlParse, ElementsAttributesTextAndChildren)
{
    XmlTree t;
    // Covers spaces around '=', single quotes, a comment, a self-closed element and spaces inside
    // tags ("< z" and "</ z >"), all of which the parser accepts.
    ASSERT_EQ(1, Parse(t, L"<?xml version=\"1.0\"?>\r\n<root a=\"1\" b = '2'>\r\n\t<x>hello</x>\r\n"
                          L"\t<!-- note -->\r\n\t<y/>\r\n\t< z\tq=\"\"></ z >\r\n</root>\r\n"));
    EXPECT_STREQ(L"<?xml version=\"1.0\"?>", t.GetProlog());
    ASSERT_EQ(1, t.GetCount());
    XmlTreeItem* root = Item(&t, 0);
    EXPECT_STREQ(L"root", root->GetName());
    // Root holds only child elements and whitespace, so its body stays null.
    EXPECT_EQ(nullptr, root->GetBody());
    EXPECT_EQ(2, root->GetListAttr().GetCount());
    // Attribute lookup ignores case, so "B" finds b.
    EXPECT_STREQ(L"2", root->FindAttrib(L"B")->GetAttribValue());
    XmlTree* kids = Child(&t, 0);
    ASSERT_NE(nullptr, kids);
    ASSERT_EQ(3, kids->GetCount());
    EXPECT_STREQ(L"hello", Item(kids, 0)->GetBody());
    EXPECT_EQ(nullptr, Item(kids, 1)->GetBody());
    EXPECT_EQ(nullptr, Child(kids, 1));
    EXPECT_STREQ(L"z", Item(kids, 2)->GetName());
    EXPECT_STREQ(L"", Item(kids, 2)->GetBody());
    EXPECT_STREQ(L"", Item(kids, 2)->FindAttrib(L"q")->GetAttribValue());
    // Seven CRLF-terminated lines leave the line counter at 8 after the final break.
    EXPECT_EQ(8, t.GetLine());   // after the last line break
}

TEST(XmlParse, EntitiesAreDecodedWithoutRegardToCase)
{
    XmlTree t;
    // Only the five named entities are decoded, in any case (&AMP;, &Quot;); &copy;, the numeric
    // &#60; and &amp with no semicolon stay as written.
    ASSERT_EQ(1, Parse(t, L"<a v=\"a &lt;b&gt; &AMP; c\" w=\"&copy;\" q='&Quot;&apos;&amp'>&lt;&#60;&gt;</a>"));
    XmlTreeItem* a = Item(&t, 0);
    EXPECT_STREQ(L"a <b> & c", a->FindAttrib(L"v")->GetAttribValue());
    EXPECT_STREQ(L"&copy;", a->FindAttrib(L"w")->GetAttribValue());
    EXPECT_STREQ(L"\"'&amp", a->FindAttrib(L"q")->GetAttribValue());
    EXPECT_STREQ(L"<&#60;>", a->GetBody());
}

TEST(XmlParse, WhiteSpaceTextIsKept)
{
    XmlTree t;
    // Bodies keep their whitespace exactly, line breaks included; nothing is trimmed.
    ASSERT_EQ(1, Parse(t, L"<r>\r\n<a>  \r\n </a>\r\n<b>\tx y </b>\r\n</r>"));
    XmlTree* k = Child(&t, 0);
    EXPECT_STREQ(L"  \r\n ", Item(k, 0)->GetBody());
    EXPECT_STREQ(L"\tx y ", Item(k, 1)->GetBody());
}

TEST(XmlParse, EmptyStartEndPairParsesBackAsEmptyText)
{
    XmlTree t;
    // Empty start-end pairs read back as "" rather than null, both nested and at top level, unlike
    // <e/>.
    ASSERT_EQ(1, Parse(t, L"<r>\r\n\t<a></a>\r\n\t<b></b>\r\n</r>\r\n<s></s>\r\n"));
    ASSERT_EQ(2, t.GetCount());
    XmlTree* k = Child(&t, 0);
    ASSERT_EQ(2, k->GetCount());
    EXPECT_STREQ(L"", Item(k, 0)->GetBody());
    EXPECT_STREQ(L"", Item(k, 1)->GetBody());
    EXPECT_STREQ(L"", Item(&t, 1)->GetBody());
}

TEST(XmlParse, ByteOrderMarkAndSeveralTopLevelElements)
{
    XmlTree t;
    // The leading U+FEFF is skipped and a trailing comment is allowed; with no declaration the
    // prolog is empty.
    ASSERT_EQ(1, Parse(t, L"\xFEFF<a/><b/>\n<!-- end -->\n"));
    EXPECT_EQ(2, t.GetCount());
    EXPECT_STREQ(L"", t.GetProlog());
}

TEST(XmlParse, PrologOfTwoLinesIsKeptWhole)
{
    XmlTree t;
    // Everything before the first element, including a line break and a DOCTYPE, is kept as the
    // prolog and written back unchanged.
    std::wstring prolog = L"<?xml version=\"1.0\"?>\r\n   <!DOCTYPE r [ <!ENTITY x \"y\"> ]>";
    ASSERT_EQ(1, Parse(t, prolog + L"\r\n<r/>\r\n"));
    EXPECT_EQ(prolog, t.GetProlog());
    EXPECT_EQ(prolog + L"\r\n<r/>\r\n", Written(t));
}

TEST(XmlParse, DepthLimit)
{
    std::wstring ok, deep;
    // Exactly MaxDepth nested levels parse; one level more, or an unterminated run of 100000
    // opening tags, makes Parse return 0.
    for (int i = 0; i < XmlTree::MaxDepth; ++i)
        ok += L"<e>";
    ok += L"x";
    for (int i = 0; i < XmlTree::MaxDepth; ++i)
        ok += L"</e>";
    XmlTree t1;
    EXPECT_EQ(1, Parse(t1, ok));
    for (int i = 0; i < 100000; ++i)
        deep += L"<e>";
    XmlTree t2;
    EXPECT_EQ(0, Parse(t2, deep));
    XmlTree t3;
    EXPECT_EQ(0, Parse(t3, L"<e>" + ok + L"</e>"));
}

// One expected failure: the document, the line the message names, the error kind and the excerpt
// shown after it.
struct ErrorCase {
    const wchar_t* doc;
    int line;
    const wchar_t* what;
    const wchar_t* excerpt;
};

TEST(XmlParse, ErrorsShowTheFrameWithLineAndExcerpt)
{
    // The excerpt starts where parsing stopped, and the last case shows it cut to twenty
    // characters. "</B>" does not close <b>, so closing tags match names with case. Ending inside
    // an open tag gives an empty excerpt.
    const ErrorCase cases[] = {
        { L"<a>\r\n<!-- x", 2, L"Unclosed comment", L"<!-- x" },
        { L"<a/>\r\n<b/>\r\njunk", 3, L"Syntax error", L"junk" },
        { L"<a/>\r\n</a>", 2, L"Syntax error", L"</a>" },
        { L"<a x=\"1\"", 1, L"Unexpected", L"" },
        { L"<a x=\"1\"/ >", 1, L"Unexpected", L"/ >" },
        { L"<a b>", 1, L"Missing '='", L">" },
        { L"<a b=1>", 1, L"Unquoted attribute value", L"1>" },
        { L"<a\r\nb=\"1>\r\n\r\n", 2, L"Missing closing quote", L"\"1>\r\n\r\n" },
        { L"<a>text", 1, L"Missing closing tag", L"text" },
        { L"<a>\r\n<b/>\r\n</c>", 3, L"Unexpected", L"c>" },
        { L"<a>text\r\n<b/></a>", 2, L"Unexpected", L"b/></a>" },
        { L"<a>\r\n<b/>\r\nstray<c/></a>", 3, L"Unexpected", L"stray<c/></a>" },
        { L"<a>\r\n<b>", 2, L"Missing closing tag", L"" },
        { L"<a><b></B></a>", 1, L"Unexpected", L"B></a>" },
        { L"<a>0123456789012345678901234567890", 1, L"Missing closing tag", L"01234567890123456789" },
    };
    for (const ErrorCase& c : cases) {
        XmlTree t;
        zt::BoxCatcher bc;
        // The last argument is false, so the parse is not quiet and shows its message box;
        // BoxCatcher collects each box shown while the call runs.
        int r = bc.Run([&] { return Parse(t, c.doc, false); });
        EXPECT_EQ(0, r) << zt::Narrow(c.doc);
        ASSERT_EQ(1u, bc.boxes.size()) << zt::Narrow(c.doc);
        EXPECT_EQ(L"Zelvane", bc.boxes[0].caption);
        EXPECT_EQ(Frame(c.line, c.what, c.excerpt), bc.boxes[0].text) << zt::Narrow(c.doc);
        EXPECT_EQ(LoadIconW(nullptr, IDI_ERROR), bc.boxes[0].icon);
    }
}

TEST(XmlParse, NoDataIsShownAlone)
{
    // A declaration with no element after it, an empty string, text without markup and a lone
    // byte-order mark each give the single "No XML data found." box, with no line frame.
    const wchar_t* docs[] = { L"<?xml version=\"1.0\"?><a/>", L"", L"just text\r\nno element", L"\xFEFF" };
    for (const wchar_t* d : docs) {
        XmlTree t;
        zt::BoxCatcher bc;
        EXPECT_EQ(0, bc.Run([&] { return Parse(t, d, false); }));
        ASSERT_EQ(1u, bc.boxes.size());
        EXPECT_EQ(L"No XML data found.", bc.boxes[0].text);
    }
}

TEST(XmlParse, QuietTreeShowsNothingAndKeepsWhatWasParsed)
{
    XmlTree t;
    zt::BoxCatcher bc;
    // Quiet parse: the unquoted value still makes it return 0, but no box appears, and the
    // elements parsed before the error stay in the tree.
    int r = bc.Run([&] { return Parse(t, L"<a/>\r\n<b>\r\n<c x=y/></b>", true); });
    EXPECT_EQ(0, r);
    EXPECT_TRUE(bc.boxes.empty());
    EXPECT_EQ(3, t.GetLine());
    ASSERT_EQ(2, t.GetCount());
    EXPECT_STREQ(L"a", Item(&t, 0)->GetName());
    // Child levels take the quiet flag of their parent.
    XmlTree* k = Child(&t, 1);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(1, k->IsQuiet());
}

TEST(XmlParse, OwnerOfTheMessage)
{
    HWND w = CreateWindowExW(0, L"STATIC", L"o", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    XmlTree t;
    zt::BoxCatcher bc;
    // Get takes the owner window and a pointer to the text; the box for the truncated "<a" is
    // owned by that window.
    bc.Run([&] { const wchar_t* p = L"<a"; return t.Get(w, p); });
    ASSERT_EQ(1u, bc.boxes.size());
    EXPECT_EQ(w, bc.boxes[0].owner);
    DestroyWindow(w);
}

TEST(XmlWrite, LayoutOfATreeBuiltInCode)
{
    XmlTree t;
    XmlTreeItem* root = t.AddItem(L"root", nullptr);
    // Values are escaped on write: the quotes become &quot; and &apos;, and <&> becomes
    // &lt;&amp;&gt;.
    root->AddAttrib(L"a", L"\"x'");
    root->AddAttrib(L"b", L"<&>");
    XmlTree* k = t.AddSubTree(root);
    // A null body writes <e/>; an empty body, as for u, writes <u></u>, which parses back as "".
    k->AddItem(L"e", nullptr);
    k->AddItem(L"t", L"\"");
    k->AddItem(L"u", L"");
    // A subtree, even an empty one, makes the writer drop the body and write the start and end
    // tags on separate lines.
    XmlTreeItem* key = k->AddItem(L"k", L"ignored: a child tree takes precedence");
    k->AddSubTree(key);
    XmlTree* deeper = (XmlTree*)k->AddSubTree(k->AddItem(L"d", nullptr));
    deeper->AddItem(L"leaf", L"x y");
    // The file is saved before the second top-level element is added, so it has a single root for
    // xmllint.
    xt::SaveForLint(t, L"layout.xml");   // one root element, as xmllint wants
    t.AddItem(L"second", nullptr);
    // Each depth adds one tab, and every line ends in CRLF. A tree without a parsed prolog starts
    // with the default declaration.
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n"
              L"<root a=\"&quot;x&apos;\" b=\"&lt;&amp;&gt;\">\r\n"
              L"\t<e/>\r\n"
              L"\t<t>&quot;</t>\r\n"
              L"\t<u></u>\r\n"
              L"\t<k>\r\n"
              L"\t</k>\r\n"
              L"\t<d>\r\n"
              L"\t\t<leaf>x y</leaf>\r\n"
              L"\t</d>\r\n"
              L"</root>\r\n"
              L"<second/>\r\n",
              Written(t));
    // What the writer made parses back to the same document.
    XmlTree back;
    ASSERT_EQ(1, Parse(back, Written(t)));
    EXPECT_EQ(Written(t), Written(back));
}

TEST(XmlWrite, PrologRules)
{
    XmlTree parsed;
    ASSERT_EQ(1, Parse(parsed, L"<a/>\n"));
    // A parsed document with no prolog keeps that empty prolog, so output starts with a bare CRLF
    // instead of the default declaration.
    EXPECT_EQ(L"\r\n<a/>\r\n", Written(parsed));
    XmlTree empty;
    // An empty tree still writes the declaration line.
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n", Written(empty));
    empty.SetProlog(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    empty.AddItem(L"x", nullptr);
    EXPECT_EQ(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<x/>\r\n", Written(empty));
}

TEST(XmlWrite, TwoDocumentsWrittenInterleaved)
{
    // The depth travels with the writer: nesting in one document never shifts the other.
    XmlTree a, b;
    a.AddSubTree(a.AddItem(L"a", nullptr))->AddItem(L"in", nullptr);
    b.AddItem(L"b", nullptr);
    wchar_t* none = nullptr;
    // Put with a null buffer returns a count for a; writing b in between must leave a's second
    // count the same.
    unsigned na = a.Put(none);
    EXPECT_EQ(L"<?xml version=\"1.0\"?>\r\n<b/>\r\n", Written(b));
    EXPECT_EQ(na, a.Put(none));
}

TEST(XmlItems, AttributesAndLookups)
{
    XmlTreeItem it(L"n", nullptr);
    it.AddAttrib(L"Name", L"first");
    // Adding never replaces: both attributes stay, and lookup returns the first match, ignoring
    // case.
    it.AddAttrib(L"name", L"second");
    EXPECT_EQ(2, it.GetListAttr().GetCount());
    EXPECT_STREQ(L"first", it.FindAttrib(L"NAME")->GetAttribValue());
    // SetAttrib updates the first case-insensitive match and appends only when there is none,
    // giving three attributes after "Other".
    it.SetAttrib(L"NAME", L"changed");
    EXPECT_STREQ(L"changed", it.FindAttrib(L"name")->GetAttribValue());
    it.SetAttrib(L"Other", L"o");
    EXPECT_EQ(3, it.GetListAttr().GetCount());

    wchar_t out[8] = L"keep";
    // A missing attribute returns 0 and leaves the buffer untouched.
    EXPECT_EQ(0u, it.GetAttrib(L"missing", out, 8));
    EXPECT_STREQ(L"keep", out);
    EXPECT_EQ(7u, it.GetAttrib(L"name", out, 8));
    EXPECT_STREQ(L"changed", out);
    wchar_t small[4];
    // The return is the full length of the value without its terminator, whatever the buffer; the
    // copy is cut to fit with its terminator, so four slots hold "cha", and a null buffer only
    // measures.
    EXPECT_EQ(7u, it.GetAttrib(L"name", small, 4));   // cut to the buffer, never past it
    EXPECT_STREQ(L"cha", small);
    EXPECT_EQ(7u, it.GetAttrib(L"name", nullptr, 0));

    it.SetNameBody(L"m", L"b");
    EXPECT_STREQ(L"m", it.GetName());
    // CleanBody sets the body back to null.
    it.CleanBody();
    EXPECT_EQ(nullptr, it.GetBody());
}

TEST(XmlItems, FindDeleteAndSubTrees)
{
    XmlTree t;
    XmlTreeItem* a1 = t.AddItem(L"DATA", nullptr);
    a1->AddAttrib(L"Name", L"x");
    XmlTreeItem* a2 = t.AddItem(L"DATA", nullptr);
    a2->AddAttrib(L"name", L"y");
    XmlTreeItem* k = t.AddItem(L"KEY", nullptr);
    t.AddSubTree(k)->AddItem(L"inner", nullptr);
    EXPECT_EQ(a1, t.FindItem(L"DATA"));
    // FindItem matches the element name with case, the attribute name without case and the
    // attribute value with case.
    EXPECT_EQ(a2, t.FindItem(L"DATA", L"NAME", L"y"));
    EXPECT_EQ(nullptr, t.FindItem(L"DATA", L"Name", L"Y"));
    EXPECT_EQ(nullptr, t.FindItem(L"data"));
    // FindSubTree returns the child level of the first element with that name, or null when that
    // element has no children.
    XmlTree* sub = t.FindSubTree(L"KEY");
    ASSERT_NE(nullptr, sub);
    EXPECT_NE(nullptr, sub->FindItem(L"inner"));
    EXPECT_EQ(nullptr, t.FindSubTree(L"DATA"));
    // DeleteItem returns 1 when it removes the item and 0 once the pointer is no longer in the
    // level.
    EXPECT_EQ(1, t.DeleteItem(k));
    EXPECT_EQ(0, t.DeleteItem(k));
    EXPECT_EQ(2, t.GetCount());
}

TEST(XmlFiles, FourFormatsWriteAndReadBack)
{
    // Each format is paired with the byte-order mark its file must start with; ANSI has none and
    // gets an ASCII-only value.
    struct { OvFileTextFmt fmt; const char* mark; const wchar_t* name; } cases[] = {
        { TextFmtAnsi, "", L"ansi.xml" },
        { TextFmtUnicode, "\xFF\xFE", L"utf16le.xml" },
        { TextFmtUnicodeBE, "\xFE\xFF", L"utf16be.xml" },
        { TextFmtUtf8, "\xEF\xBB\xBF", L"utf8.xml" },
    };
    for (auto& c : cases) {
        XmlTree t;
        XmlTreeItem* it = t.AddItem(L"doc", nullptr);
        // The non-ANSI value mixes Cyrillic, accented Latin and CJK characters, so each Unicode
        // encoding must carry them through.
        it->AddAttrib(L"v", c.fmt == TextFmtAnsi ? L"plain & simple" : L"\x0436\x00e9 & \x4e2d");
        t.AddSubTree(it)->AddItem(L"t", L"<text>");
        std::wstring path = xt::SaveForLint(t, c.name, c.fmt);
        std::string bytes = zt::ReadFileBytes(path);
        ASSERT_GE(bytes.size(), strlen(c.mark));
        EXPECT_EQ(c.mark, bytes.substr(0, strlen(c.mark)));
        // For UTF-16LE the file is exactly the mark followed by the wchar_t units of the written
        // text, two bytes each.
        if (c.fmt == TextFmtUnicode) {
            std::wstring expect = Written(t);
            EXPECT_EQ(std::string(c.mark) + std::string((const char*)expect.data(), expect.size() * 2), bytes);
        }
        XmlTree back;
        // ReadTreeFromFile gets no format, so it must recognise each one from the file and give
        // back an identical tree.
        ASSERT_EQ(1, ReadTreeFromFile(back, path.c_str())) << c.name;
        EXPECT_EQ(Written(t), Written(back)) << zt::Narrow(c.name);
    }
}

TEST(XmlFiles, MissingEmptyAndUnwritable)
{
    zt::TempDir dir;
    XmlTree t;
    // Both a missing file and an empty one give 0; writing into a folder that does not exist also
    // gives 0.
    EXPECT_EQ(0, ReadTreeFromFile(t, dir.File(L"missing.xml").c_str()));
    zt::WriteFileBytes(dir.File(L"empty.xml"), "");
    EXPECT_EQ(0, ReadTreeFromFile(t, dir.File(L"empty.xml").c_str()));
    t.AddItem(L"a", nullptr);
    EXPECT_EQ(0, WriteTreeToFile(t, dir.File(L"no\\such\\folder.xml").c_str(), TextFmtUnicode));
}

TEST(XmlFiles, FailedWriteKeepsThePreviousFile)
{
    zt::TempDir dir;
    std::wstring path = dir.File(L"keep.xml");
    zt::WriteFileBytes(path, "previous");
    XmlTree t;
    t.AddItem(L"a", nullptr);
    // The temporary file beside the target cannot be made: a folder holds its name.
    std::wstring tmp = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    ASSERT_TRUE(CreateDirectoryW(tmp.c_str(), nullptr));
    EXPECT_EQ(0, WriteTreeToFile(t, path.c_str(), TextFmtUnicode));
    EXPECT_EQ("previous", zt::ReadFileBytes(path));
    RemoveDirectoryW(tmp.c_str());
    EXPECT_EQ(1, WriteTreeToFile(t, path.c_str(), TextFmtUnicode));
    // After a successful write the file starts with 0xFF, the first byte of the UTF-16LE mark.
    EXPECT_EQ(0xFF, (unsigned char)zt::ReadFileBytes(path)[0]);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir.Path() + L"\\*.tmp").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);   // nothing left behind
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}
