// Internal: the SHA-1 block functions (process n whole 64-byte blocks into state).
#pragma once
#include <stddef.h>
#include <stdint.h>

void Sha1BlocksPortable(uint32_t state[5], const unsigned char* data, size_t blocks);
void Sha1BlocksShaNi(uint32_t state[5], const unsigned char* data, size_t blocks);
bool Sha1CpuHasShaNi();
