/*
 * Shortens a text into a per-thread buffer, keeping a head, "..." and a tail whose lengths come
 * from a proportional target length.
 */
#include "ui/fittext.h"
#include <string.h>
#include <wchar.h>

namespace {

const int kFitCap = 1024;
thread_local wchar_t t_fit[kFitCap];

} // namespace

const wchar_t* FitText(const wchar_t* text, int total, int fit)
{
    if (!text)
        text = L"";
    if (fit >= total)
        return text;
    int length = static_cast<int>(wcslen(text));
    int n = MulDiv(length, fit, total);
    t_fit[0] = 0;
    if (n <= 0)
        return t_fit;
    if (n == 1) {
        t_fit[0] = text[0];
        t_fit[1] = 0;
        return t_fit;
    }
    if (n > length)
        n = length;
    if (n > kFitCap - 1)
        n = kFitCap - 1;
    // For length 40 and fit/total of 1/4, n is 10: head 3 and tail 4, giving 3 + 3 + 4 = 10
    // characters.
    int head = (n - 3) / 2;
    if (head <= 0)
        return t_fit;
    int tail = n - 3 - head;
    wmemcpy(t_fit, text, head);
    wmemcpy(t_fit + head, L"...", 3);
    wmemcpy(t_fit + head + 3, text + length - tail, tail);
    t_fit[n] = 0;
    return t_fit;
}
