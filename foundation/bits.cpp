/*
 * Counts set bits, and sets, clears or replaces the bits under a mask, each overload forwarding to
 * one template for its type.
 */
#include "foundation/bits.h"

int CountBits(unsigned long value)
{
    unsigned v = (unsigned)value;
    int n = 0;
    // v &= v - 1 clears the lowest set bit, so the loop runs once per set bit: 0b1011 takes three
    // passes.
    for (; v; v &= v - 1)
        ++n;
    return n;
}

namespace {
template <class T>
void Bool(T& value, T mask, int on)
{
    value = on ? (T)(value | mask) : (T)(value & ~mask);
}
template <class T>
void Mask(T& value, T mask, T bits)
{
    // Bits outside mask are kept: value 0xF0, mask 0x3C and bits 0x0F give 0xC0 | 0x0C = 0xCC.
    value = (T)((value & ~mask) | (bits & mask));
}
} // namespace

void SetBitsBool(int& v, int m, int on) { Bool(v, m, on); }
void SetBitsBool(unsigned& v, unsigned m, int on) { Bool(v, m, on); }
void SetBitsBool(long& v, long m, int on) { Bool(v, m, on); }
void SetBitsBool(unsigned long& v, unsigned long m, int on) { Bool(v, m, on); }
void SetBitsBool(__int64& v, __int64 m, int on) { Bool(v, m, on); }
void SetBitsBool(unsigned __int64& v, unsigned __int64 m, int on) { Bool(v, m, on); }
void SetBitsMask(int& v, int m, int b) { Mask(v, m, b); }
void SetBitsMask(unsigned& v, unsigned m, unsigned b) { Mask(v, m, b); }
void SetBitsMask(long& v, long m, long b) { Mask(v, m, b); }
void SetBitsMask(unsigned long& v, unsigned long m, unsigned long b) { Mask(v, m, b); }
void SetBitsMask(__int64& v, __int64 m, __int64 b) { Mask(v, m, b); }
void SetBitsMask(unsigned __int64& v, unsigned __int64 m, unsigned __int64 b) { Mask(v, m, b); }
