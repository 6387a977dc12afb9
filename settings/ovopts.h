// 32-bit option words and their loaders.
#pragma once
#include "foundation/api.h"

// Holds the options as one public word: Set turns the mask bits on or off, and SetBits replaces
// them with given bits.
class ZELVN_API OvOpts {
public:
    OvOpts();
    virtual void Reset();
    virtual void CopyFrom(OvOpts* other);
    virtual int IsDifferent(OvOpts* other);

    int IsOn(unsigned mask) const;
    void Set(unsigned mask, int on);
    void Get(unsigned mask, int& on) const;
    void SetBits(unsigned mask, unsigned bits);
    unsigned GetBits(unsigned mask) const;
    void SetAll(unsigned all);
    unsigned* GetPtrAll();
    operator unsigned long() const;

    // Public, so GetPtrAll callers and the loader read and write it directly.
    unsigned opts;
};

// Works on an option word it does not own.
class ZELVN_API OvOptsLoader {
public:
    OvOptsLoader(OvOpts* opts);
    // Subclasses read and write the option word from their own store; the base gives no storage.
    virtual int Load() = 0;
    virtual int Store() = 0;
    virtual void Reset();
    virtual void CopyFrom(OvOptsLoader* other);
    virtual int IsDifferent(OvOptsLoader* other);

    int IsOn(unsigned mask) const;
    void Set(unsigned mask, int on);
    void Get(unsigned mask, int& on) const;
    void SetBits(unsigned mask, unsigned bits);
    unsigned GetBits(unsigned mask) const;
    void SetAll(unsigned all);
    unsigned GetAll() const;
    unsigned* GetPtrAll();
    operator unsigned long() const;

    // May be null; each forwarding method checks it before use.
    OvOpts* pOpts;
};
