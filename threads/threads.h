// Public headers of the threads subsystem.
#pragma once
#include "foundation/api.h"
