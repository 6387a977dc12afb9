// Settings export and import: exact bytes against what regedit says of the same key, reg.exe
// reading back what an import wrote, and refused files that leave the key untouched.
#include "xmltestutil.h"
#include "msgboxutil.h"
#include "files/filter.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

HKEY CreateHkcu(const std::wstring& sub)
{
    HKEY h = nullptr;
    // The status is not returned; h starts null, so callers test the handle instead.
    RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    return h;
}

void SetValue(HKEY h, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, name, 0, type, (const BYTE*)data, size)) << zt::Narrow(name);
}

void SetStr(HKEY h, const wchar_t* name, const std::wstring& s)
{
    // The size is in bytes and includes the terminator: "x" takes (1 + 1) * 2 = 4.
    SetValue(h, name, REG_SZ, s.c_str(), (DWORD)((s.size() + 1) * 2));
}

void SetDword(HKEY h, const wchar_t* name, DWORD v) { SetValue(h, name, REG_DWORD, &v, 4); }

// A product key with one of everything below a scratch root.
void FillSample(const std::wstring& sub)
{
    // The values cover the kinds the export keeps, changes or empties, plus nested, empty and
    // default-only subkeys.
    HKEY k = CreateHkcu(sub);
    ASSERT_TRUE(k);
    SetStr(k, L"a", L"x");
    unsigned char b[] = { 0x01, 0xFF };
    SetValue(k, L"b", REG_BINARY, b, 2);
    SetDword(k, L"c", 7);
    SetStr(k, L"quote", L"<tag> & \"q\" 'a' \\path\\");
    // 18 bytes is nine characters: "one", a null, "two", a null, and the literal's own terminator
    // as the second null that ends the list.
    SetValue(k, L"multi", REG_MULTI_SZ, L"one\0two\0", 18);
    unsigned long long q = 0x1122334455667788ULL;
    SetValue(k, L"qword", REG_QWORD, &q, 8);
    // "%TEMP%" is six characters plus a terminator, so seven characters or 14 bytes.
    SetValue(k, L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    // These two strings sit on each side of the 260-character limit: the longer one is exported
    // empty, and the other is kept.
    SetStr(k, L"long", std::wstring(261, L'L'));
    SetStr(k, L"edge", std::wstring(260, L'E'));
    SetValue(k, L"emptybin", REG_BINARY, nullptr, 0);
    SetStr(k, L"", L"default text");
    // Creating Panels\Left also creates Panels, which has no values of its own.
    HKEY s = CreateHkcu(sub + L"\\Panels\\Left");
    SetDword(s, L"Width", 300);
    SetStr(s, L"Path", L"C:\\Data");
    RegCloseKey(s);
    // The key is only created, so Empty has no values and no subkeys.
    RegCloseKey(CreateHkcu(sub + L"\\Empty"));
    HKEY d = CreateHkcu(sub + L"\\DefaultOnly");
    // DefaultOnly holds an unnamed value that is an empty string.
    SetStr(d, L"", L"");
    RegCloseKey(d);
    RegCloseKey(k);
}

// Escapes the five XML special characters; everything else, backslashes included, passes through
// unchanged.
std::wstring Enc(const std::wstring& s)
{
    std::wstring o;
    for (wchar_t c : s) {
        switch (c) {
        case L'"': o += L"&quot;"; break;
        case L'\'': o += L"&apos;"; break;
        case L'<': o += L"&lt;"; break;
        case L'>': o += L"&gt;"; break;
        case L'&': o += L"&amp;"; break;
        default: o += c;
        }
    }
    return o;
}

// The text of a regedit export turned into the settings layout: an independent reading of the
// same key.
struct RegNode {
    std::wstring name;
    // This holds the finished DATA line for the unnamed value, kept apart because Emit writes it
    // before the named values.
    std::wstring defaultLine;
    std::vector<std::wstring> values;
    std::vector<std::unique_ptr<RegNode>> subs;
};

std::wstring Unquote(const std::wstring& s, size_t& i)
{
    std::wstring o;
    ++i;   // opening quote
    while (i < s.size() && s[i] != L'"') {
        if (s[i] == L'\\' && i + 1 < s.size()) {
            ++i;
            o += s[i] == L'n' ? L'\n' : s[i] == L'r' ? L'\r' : s[i] == L'0' ? L'\0' : s[i];
        } else
            o += s[i];
        ++i;
    }
    // This steps over the closing quote; text with no closing quote leaves i one past the end.
    ++i;
    return o;
}

std::wstring DataLine(const std::wstring& name, const std::wstring& rhs)
{
    std::wstring type, value;
    if (!rhs.empty() && rhs[0] == L'"') {
        size_t i = 0;
        value = Unquote(rhs, i);
        type = L"REG_SZ";
        // Strings over 260 characters are given an empty value, as the export itself does; exactly
        // 260 is kept.
        if (value.size() > 260)
            value.clear();
    } else if (rhs.compare(0, 6, L"dword:") == 0) {
        type = L"REG_DWORD";
        // regedit writes the number in hex, but the layout uses decimal: "dword:0000012c" becomes
        // "300".
        value = std::to_wstring(wcstoul(rhs.c_str() + 6, nullptr, 16));
    } else if (rhs.compare(0, 4, L"hex:") == 0) {
        type = L"REG_BINARY";
        // Only the hex digits are kept, upper-cased, which drops the commas and any leftovers of
        // joined lines: "hex:01,ff" gives "01FF". Typed forms such as "hex(7):" do not start with
        // "hex:" and fall to the last branch.
        for (wchar_t c : rhs.substr(4))
            if (iswxdigit(c))
                value += (wchar_t)towupper(c);
    } else {
        type = L"REG_DWORD";   // every other type
        value = L"0";
    }
    return L"<DATA Name=\"" + Enc(name) + L"\" Type=\"" + type + L"\" Value=\"" + Enc(value) + L"\"/>\r\n";
}

void Emit(const RegNode& n, int depth, std::wstring& out)
{
    // Each level is indented one tab deeper than its parent.
    std::wstring tabs(depth, L'\t');
    out += tabs + L"<KEY Name=\"" + Enc(n.name) + L"\">\r\n";
    // Subkeys come first, then the unnamed value, then the named values, in the order they were
    // read.
    for (auto& s : n.subs)
        Emit(*s, depth + 1, out);
    if (!n.defaultLine.empty())
        out += tabs + L"\t" + n.defaultLine;
    for (auto& v : n.values)
        out += tabs + L"\t" + v;
    out += tabs + L"</KEY>\r\n";
}

std::string ConvertRegeditExport(const std::string& bytes, const std::wstring& rootPath, const std::wstring& rootName)
{
    // The bytes are taken as UTF-16 text, and the leading byte-order mark is dropped.
    std::wstring text((const wchar_t*)bytes.data(), bytes.size() / 2);
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    // Join continued lines.
    std::vector<std::wstring> lines;
    std::wstring cur;
    // The loop runs one past the end with a made-up newline, so the last line is flushed too.
    for (size_t i = 0; i <= text.size(); ++i) {
        wchar_t c = i < text.size() ? text[i] : L'\n';
        if (c == L'\r')
            continue;
        if (c != L'\n') {
            cur += c;
            continue;
        }
        // A trailing backslash joins the next line on, except on lines starting with a quote,
        // where it counts only if the line holds "=hex". The backslash is removed and the next
        // line's leading spaces stay in cur, where the hex filter ignores them.
        if (!cur.empty() && cur.back() == L'\\' && cur[0] != L'"' ? true : (!cur.empty() && cur.back() == L'\\' && cur.find(L"=hex") != std::wstring::npos)) {
            cur.pop_back();
            continue;
        }
        lines.push_back(cur);
        cur.clear();
    }
    RegNode root;
    root.name = rootName;
    RegNode* at = nullptr;
    for (auto& l : lines) {
        // Leading spaces are removed before the line is classified.
        size_t s = l.find_first_not_of(L' ');
        std::wstring line = s == std::wstring::npos ? L"" : l.substr(s);
        if (line.empty())
            continue;
        if (line[0] == L'[') {
            // This strips the surrounding brackets.
            std::wstring path = line.substr(1, line.size() - 2);
            // Clearing at first means value lines under a key outside the root are skipped.
            at = nullptr;
            // The prefix is compared without regard to case, as registry paths are.
            if (_wcsnicmp(path.c_str(), rootPath.c_str(), rootPath.size()) != 0)
                continue;
            at = &root;
            // The rest is split at backslashes, reusing a child of the same name or adding one:
            // "\Panels\Left" walks to Panels, then Left. When the header is the root itself, rest
            // is empty and at stays on root.
            std::wstring rest = path.substr(rootPath.size());
            size_t p = 0;
            while (p < rest.size()) {
                if (rest[p] == L'\\')
                    ++p;
                size_t e = rest.find(L'\\', p);
                std::wstring part = rest.substr(p, e == std::wstring::npos ? std::wstring::npos : e - p);
                RegNode* next = nullptr;
                for (auto& c : at->subs)
                    if (c->name == part)
                        next = c.get();
                if (!next) {
                    at->subs.emplace_back(new RegNode);
                    next = at->subs.back().get();
                    next->name = part;
                }
                at = next;
                p = e == std::wstring::npos ? rest.size() : e;
            }
        } else if (at && (line[0] == L'"' || line[0] == L'@')) {
            size_t i = 0;
            std::wstring name;
            // After a quoted name, Unquote leaves i on the '='; for @ the '=' is at index 1.
            // Either way, rhs starts right after it.
            if (line[0] == L'@')
                i = 1;
            else
                name = Unquote(line, i);
            std::wstring rhs = line.substr(i + 1);
            if (line[0] == L'@')
                at->defaultLine = DataLine(L"", rhs);
            else
                at->values.push_back(DataLine(name, rhs));
        }
    }
    // The output starts with a byte-order mark and the XML header, and is returned as raw UTF-16
    // bytes.
    std::wstring out = L"\xFEFF<?xml version=\"1.0\"?>\r\n";
    Emit(root, 0, out);
    return std::string((const char*)out.data(), out.size() * 2);
}

// This returns "TYPE|data" from the first output line that mentions a REG_ type, or "(missing)"
// when reg exits non-zero. For example, "    c    REG_DWORD    0x7" gives "REG_DWORD|0x7".
std::wstring RegQuery(const std::wstring& key, const wchar_t* value)
{
    std::string out;
    int rc = zt::RegExe(L"query \"" + key + L"\" /v \"" + value + L"\"", &out);
    if (rc != 0)
        return L"(missing)";
    // "    name    REG_TYPE    data"
    size_t p = out.find("REG_");
    if (p == std::string::npos)
        return L"(unparsed)";
    size_t e = out.find_first_of("\r\n", p);
    std::string line = out.substr(p, e - p);
    size_t gap = line.find(' ');
    // With no space after the type there is no data, so the result is e.g. "REG_SZ|".
    if (gap == std::string::npos)
        return zt::Widen(line + "|");
    size_t data = line.find_first_not_of(' ', gap);
    return zt::Widen(line.substr(0, gap) + "|" + (data == std::string::npos ? "" : line.substr(data)));
}

// These are the raw bytes of the string, with no byte-order mark and no terminator.
std::string Utf16(const std::wstring& s) { return std::string((const char*)s.data(), s.size() * 2); }

} // namespace

