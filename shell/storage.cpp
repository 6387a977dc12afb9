/*
 * Wraps COM structured storage: iLockBytes and iStorageMem put byte arrays on global memory,
 * iStorageFile opens or creates compound files on disk, and iStorage works on the elements of any
 * open storage. Each wrapper owns one interface pointer, shared on copy through Hold and given up
 * through Drop, plus an hr that every operation overwrites with the result of its last call.
 * Opening methods release what the wrapper held first and null the pointer on failure, so IsReady
 * tells whether the last open worked. Element operations on iStorage fill an iStream or iStorage
 * passed by reference instead of returning one.
 */
#include "shell/storage.h"
#include "shell/comhold.h"

using zelvn_com::Hold;
using zelvn_com::Drop;

// ---- iLockBytes ----

iLockBytes::iLockBytes() : pLockBytes(nullptr), hr(S_OK) {}
// Success or failure is visible only through IsReady and hr, since a constructor returns nothing.
iLockBytes::iLockBytes(HGLOBAL memory, int deleteOnRelease) : iLockBytes() { Create(memory, deleteOnRelease); }
iLockBytes::iLockBytes(const iLockBytes& other) : iLockBytes() { Hold(pLockBytes, other.pLockBytes); }
// The self-check keeps Hold from being handed the pointer the object already owns.
iLockBytes& iLockBytes::operator=(const iLockBytes& other)
{
    if (this != &other)
        Hold(pLockBytes, other.pLockBytes);
    return *this;
}
iLockBytes::~iLockBytes() { Release(); }
void iLockBytes::Release() { Drop(pLockBytes); }
int iLockBytes::IsReady() const { return pLockBytes != nullptr; }
ILockBytes* iLockBytes::Get() const { return pLockBytes; }

int iLockBytes::Create(HGLOBAL memory, int deleteOnRelease)
{
    Release();
    // A null memory handle is accepted; deleteOnRelease decides whether the global memory is freed
    // along with the byte array.
    hr = CreateILockBytesOnHGlobal(memory, deleteOnRelease ? TRUE : FALSE, &pLockBytes);
    if (FAILED(hr))
        pLockBytes = nullptr;
    return SUCCEEDED(hr);
}

// ---- iStorage ----

iStorage::iStorage() : pStorage(nullptr), hr(S_OK) {}
iStorage::iStorage(IStorage* storage) : iStorage() { Attach(storage); }
iStorage::iStorage(const iStorage& other) : iStorage() { Attach(other.pStorage); }
iStorage& iStorage::operator=(const iStorage& other)
{
    if (this != &other)
        Attach(other.pStorage);
    return *this;
}
iStorage::~iStorage() { Drop(pStorage); }
void iStorage::Attach(IStorage* storage) { Hold(pStorage, storage); }
void iStorage::Release() { Drop(pStorage); }
int iStorage::IsReady() const { return pStorage != nullptr; }
IStorage* iStorage::Get() const { return pStorage; }
HRESULT iStorage::GetResult() const { return hr; }

// Returns 1 (refused) for a null or empty name or an unopened storage, with hr set to E_POINTER
// when there is no storage and STG_E_INVALIDNAME otherwise; 0 lets the caller proceed.
int iStorage::Refuse(const wchar_t* name)
{
    if (name && *name && pStorage)
        return 0;
    hr = pStorage ? STG_E_INVALIDNAME : E_POINTER;
    return 1;
}

// The target is released before the checks, so a refused or failed call always leaves it empty
// rather than holding an older stream.
int iStorage::CreateStream(iStream& stream, const wchar_t* name, DWORD mode)
{
    stream.Release();
    if (Refuse(name))
        return 0;
    hr = pStorage->CreateStream(name, mode, 0, 0, &stream.pStream);
    if (FAILED(hr))
        stream.pStream = nullptr;
    return SUCCEEDED(hr);
}

int iStorage::OpenStream(iStream& stream, const wchar_t* name, DWORD mode)
{
    stream.Release();
    if (Refuse(name))
        return 0;
    hr = pStorage->OpenStream(name, nullptr, mode, 0, &stream.pStream);
    if (FAILED(hr))
        stream.pStream = nullptr;
    return SUCCEEDED(hr);
}

