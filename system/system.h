// Public headers of the system subsystem.
#pragma once
#include "foundation/api.h"