TEST(SettingsExport, MatchesRegeditOfTheSameKeyByteForByte)
{
    zt::ScratchRoot root(L"exp");
    // The product key is built under a scratch root, so the real settings are not touched.
    std::wstring product = root.SubPath() + L"\\Zelvane";
    FillSample(product);
    std::wstring file = xt::LintFolder() + L"\\export.xml";
    ASSERT_EQ(1, ExportKeyToFile(root.Key().c_str(), L"Zelvane", file.c_str()));
    std::string ours = zt::ReadFileBytes(file);

    zt::TempDir dir;
    std::wstring reg = dir.File(L"x.reg");
    std::wstring full = L"HKEY_CURRENT_USER\\" + product;
    // regedit exports the same key in its own format; after conversion into the layout, the whole
    // file must equal ours.
    ASSERT_EQ(0, zt::Run(L"C:\\windows\\regedit.exe /E \"" + reg + L"\" \"" + full + L"\""));
    std::string regBytes = zt::ReadFileBytes(reg);
    ASSERT_FALSE(regBytes.empty());
    EXPECT_EQ(ConvertRegeditExport(regBytes, full, L"Zelvane"), ours);

    // Spot checks of the layout itself.
    std::wstring text((const wchar_t*)ours.data(), ours.size() / 2);
    // Subkeys precede values, and DefaultOnly is the first child.
    EXPECT_EQ(0, text.find(L"\xFEFF<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n\t<KEY Name=\"DefaultOnly\">\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\t<DATA Name=\"a\" Type=\"REG_SZ\" Value=\"x\"/>\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\t<DATA Name=\"b\" Type=\"REG_BINARY\" Value=\"01FF\"/>\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\t<DATA Name=\"c\" Type=\"REG_DWORD\" Value=\"7\"/>\r\n"));
    // A multi-string value is exported as REG_DWORD 0, and the 261-character string is exported
    // with an empty value.
    EXPECT_NE(std::wstring::npos, text.find(L"\t<DATA Name=\"multi\" Type=\"REG_DWORD\" Value=\"0\"/>\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\t<DATA Name=\"long\" Type=\"REG_SZ\" Value=\"\"/>\r\n"));
    // All five special characters are escaped, while the backslashes stay unchanged.
    EXPECT_NE(std::wstring::npos, text.find(L"Value=\"&lt;tag&gt; &amp; &quot;q&quot; &apos;a&apos; \\path\\\"/>"));
    EXPECT_NE(std::wstring::npos, text.find(L"\t<KEY Name=\"Empty\">\r\n\t</KEY>\r\n"));
    // The root's unnamed value sits at the root's one-tab indent, not at a child's depth.
    EXPECT_EQ(std::wstring::npos, text.find(L"\t\t<DATA Name=\"\" Type=\"REG_SZ\" Value=\"default"));
    EXPECT_NE(L'\0', text.back());   // no terminator in the file
}