int iStorage::CreateStorage(iStorage& storage, const wchar_t* name, DWORD mode)
{
    storage.Release();
    if (Refuse(name))
        return 0;
    hr = pStorage->CreateStorage(name, mode, 0, 0, &storage.pStorage);
    if (FAILED(hr))
        storage.pStorage = nullptr;
    return SUCCEEDED(hr);
}

int iStorage::OpenStorage(iStorage& storage, const wchar_t* name, DWORD mode)
{
    storage.Release();
    if (Refuse(name))
        return 0;
    // A null exclusion list and zero reserved value open the whole sub-storage.
    hr = pStorage->OpenStorage(name, nullptr, mode, nullptr, 0, &storage.pStorage);
    if (FAILED(hr))
        storage.pStorage = nullptr;
    return SUCCEEDED(hr);
}

int iStorage::OpenStreamRead(iStream& stream, const wchar_t* name) { return OpenStream(stream, name, ModeRead); }
int iStorage::OpenStorageRead(iStorage& storage, const wchar_t* name) { return OpenStorage(storage, name, ModeRead); }
// Both forms go through CreateStream; create only chooses which mode is passed.
int iStorage::OpenStreamWrite(iStream& stream, const wchar_t* name, int create)
{
    return CreateStream(stream, name, create ? ModeWriteCreate : ModeWrite);
}
int iStorage::OpenStorageWrite(iStorage& storage, const wchar_t* name, int create)
{
    return CreateStorage(storage, name, create ? ModeWriteCreate : ModeWrite);
}

int iStorage::Rename(const wchar_t* name, const wchar_t* newName)
{
    // Every refusal here reports STG_E_INVALIDNAME, even when the storage itself is not open.
    if (Refuse(name) || !newName || !*newName) {
        hr = STG_E_INVALIDNAME;
        return 0;
    }
    hr = pStorage->RenameElement(name, newName);
    return SUCCEEDED(hr);
}

int iStorage::Delete(const wchar_t* name)
{
    if (Refuse(name))
        return 0;
    hr = pStorage->DestroyElement(name);
    return SUCCEEDED(hr);
}

int iStorage::CopyEntireTo(iStorage& target)
{
    if (!pStorage || !target.pStorage) {
        hr = E_POINTER;
        return 0;
    }
    // Copies every element, since no exclusions are passed.
    hr = pStorage->CopyTo(0, nullptr, nullptr, target.pStorage);
    return SUCCEEDED(hr);
}

int iStorage::CopyMove(const wchar_t* name, const wchar_t* newName, iStorage& target, int move)
{
    // A failure code that Refuse already set is kept; only when hr still holds a success does it
    // become E_INVALIDARG.
    if (Refuse(name) || !newName || !*newName || !target.pStorage) {
        if (SUCCEEDED(hr))
            hr = E_INVALIDARG;
        return 0;
    }
    hr = pStorage->MoveElementTo(name, target.pStorage, newName, move ? STGMOVE_MOVE : STGMOVE_COPY);
    return SUCCEEDED(hr);
}

int iStorage::Copy(const wchar_t* name, const wchar_t* newName, iStorage& target) { return CopyMove(name, newName, target, 0); }
int iStorage::Move(const wchar_t* name, const wchar_t* newName, iStorage& target) { return CopyMove(name, newName, target, 1); }

int iStorage::Commit(DWORD flags)
{
    if (!pStorage) {
        hr = E_POINTER;
        return 0;
    }
    hr = pStorage->Commit(flags);
    return SUCCEEDED(hr);
}

// ---- iStorageFile ----

iStorageFile::iStorageFile() : bWrite(0) {}

int iStorageFile::IsStorageFile(const wchar_t* path, HRESULT* result)
{
    if (!path || !*path) {
        if (result)
            *result = STG_E_INVALIDNAME;
        return 0;
    }
    // S_OK means a compound file, S_FALSE a file of another format; anything else is an error
    // code, and all but S_OK give 0.
    HRESULT h = StgIsStorageFile(path);
    if (result)
        *result = h;
    return h == S_OK;
}

int iStorageFile::CreateFileW(const wchar_t* path, DWORD mode)
{
    Release();
    if (!path || !*path) {
        hr = STG_E_INVALIDNAME;
        return 0;
    }
    hr = StgCreateDocfile(path, mode, 0, &pStorage);
    if (FAILED(hr))
        pStorage = nullptr;
    return SUCCEEDED(hr);
}

