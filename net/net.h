// Public headers of the net subsystem.
#pragma once
#include "foundation/api.h"
