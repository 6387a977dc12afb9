// Foundation: module frame, strings, lists, paths, buffers, subclassing, home folder.
#pragma once
#include "foundation/api.h"
#include "foundation/format.h"
#include "foundation/productinfo.h"
#include "foundation/resstr.h"
#include "foundation/dllloader.h"
#include "foundation/guards.h"
#include "foundation/winmsg.h"
#include "foundation/modulepaths.h"
#include "foundation/paths.h"
#include "foundation/pathbuild.h"
#include "foundation/cmdline.h"
