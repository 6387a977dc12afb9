// Public headers of the ui subsystem.
#pragma once
#include "foundation/api.h"
#include "foundation/msgbox.h"
#include "ui/ovwnd.h"
#include "ui/ovwndex.h"
#include "ui/ovctrl.h"
#include "ui/ovtimer.h"
#include "ui/fullwnddragger.h"
#include "ui/wndutil.h"
#include "ui/ovdlg.h"
