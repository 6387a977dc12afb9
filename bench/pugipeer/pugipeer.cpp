// Native peer of the settings parser: pugixml reading the same UTF-16 file whole, parsing it into
// a document and freeing it, best of N runs.
//   pugipeer FILE N     prints "first <s>" (the first run of the process), "seconds <best>" and
//                       where the time of the best run went
#include <pugixml.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

static double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    int n = std::atoi(argv[2]);
    double best = 1e9, first = 0, bestRead = 0, bestParse = 0, bestFree = 0;
    for (int i = 0; i < n; ++i) {
        double t0 = Now();
        FILE* f = std::fopen(argv[1], "rb");
        if (!f)
            return 1;
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        // pugixml's own buffer: it takes it over and frees it with the document.
        void* buf = pugi::get_memory_allocation_function()(size > 0 ? (size_t)size : 1);
        size_t got = buf ? std::fread(buf, 1, (size_t)size, f) : 0;
        std::fclose(f);
        if (got != (size_t)size)
            return 1;
        double t1 = Now();
        double t2, t3;
        {
            pugi::xml_document doc;
            pugi::xml_parse_result r = doc.load_buffer_inplace_own(buf, got, pugi::parse_default, pugi::encoding_auto);
            t2 = Now();
            if (!r) {
                std::fprintf(stderr, "pugixml: %s at %td\n", r.description(), r.offset);
                return 1;
            }
        }
        t3 = Now();
        if (i == 0)
            first = t3 - t0;
        if (t3 - t0 < best) {
            best = t3 - t0;
            bestRead = t1 - t0;
            bestParse = t2 - t1;
            bestFree = t3 - t2;
        }
    }
    std::printf("first %.4f\n", first);
    std::printf("seconds %.4f\n", best);
    std::printf("breakdown: read %.4f parse %.4f free %.4f\n", bestRead, bestParse, bestFree);
    return 0;
}