TEST(SettingsExport, DefaultValueCreatedAfterNamedValuesIsKept)
{
    zt::ScratchRoot root(L"def");
    HKEY k = CreateHkcu(root.SubPath() + L"\\Zelvane");
    SetStr(k, L"zz", L"1");
    SetStr(k, L"aa", L"2");
    SetStr(k, L"", L"late default");
    SetStr(k, L"mm", L"3");
    RegCloseKey(k);
    RegKey parent(root.Key().c_str());
    RegXmlTree t;
    // The tree gets a level named after the subkey, holding its values.
    ASSERT_EQ(1, ReadRegSubKeyToTree(parent, L"Zelvane", t));
    RegXmlTree* level = t.FindSubTree(L"Zelvane");
    ASSERT_NE(nullptr, level);
    // There are three named values plus the unnamed one, even though the unnamed one was set in
    // between the others.
    EXPECT_EQ(4, level->GetCount());
    wchar_t out[32];
    EXPECT_EQ(1, level->GetStr(L"", out, 32));
    EXPECT_STREQ(L"late default", out);
    EXPECT_EQ(1, level->GetStr(L"mm", out, 32));
    EXPECT_EQ(1, level->GetStr(L"zz", out, 32));
}

TEST(SettingsExport, FiltersOnKeysAndValues)
{
    zt::ScratchRoot root(L"flt");
    FillSample(root.SubPath() + L"\\Zelvane");
    RegKey key((root.Key() + L"\\Zelvane").c_str());
    Filter keys(L"P*", nullptr), values(L"a;c;Width;NULL", nullptr, L";");
    RegXmlTree flat;
    // With 0 as the last argument, the key filter applies only to the top level. Empty is dropped,
    // but Left survives under Panels although it does not match P*.
    ReadRegKeyToTree(key, flat, &keys, &values, 0);
    // Deeper levels are unfiltered without recursion.
    EXPECT_EQ(nullptr, flat.FindSubTree(L"Empty"));
    ASSERT_NE(nullptr, flat.FindSubTree(L"Panels"));
    EXPECT_NE(nullptr, flat.FindSubTree(L"Panels")->FindSubTree(L"Left"));
    EXPECT_NE(nullptr, flat.FindDataItem(L"a"));
    // The unnamed value is kept and b, which is not in the list, is dropped.
    EXPECT_NE(nullptr, flat.FindDataItem(L""));
    EXPECT_EQ(nullptr, flat.FindDataItem(L"b"));
    RegXmlTree deep;
    // With 1, the key filter applies at every depth.
    ReadRegKeyToTree(key, deep, &keys, &values, 1);
    EXPECT_EQ(nullptr, deep.FindSubTree(L"Panels")->FindSubTree(L"Left"));   // "Left" does not match P*
}

