// Public headers of the images subsystem.
#pragma once
#include "foundation/api.h"
#include "images/cximage.h"
#include "images/picture.h"
