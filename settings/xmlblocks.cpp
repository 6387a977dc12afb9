// Large blocks kept between parses. Fresh memory costs more than parsing it (every new page is
// a fault the system must fill), so the blocks of a parsed tree and the text of its file are
// kept when the tree goes, up to a limit, and the next parse takes them again.
#include "settings/xmlpriv.h"
#include <atomic>
#include <thread>

namespace {

const size_t kKeepBytes = 64u * 1024 * 1024;
const int kKeepBlocks = 64;
const size_t kGranule = 64 * 1024;

struct Kept {
    void* p;
    size_t size;
};

struct Cache {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    Kept blocks[kKeepBlocks] = {};
    int count = 0;
    size_t bytes = 0;

    void Lock()
    {
        while (busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Unlock() { busy.clear(std::memory_order_release); }

    ~Cache()
    {
        for (int i = 0; i < count; ++i)
            free(blocks[i].p);
    }
};

Cache g_cache;

} // namespace

namespace xmlpriv {

void* TakeBlock(size_t n, size_t& size)
{
    if (n > (size_t)-1 - kGranule)
        return nullptr;
    size_t asked = n;
    n = (n + kGranule - 1) / kGranule * kGranule;
    // The smallest kept block that fits, unless it is more than twice the size asked for.
    g_cache.Lock();
    int best = -1;
    for (int i = 0; i < g_cache.count; ++i) {
        size_t s = g_cache.blocks[i].size;
        if (s >= n && s / 2 <= n && (best < 0 || s < g_cache.blocks[best].size))
            best = i;
    }
    if (best >= 0) {
        Kept k = g_cache.blocks[best];
        g_cache.blocks[best] = g_cache.blocks[--g_cache.count];
        g_cache.bytes -= k.size;
        g_cache.Unlock();
        size = k.size;
        XML_OPEN(k.p, asked);
        XML_FENCE((char*)k.p + asked, k.size - asked);
        return k.p;
    }
    g_cache.Unlock();
    void* p = malloc(n);
    size = p ? n : 0;
    if (p)
        XML_FENCE((char*)p + asked, n - asked);
    return p;
}

void GiveBlock(void* p, size_t size)
{
    if (!p)
        return;
    g_cache.Lock();
    XML_OPEN(p, size);
    if (g_cache.count < kKeepBlocks && g_cache.bytes + size <= kKeepBytes) {
        XML_FENCE(p, size);
        g_cache.blocks[g_cache.count++] = { p, size };
        g_cache.bytes += size;
        p = nullptr;
    }
    g_cache.Unlock();
    free(p);
}

} // namespace xmlpriv