TEST(SettingsExport, MissingKeyWritesNoFile)
{
    zt::ScratchRoot root(L"nokey");
    zt::TempDir dir;
    std::wstring file = dir.File(L"none.xml");
    EXPECT_EQ(0, ExportKeyToFile(root.Key().c_str(), L"Zelvane", file.c_str()));
    // A missing key makes the export return 0 without creating the file.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
}

TEST(SettingsImport, RoundTripAndRegExeReadsBack)
{
    zt::ScratchRoot root(L"imp");
    std::wstring product = root.SubPath() + L"\\Zelvane";
    FillSample(product);
    zt::TempDir dir;
    std::wstring file = dir.File(L"s.xml");
    ASSERT_EQ(1, ExportKeyToFile(root.Key().c_str(), L"Zelvane", file.c_str()));
    std::string first = zt::ReadFileBytes(file);
    // A stray value that the import must remove with the old key.
    HKEY k = CreateHkcu(product);
    SetStr(k, L"stray", L"gone after import");
    RegCloseKey(k);
    ASSERT_EQ(1, ImportKeyFromFile(root.Key().c_str(), L"Zelvane", file.c_str(), 1));

    std::wstring key = L"HKCU\\" + product;
    EXPECT_EQ(L"REG_SZ|x", RegQuery(key, L"a"));
    EXPECT_EQ(L"REG_BINARY|01FF", RegQuery(key, L"b"));
    EXPECT_EQ(L"REG_DWORD|0x7", RegQuery(key, L"c"));
    // The multi-string comes back as the DWORD 0 it was exported as.
    EXPECT_EQ(L"REG_DWORD|0x0", RegQuery(key, L"multi"));
    // Only the type prefix is checked, because the exported text of this string was empty.
    EXPECT_EQ(L"REG_SZ|", RegQuery(key, L"long").substr(0, 7));
    EXPECT_EQ(L"(missing)", RegQuery(key, L"stray"));
    // 300 is shown by reg as 0x12c.
    EXPECT_EQ(L"REG_DWORD|0x12c", RegQuery(key + L"\\Panels\\Left", L"Width"));
    EXPECT_EQ(L"REG_SZ|C:\\Data", RegQuery(key + L"\\Panels\\Left", L"Path"));
    std::string out;
    // The Empty key is recreated even though it has no values.
    EXPECT_EQ(0, zt::RegExe(L"query \"" + key + L"\\Empty\"", &out));

    // Exporting again gives the same bytes except for the values that do not survive the trip.
    std::wstring again = dir.File(L"again.xml");
    // The whole file is compared: values that the first export had turned into DWORD 0 or an empty
    // string were imported in that form, so they export the same way.
    ASSERT_EQ(1, ExportKeyToFile(root.Key().c_str(), L"Zelvane", again.c_str()));
    EXPECT_EQ(first, zt::ReadFileBytes(again));
}

