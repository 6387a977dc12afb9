/*
 * Keeps a 32-bit option word with its bit operations, and a loader that forwards the same
 * operations to an option word reached through a pointer; subclasses of the loader supply Load and
 * Store. A null pointer makes the loader's reads return 0 and its writes do nothing.
 */
#include "settings/ovopts.h"

OvOpts::OvOpts() : opts(0) {}
void OvOpts::Reset() { opts = 0; }
void OvOpts::CopyFrom(OvOpts* o) { if (o) opts = o->opts; }
// A null other counts as different.
int OvOpts::IsDifferent(OvOpts* o) { return !o || o->opts != opts; }
int OvOpts::IsOn(unsigned mask) const { return (opts & mask) != 0; }
void OvOpts::Set(unsigned mask, int on) { opts = on ? (opts | mask) : (opts & ~mask); }
void OvOpts::Get(unsigned mask, int& on) const { on = IsOn(mask); }
// Only the bits in mask change: opts 1010b, mask 0110b and bits 0011b give 1000b | 0010b = 1010b.
void OvOpts::SetBits(unsigned mask, unsigned bits) { opts = (opts & ~mask) | (bits & mask); }
unsigned OvOpts::GetBits(unsigned mask) const { return opts & mask; }
void OvOpts::SetAll(unsigned all) { opts = all; }
unsigned* OvOpts::GetPtrAll() { return &opts; }
OvOpts::operator unsigned long() const { return opts; }

OvOptsLoader::OvOptsLoader(OvOpts* o) : pOpts(o) {}
void OvOptsLoader::Reset() { if (pOpts) pOpts->Reset(); }
void OvOptsLoader::CopyFrom(OvOptsLoader* o) { if (pOpts && o) pOpts->CopyFrom(o->pOpts); }
// Either pointer being null counts as different.
int OvOptsLoader::IsDifferent(OvOptsLoader* o) { return !pOpts || !o ? 1 : pOpts->IsDifferent(o->pOpts); }
int OvOptsLoader::IsOn(unsigned mask) const { return pOpts && pOpts->IsOn(mask); }
void OvOptsLoader::Set(unsigned mask, int on) { if (pOpts) pOpts->Set(mask, on); }
void OvOptsLoader::Get(unsigned mask, int& on) const { on = IsOn(mask); }
void OvOptsLoader::SetBits(unsigned mask, unsigned bits) { if (pOpts) pOpts->SetBits(mask, bits); }
unsigned OvOptsLoader::GetBits(unsigned mask) const { return pOpts ? pOpts->GetBits(mask) : 0; }
void OvOptsLoader::SetAll(unsigned all) { if (pOpts) pOpts->SetAll(all); }
unsigned OvOptsLoader::GetAll() const { return pOpts ? pOpts->opts : 0; }
unsigned* OvOptsLoader::GetPtrAll() { return pOpts ? pOpts->GetPtrAll() : nullptr; }
OvOptsLoader::operator unsigned long() const { return pOpts ? pOpts->opts : 0; }
