// Public headers of the shell subsystem.
#pragma once
#include "foundation/api.h"
