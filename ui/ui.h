// Public headers of the ui subsystem.
#pragma once
#include "foundation/api.h"
#include "foundation/msgbox.h"
