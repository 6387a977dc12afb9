// Public headers of the files subsystem.
#pragma once
#include "foundation/api.h"
#include "files/filter.h"
