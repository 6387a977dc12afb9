// Public headers of the ui subsystem.
#pragma once
#include "foundation/api.h"
#include "foundation/msgbox.h"
#include "ui/dc.h"
#include "ui/dpi.h"
#include "ui/colors.h"
#include "ui/rects.h"
#include "ui/bitmaps.h"
#include "ui/choosers.h"
#include "ui/fittext.h"
#include "ui/imagelist.h"
#include "ui/ovicon.h"
