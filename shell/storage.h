// Structured storage: compound files on disk or in global memory.
#pragma once
#include "foundation/api.h"
#include "shell/stream.h"
#include <objidl.h>

class ZELVN_API iLockBytes {
public:
    iLockBytes();
    iLockBytes(HGLOBAL memory, int deleteOnRelease);
    iLockBytes(const iLockBytes& other);
    iLockBytes& operator=(const iLockBytes& other);
    virtual ~iLockBytes();
    int Create(HGLOBAL memory, int deleteOnRelease);
    void Release();
    int IsReady() const;
    ILockBytes* Get() const;

    ILockBytes* pLockBytes;
    HRESULT hr;
};

class ZELVN_API iStorage {
public:
    // Storage modes of the read and write forms.
    enum { ModeRead = 0x10, ModeWrite = 0x12, ModeWriteCreate = 0x1012 };

    iStorage();
    explicit iStorage(IStorage* storage);
    iStorage(const iStorage& other);
    iStorage& operator=(const iStorage& other);
    virtual ~iStorage();
    void Attach(IStorage* storage);
    virtual void Release();
    int IsReady() const;
    IStorage* Get() const;
    HRESULT GetResult() const;

    int CreateStream(iStream& stream, const wchar_t* name, DWORD mode);
    int OpenStream(iStream& stream, const wchar_t* name, DWORD mode);
    int CreateStorage(iStorage& storage, const wchar_t* name, DWORD mode);
    int OpenStorage(iStorage& storage, const wchar_t* name, DWORD mode);
    int OpenStreamRead(iStream& stream, const wchar_t* name);
    int OpenStorageRead(iStorage& storage, const wchar_t* name);
    int OpenStreamWrite(iStream& stream, const wchar_t* name, int create);
    int OpenStorageWrite(iStorage& storage, const wchar_t* name, int create);
    int Rename(const wchar_t* name, const wchar_t* newName);
    int Delete(const wchar_t* name);
    int CopyEntireTo(iStorage& target);
    int Copy(const wchar_t* name, const wchar_t* newName, iStorage& target);
    int Move(const wchar_t* name, const wchar_t* newName, iStorage& target);
    int CopyMove(const wchar_t* name, const wchar_t* newName, iStorage& target, int move);
    int Commit(DWORD flags = STGC_DEFAULT);

    IStorage* pStorage;
    HRESULT hr;

protected:
    int Refuse(const wchar_t* name);
};

class ZELVN_API iStorageFile : public iStorage {
public:
    iStorageFile();
    static int IsStorageFile(const wchar_t* path, HRESULT* result = nullptr);
    int CreateFileW(const wchar_t* path, DWORD mode);
    // Opens an existing compound file for reading.
    int OpenFileRead(const wchar_t* path);
    // Opens an existing compound file as it is (a new one when there is none); create replaces it.
    int OpenFileWrite(const wchar_t* path, int create, int transacted);

    int bWrite;
};

class ZELVN_API iStorageMem : public iStorage {
public:
    iStorageMem();
    iStorageMem(const iStorageMem& other);
    iStorageMem& operator=(const iStorageMem& other);
    ~iStorageMem() override;
    void Release() override;
    // Reads the compound file that memory holds.
    int OpenMemRead(HGLOBAL memory, int deleteOnRelease);
    // Opens the compound file that memory holds, or makes a new one there.
    int OpenMemWrite(HGLOBAL memory, int deleteOnRelease, int transacted);
    static int IsStorageMem(HGLOBAL memory);

    ILockBytes* pLockBytes;
};
