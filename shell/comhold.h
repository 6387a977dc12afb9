// Internal to the wrappers: holding one interface pointer with its own reference.
#pragma once
#include <unknwn.h>

namespace zelvn_com {

// Holds source in slot with a reference of its own, releasing what the slot held.
template <class T> inline void Hold(T*& slot, T* source)
{
    if (source)
        source->AddRef();
    if (slot)
        slot->Release();
    slot = source;
}

template <class T> inline void Drop(T*& slot)
{
    if (slot)
        slot->Release();
    slot = nullptr;
}

} // namespace zelvn_com
