// zelvn64.dll: everything a caller needs is reached from here.
#pragma once
#include "foundation/foundation.h"
#include "settings/settings.h"
#include "files/files.h"
#include "shell/shell.h"
#include "ui/ui.h"
#include "threads/threads.h"
#include "system/system.h"
#include "net/net.h"
#include "images/images.h"
