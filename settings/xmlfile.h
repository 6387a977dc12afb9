// XML documents read from and written to files.
#pragma once
#include "foundation/api.h"
#include "files/ovfile.h"

class XmlTree;

// Reads the whole file (its encoding recognised by its mark) and parses it without an owner
// window; 0 when the file is missing, empty or does not parse.
ZELVN_API int ReadTreeFromFile(XmlTree& tree, const wchar_t* path);
// Writes the document in the format. The file is replaced only when the whole new text was
// written: it goes to a temporary file beside the target first.
ZELVN_API int WriteTreeToFile(XmlTree& tree, const wchar_t* path, OvFileTextFmt fmt);