TEST(SettingsImport, RefusedFilesLeaveTheKeyUntouched)
{
    // These cases are broken XML, data before the key, another product name, a nameless key, odd
    // hex one level down, a key name climbing out with backslashes, a 255-character value name,
    // and text that is not XML.
    struct { const wchar_t* name; std::wstring doc; } cases[] = {
        { L"syntax", L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n<DATA Name=\"a\" Type=\"REG_SZ\" Value=\"x\"\r\n" },
        { L"data first", L"<?xml version=\"1.0\"?>\r\n<DATA Name=\"a\"/>\r\n<KEY Name=\"Zelvane\"></KEY>\r\n" },
        { L"other product", L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Other\">\r\n</KEY>\r\n" },
        { L"no name", L"<?xml version=\"1.0\"?>\r\n<KEY>\r\n</KEY>\r\n" },
        { L"odd hex", L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n\t<KEY Name=\"s\">\r\n\t\t<DATA Name=\"b\" Type=\"REG_BINARY\" Value=\"ABC\"/>\r\n\t</KEY>\r\n</KEY>\r\n" },
        { L"backslash", L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n\t<KEY Name=\"..\\..\\Elsewhere\">\r\n\t</KEY>\r\n</KEY>\r\n" },
        { L"long name", L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n\t<DATA Name=\"" + std::wstring(255, L'n') + L"\" Type=\"REG_SZ\" Value=\"x\"/>\r\n</KEY>\r\n" },
        { L"no data", L"just text" },
    };
    zt::ScratchRoot root(L"ref");
    std::wstring product = root.SubPath() + L"\\Zelvane";
    HKEY k = CreateHkcu(product);
    SetStr(k, L"keep", L"me");
    RegCloseKey(k);
    zt::TempDir dir;
    for (auto& c : cases) {
        std::wstring file = dir.File(L"bad.xml");
        // Each file is written as UTF-16 with its byte-order mark.
        zt::WriteFileBytes(file, "\xFF\xFE" + Utf16(c.doc));
        zt::BoxCatcher bc;
        // With 1 as the last argument, the failure shows no message box, as the next check
        // confirms.
        EXPECT_EQ(0, bc.Run([&] { return ImportKeyFromFile(root.Key().c_str(), L"Zelvane", file.c_str(), 1); }))
            << zt::Narrow(c.name);
        EXPECT_TRUE(bc.boxes.empty());
        // The surviving value shows that the old key was left in place whenever the file was
        // refused.
        EXPECT_EQ(L"REG_SZ|me", RegQuery(L"HKCU\\" + product, L"keep")) << zt::Narrow(c.name);
    }
    EXPECT_EQ(0, ImportKeyFromFile(root.Key().c_str(), L"Zelvane", dir.File(L"missing.xml").c_str(), 1));
    EXPECT_EQ(L"REG_SZ|me", RegQuery(L"HKCU\\" + product, L"keep"));
    std::string out;
    // The backslash case created no key next to the product key.
    EXPECT_NE(0, zt::RegExe(L"query \"HKCU\\" + root.SubPath() + L"\\Elsewhere\"", &out));
}

