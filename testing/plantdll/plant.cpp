/*
 * Exports PlantMark, a function that returns a fixed number.
 */
#include <windows.h>

extern "C" __declspec(dllexport) int PlantMark() { return 4711; }
