// Public headers of the settings subsystem.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"