TEST(SettingsImport, SyntaxErrorShowsTheParseMessage)
{
    zt::ScratchRoot root(L"msg");
    HKEY k = CreateHkcu(root.SubPath() + L"\\Zelvane");
    SetStr(k, L"keep", L"me");
    RegCloseKey(k);
    zt::TempDir dir;
    std::wstring file = dir.File(L"bad.xml");
    zt::WriteFileBytes(file, "\xFF\xFE" + Utf16(L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\">\r\n<DATA Name=a/>\r\n</KEY>"));
    zt::BoxCatcher bc;
    // With 0 as the last argument, the failure is reported in exactly one box.
    EXPECT_EQ(0, bc.Run([&] { return ImportKeyFromFile(root.Key().c_str(), L"Zelvane", file.c_str(), 0); }));
    ASSERT_EQ(1u, bc.boxes.size());
    EXPECT_EQ(L"Error parsing XML document in line 3:\n\nUnquoted attribute value: a/>\r\n</KEY>", bc.boxes[0].text);
    EXPECT_EQ(nullptr, bc.boxes[0].owner);
    EXPECT_EQ(L"REG_SZ|me", RegQuery(L"HKCU\\" + root.SubPath() + L"\\Zelvane", L"keep"));
}

TEST(SettingsImport, ProductNameWithoutRegardToCaseKeepsTheKeySpelling)
{
    zt::ScratchRoot root(L"case");
    zt::TempDir dir;
    std::wstring file = dir.File(L"c.xml");
    zt::WriteFileBytes(file, "\xFF\xFE" + Utf16(L"<?xml version=\"1.0\"?>\r\n<KEY Name=\"ZELVANE\">\r\n\t<DATA Name=\"v\" Type=\"INT16\" Value=\"3412\"/>\r\n</KEY>\r\n"));
    // The product name in the file differs only in case and is still accepted.
    ASSERT_EQ(1, ImportKeyFromFile(root.Key().c_str(), L"Zelvane", file.c_str(), 1));
    RegKey parent(root.Key().c_str());
    wchar_t name[64];
    // The key keeps the spelling passed to the import, not the one in the file; the scratch root
    // holds only this subkey.
    ASSERT_EQ(1, parent.GetFirstSubKey(name, 64));
    EXPECT_STREQ(L"Zelvane", name);
    // Typed integers are written back as REG_DWORD 0.
    EXPECT_EQ(L"REG_DWORD|0x0", RegQuery(L"HKCU\\" + root.SubPath() + L"\\Zelvane", L"v"));
}

