// Public headers of the system subsystem.
#pragma once
#include "foundation/api.h"
#include "system/winversion.h"
#include "system/sessions.h"
#include "system/users.h"
#include "system/elevation.h"
#include "system/launch.h"
#include "system/restart.h"
#include "system/shellreg.h"
#include "system/crashreport.h"
#include "system/activation.h"
#include "system/hotkey.h"
