// A ProgressEx as the progress of a file operation: the bar follows the bytes, line 0 the path.
#pragma once
#include "files/fileop.h"
#include "threads/progressex.h"

class ZELVN_API ProgressExFileOp : public FileOpProgress {
public:
    explicit ProgressExFileOp(ProgressEx& progress);
    void Setup(ULONGLONG total) override;
    void SetPath(const wchar_t* path) override;
    void SetDone(ULONGLONG bytes) override;
    int IsCanceled() override;
private:
    ProgressEx& progress;
};