TEST(SettingsImport, CheckFileFormat)
{
    zt::TempDir dir;
    std::wstring utf8 = dir.File(L"u8.xml"), utf16 = dir.File(L"u16.xml"), tiny = dir.File(L"tiny.xml");
    zt::WriteFileBytes(utf8, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<KEY Name=\"Zelvane\"></KEY>\r\n");
    zt::WriteFileBytes(utf16, "\xFF\xFE<\0");
    zt::WriteFileBytes(tiny, "\xFF");
    zt::BoxCatcher bc;
    // A UTF-16 file and a missing file both pass this check.
    EXPECT_EQ(1, bc.Run([&] { return CheckImportFileFmtValid(nullptr, utf16.c_str(), 0); }));
    EXPECT_EQ(1, bc.Run([&] { return CheckImportFileFmtValid(nullptr, dir.File(L"missing.xml").c_str(), 0); }));
    // The UTF-8 file fails; with 1 as the last argument no box is shown.
    EXPECT_EQ(0, bc.Run([&] { return CheckImportFileFmtValid(nullptr, utf8.c_str(), 1); }));
    EXPECT_TRUE(bc.boxes.empty());
    EXPECT_EQ(0, bc.Run([&] { return CheckImportFileFmtValid(nullptr, utf8.c_str(), 0); }));
    EXPECT_EQ(0, bc.Run([&] { return CheckImportFileFmtValid(nullptr, tiny.c_str(), 0); }));
    // The UTF-8 file and the one-byte file each raise one box, naming the file and using the error
    // icon.
    ASSERT_EQ(2u, bc.boxes.size());
    EXPECT_EQ(L"The format of the file " + utf8 + L" is incompatible with Zelvane (it could be compatible with "
              L"Zelvane CE, though). Please select a different file from which to import the settings.",
              bc.boxes[0].text);
    EXPECT_EQ(LoadIconW(nullptr, IDI_ERROR), bc.boxes[0].icon);
}

TEST(SettingsTransfer, TheProductKeyItself)
{
    std::wstring sub = L"Software\\Korvath\\Zelvane";
    HKEY probe = nullptr;
    // If the real product key already exists, the test is skipped, so existing settings are never
    // overwritten.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "the product key exists here; not touching it";
    }
    HKEY k = CreateHkcu(sub);
    SetStr(k, L"Probe", L"value");
    RegCloseKey(k);
    zt::TempDir dir;
    std::wstring file = dir.File(L"p.xml");
    EXPECT_EQ(1, DoExportOpts(nullptr, file.c_str(), 1));
    HKEY k2 = CreateHkcu(sub);
    SetStr(k2, L"Probe", L"changed");
    RegCloseKey(k2);
    // The import restores the exported "value" over the later change.
    EXPECT_EQ(1, DoImportOpts(nullptr, file.c_str(), 1));
    EXPECT_EQ(L"REG_SZ|value", RegQuery(L"HKCU\\" + sub, L"Probe"));
    // The key created for this test is removed at the end.
    zt::DeleteHkcuTree(sub);
}
