// Public headers of the images subsystem.
#pragma once
#include "foundation/api.h"
