/*
 * Adapts ProgressEx to FileOpProgress. The byte total sets a range starting at 0, the bytes done
 * set the position, and cancelling is read from the ProgressEx.
 */
#include "threads/progressfileop.h"

ProgressExFileOp::ProgressExFileOp(ProgressEx& p) : progress(p) {}

void ProgressExFileOp::Setup(ULONGLONG total) { progress.Setup(0, (__int64)total, 0); }

// A path is outside text: never a format.
void ProgressExFileOp::SetPath(const wchar_t* path) { progress.SetText(0, L"%s", path); }

void ProgressExFileOp::SetDone(ULONGLONG bytes) { progress.SetPos64((__int64)bytes); }

int ProgressExFileOp::IsCanceled() { return progress.IsCanceled(); }
