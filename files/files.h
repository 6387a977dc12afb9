// Public headers of the files subsystem.
#pragma once
#include "foundation/api.h"
#include "files/volumes.h"
#include "files/versions.h"
