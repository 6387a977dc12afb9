// Internal helpers shared by the XML sources; not part of the library's interface.
#pragma once
#include <wchar.h>
#include <stdlib.h>
#include <string.h>

namespace xmlpriv {

// A heap copy of n characters plus terminator (null text gives null).
inline wchar_t* Dup(const wchar_t* s, size_t n)
{
    wchar_t* d = (wchar_t*)malloc((n + 1) * sizeof(wchar_t));
    if (d) {
        memcpy(d, s, n * sizeof(wchar_t));
        d[n] = 0;
    }
    return d;
}

inline wchar_t* Dup(const wchar_t* s) { return s ? Dup(s, wcslen(s)) : nullptr; }

// A text field that may point into a parsed tree's arena: kept is the arena text the parser put
// there (null when none). Only heap text is freed; once the field changes, the arena text is
// no longer the field's.
inline void Release(wchar_t*& field, wchar_t*& kept)
{
    if (field != kept)
        free(field);
    field = kept = nullptr;
}

inline void Replace(wchar_t*& field, wchar_t*& kept, const wchar_t* s)
{
    wchar_t* d = Dup(s);
    Release(field, kept);
    field = d;
}

inline void Replace(wchar_t*& field, const wchar_t* s)
{
    wchar_t* d = Dup(s);
    free(field);
    field = d;
}

// Objects that may live in an arena carry a tag in front of them: their delete then frees only
// what came from the heap.
const size_t kTagSize = 8;
enum : size_t { kTagHeap = 0x48454150, kTagArena = 0x4152454E };

} // namespace xmlpriv

class XmlTree;
namespace xmlpriv {
// Parses a whole document of heap text (malloc) that the tree takes over, without an owner window.
int ParseOwned(XmlTree& tree, wchar_t* text);
} // namespace xmlpriv

// Large blocks handed out with a bump pointer. A parse takes every node, attribute and text of
// the tree from here: one allocation per block instead of about fifteen per element, and one
// free for the whole tree. The tree on which the parse ran owns it.
class XmlArena {
public:
    XmlArena() : blocks(nullptr), cur(nullptr), end(nullptr), next(64 * 1024), adopted(nullptr) {}
    ~XmlArena() { Reset(); }
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    // n bytes aligned to 8 (what the tree's objects need); null when out of memory. Every page
    // of the arena is fresh memory, which costs more than the parse itself: nothing is padded.
    void* Take(size_t n)
    {
        cur = (char*)(((size_t)cur + 7) & ~(size_t)7);
        return TakeChars(n);
    }

    wchar_t* Dup(const wchar_t* s, size_t n)
    {
        wchar_t* d = (wchar_t*)TakeChars((n + 1) * sizeof(wchar_t));
        if (d) {
            memcpy(d, s, n * sizeof(wchar_t));
            d[n] = 0;
        }
        return d;
    }

    // An object's memory behind its tag (see kTagSize).
    void* TakeTagged(size_t n)
    {
        char* m = (char*)Take(n + xmlpriv::kTagSize);
        if (!m)
            return nullptr;
        *(size_t*)m = xmlpriv::kTagArena;
        return m + xmlpriv::kTagSize;
    }

    // Heap memory (malloc) freed with the arena; 0 when it could not be recorded (not taken).
    int Adopt(void* p)
    {
        void** link = (void**)Take(2 * sizeof(void*));
        if (!link)
            return 0;
        link[0] = adopted;
        link[1] = p;
        adopted = link;
        return 1;
    }

    void Reset()
    {
        for (void** a = (void**)adopted; a; a = (void**)a[0])
            free(a[1]);
        adopted = nullptr;
        while (blocks) {
            Block* b = blocks;
            blocks = b->next;
            free(b);
        }
        cur = end = nullptr;
        next = 64 * 1024;
    }

private:
    // Texts need no more than the alignment of their characters.
    void* TakeChars(size_t n)
    {
        if (cur > end || (size_t)(end - cur) < n) {
            if (!Grow(n + 8))
                return nullptr;
        }
        void* p = cur;
        cur += n;
        return p;
    }
    struct Block {
        Block* next;
        size_t pad;
    };
    bool Grow(size_t n)
    {
        // Doubling blocks up to 4 MB keep a small document small and a large one at few blocks.
        size_t size = next;
        if (next < 4 * 1024 * 1024)
            next *= 2;
        if (size < n + sizeof(Block))
            size = n + sizeof(Block);
        Block* b = (Block*)malloc(size);
        if (!b)
            return false;
        b->next = blocks;
        blocks = b;
        cur = (char*)(b + 1);
        end = (char*)b + size;
        return true;
    }
    Block* blocks;
    char* cur;
    char* end;
    size_t next;
    void* adopted;
};

// Memory for tagged objects from the heap, and the delete that frees only that.
inline void* XmlTaggedNew(size_t n)
{
    char* m = (char*)::operator new(n + xmlpriv::kTagSize);
    *(size_t*)m = xmlpriv::kTagHeap;
    return m + xmlpriv::kTagSize;
}

inline void XmlTaggedDelete(void* p)
{
    if (!p)
        return;
    char* m = (char*)p - xmlpriv::kTagSize;
    if (*(size_t*)m == xmlpriv::kTagHeap)
        ::operator delete(m);
}