int iStorageFile::OpenFileRead(const wchar_t* path)
{
    Release();
    if (!IsStorageFile(path, &hr)) {
        if (hr == S_FALSE)
            hr = STG_E_FILEALREADYEXISTS;   // a file, but no compound file
        return 0;
    }
    // Opened read-only and denying writers, so the file cannot change under the reader.
    hr = StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &pStorage);
    if (FAILED(hr)) {
        pStorage = nullptr;
        return 0;
    }
    bWrite = 0;
    return 1;
}

int iStorageFile::OpenFileWrite(const wchar_t* path, int create, int transacted)
{
    Release();
    if (!path || !*path) {
        hr = STG_E_INVALIDNAME;
        return 0;
    }
    // Exclusive sharing is used for every write open; transacted adds buffering that only Commit
    // makes permanent.
    DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | (transacted ? STGM_TRANSACTED : 0);
    // create replaces any file at path; otherwise an existing file is opened with its contents,
    // and a missing one is created, failing if one appears meanwhile.
    if (create)
        hr = StgCreateDocfile(path, mode | STGM_CREATE, 0, &pStorage);
    else if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
        hr = StgOpenStorage(path, nullptr, mode, nullptr, 0, &pStorage);   // keep what it holds
    else
        hr = StgCreateDocfile(path, mode | STGM_FAILIFTHERE, 0, &pStorage);
    if (FAILED(hr)) {
        pStorage = nullptr;
        return 0;
    }
    // bWrite records that the storage was opened for writing.
    bWrite = 1;
    return 1;
}

// ---- iStorageMem ----

iStorageMem::iStorageMem() : pLockBytes(nullptr) {}
// The base copy shares the storage, then the lock bytes are shared too so the copy keeps the
// memory behind it.
iStorageMem::iStorageMem(const iStorageMem& other) : iStorage(other), pLockBytes(nullptr) { Hold(pLockBytes, other.pLockBytes); }
iStorageMem& iStorageMem::operator=(const iStorageMem& other)
{
    if (this != &other) {
        iStorage::operator=(other);
        Hold(pLockBytes, other.pLockBytes);
    }
    return *this;
}
iStorageMem::~iStorageMem() { Release(); }

// Overrides the base Release, so both pointers are dropped whenever the object is reopened or
// destroyed.
void iStorageMem::Release()
{
    Drop(pLockBytes);
    Drop(pStorage);
}

int iStorageMem::OpenMemRead(HGLOBAL memory, int deleteOnRelease)
{
    Release();
    hr = CreateILockBytesOnHGlobal(memory, deleteOnRelease ? TRUE : FALSE, &pLockBytes);
    if (FAILED(hr)) {
        pLockBytes = nullptr;
        return 0;
    }
    hr = StgOpenStorageOnILockBytes(pLockBytes, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &pStorage);
    if (FAILED(hr)) {
        pStorage = nullptr;
        // Drops the lock bytes made above, leaving the object fully empty after a failed open.
        Release();
        return 0;
    }
    return 1;
}

int iStorageMem::OpenMemWrite(HGLOBAL memory, int deleteOnRelease, int transacted)
{
    Release();
    hr = CreateILockBytesOnHGlobal(memory, deleteOnRelease ? TRUE : FALSE, &pLockBytes);
    if (FAILED(hr)) {
        pLockBytes = nullptr;
        return 0;
    }
    DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | (transacted ? STGM_TRANSACTED : 0);
    // Memory already holding a compound file is opened as it is; anything else is overwritten by a
    // new, empty one.
    if (StgIsStorageILockBytes(pLockBytes) == S_OK)
        hr = StgOpenStorageOnILockBytes(pLockBytes, nullptr, mode, nullptr, 0, &pStorage);
    else
        hr = StgCreateDocfileOnILockBytes(pLockBytes, mode | STGM_CREATE, 0, &pStorage);
    if (FAILED(hr)) {
        pStorage = nullptr;
        Release();
        return 0;
    }
    return 1;
}

int iStorageMem::IsStorageMem(HGLOBAL memory)
{
    if (!memory)
        return 0;
    ILockBytes* lb = nullptr;
    // The temporary byte array never frees memory, which stays the caller's after the check.
    if (FAILED(CreateILockBytesOnHGlobal(memory, FALSE, &lb)) || !lb)
        return 0;
    int yes = StgIsStorageILockBytes(lb) == S_OK;
    lb->Release();
    return yes;
}
