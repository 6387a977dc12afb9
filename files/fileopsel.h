// The builder of source lists from a shell selection. It needs the shell namespace, which sits
// above this folder, so the shell code installs it; until then such a source is empty.
#pragma once
#include "files/fileop.h"

typedef unsigned (*FileOpSelectionSource)(ID_List* idList, int filesOnly, const wchar_t* mask, ULONGLONG* count,
                                          ULONGLONG* size, wchar_t* out, unsigned capacity);
void SetFileOpSelectionSource(FileOpSelectionSource source);
