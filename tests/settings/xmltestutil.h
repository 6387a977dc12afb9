// Helpers of the XML and settings tests.
#pragma once
#include "testutil.h"
#include <string>

namespace xt {

// Parses text into tree (quiet unless asked) and returns Get's result.
int Parse(XmlTree& tree, const std::wstring& text, bool quiet = true);
// What Put writes, without the terminator; checks that measuring and writing agree.
std::wstring Written(XmlTree& tree);
// Folder in the build tree whose files xmllint checks after the tests (Windows path).
std::wstring LintFolder();
// Writes the tree there as name in the format and returns the full path.
std::wstring SaveForLint(XmlTree& tree, const wchar_t* name, OvFileTextFmt fmt = TextFmtUnicode);

} // namespace xt
