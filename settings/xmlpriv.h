// Internal helpers shared by the XML sources; not part of the library's interface.
#pragma once
#include <wchar.h>
#include <stdlib.h>
#include <string.h>

// Built with AddressSanitizer (the native fuzzing build), the arena's memory is fenced: what a
// parse has not taken, and every kept block, may not be touched, and each piece taken from the
// arena has a guard after it.
#if defined(__SANITIZE_ADDRESS__)
#define XML_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XML_ASAN 1
#endif
#endif
#ifdef XML_ASAN
#include <sanitizer/asan_interface.h>
#define XML_FENCE(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define XML_OPEN(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#define XML_GUARD 8
#else
#define XML_FENCE(p, n) ((void)(p), (void)(n))
#define XML_OPEN(p, n) ((void)(p), (void)(n))
#define XML_GUARD 0
#endif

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
// Parses a whole document that the tree takes over, without an owner window: text is a block
// of size bytes from TakeBlock.
int ParseOwned(XmlTree& tree, wchar_t* text, size_t size);

// Large blocks of memory kept between parses (see xmlblocks.cpp): at least n bytes, size gets
// what the block holds; null when out of memory. GiveBlock takes back what TakeBlock gave.
void* TakeBlock(size_t n, size_t& size);
void GiveBlock(void* p, size_t size);
} // namespace xmlpriv

// Large blocks handed out with a bump pointer. A parse takes every node, attribute and text of
// the tree from here: one allocation per block instead of about fifteen per element, and one
// free for the whole tree. The tree on which the parse ran owns it.
class XmlArena {
public:
    XmlArena() : blocks(nullptr), cur(nullptr), end(nullptr), next(64 * 1024) {}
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

    // A block from TakeBlock given back with the arena; 0 when it could not be recorded (not
    // taken).
    int Adopt(void* p, size_t size)
    {
        Block* link = (Block*)Take(sizeof(Block));
        if (!link)
            return 0;
        link->mem = p;
        link->size = size;
        link->next = adopted;
        adopted = link;
        return 1;
    }

    void Reset()
    {
        // Adopted blocks are recorded inside the arena's own blocks: they go first.
        while (adopted) {
            Block* a = adopted;
            adopted = a->next;
            xmlpriv::GiveBlock(a->mem, a->size);
        }
        while (blocks) {
            Block* b = blocks;
            blocks = b->next;
            xmlpriv::GiveBlock(b->mem, b->size);
        }
        cur = end = nullptr;
        next = 64 * 1024;
    }

private:
    // Texts need no more than the alignment of their characters.
    void* TakeChars(size_t n)
    {
#ifdef XML_ASAN
        cur = (char*)(((size_t)cur + 7) & ~(size_t)7);
#endif
        if (cur > end || (size_t)(end - cur) < n + XML_GUARD) {
            if (!Grow(n + 8 + XML_GUARD))
                return nullptr;
        }
        void* p = cur;
        XML_OPEN(p, n);
        cur += n + XML_GUARD;
        return p;
    }
    struct Block {
        Block* next;
        void* mem;
        size_t size;
    };
    bool Grow(size_t n)
    {
        // Doubling blocks up to 4 MB keep a small document small and a large one at few blocks.
        size_t want = next;
        if (next < 4 * 1024 * 1024)
            next *= 2;
        if (want < n + sizeof(Block))
            want = n + sizeof(Block);
        size_t size = 0;
        Block* b = (Block*)xmlpriv::TakeBlock(want, size);
        if (!b)
            return false;
        b->next = blocks;
        b->mem = b;
        b->size = size;
        blocks = b;
        cur = (char*)(b + 1);
        end = (char*)b + size;
        XML_FENCE(cur, end - cur);
        return true;
    }
    Block* blocks;
    char* cur;
    char* end;
    size_t next;
    Block* adopted = nullptr;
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
