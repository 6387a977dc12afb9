/*
 * Test helpers around XmlTree's Get and Put, and the folders under the build tree where written
 * trees are left for xmllint to check.
 */
#include "xmltestutil.h"
#include <gtest/gtest.h>
#include <vector>

namespace xt {

int Parse(XmlTree& tree, const std::wstring& text, bool quiet)
{
    tree.SetQuiet(quiet);
    const wchar_t* p = text.c_str();
    return tree.Get(nullptr, p);
}

std::wstring Written(XmlTree& tree)
{
    wchar_t* none = nullptr;
    unsigned n = tree.Put(none);
    // n counts the terminator, since buf[n - 1] must be it, and the eight '#' past it show any
    // write beyond the measured size.
    std::vector<wchar_t> buf(n + 8, L'#');
    wchar_t* cur = buf.data();
    unsigned m = tree.Put(cur);
    EXPECT_EQ(n, m);
    EXPECT_EQ(buf.data() + n, cur);
    EXPECT_EQ(L'\0', buf[n - 1]);
    EXPECT_EQ(L'#', buf[n]);
    return std::wstring(buf.data(), n - 1);
}

std::wstring LintFolder()
{
    std::wstring d = zt::ExeFolder() + L"\\..\\xmllint";
    CreateDirectoryW(d.c_str(), nullptr);
    return d;
}

std::wstring SaveForLint(XmlTree& tree, const wchar_t* name, OvFileTextFmt fmt)
{
    std::wstring path = LintFolder() + L"\\" + name;
    EXPECT_NE(0, WriteTreeToFile(tree, path.c_str(), fmt)) << zt::Narrow(path);
    return path;
}

} // namespace xt
