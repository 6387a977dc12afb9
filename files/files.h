// Public headers of the files subsystem.
#pragma once
#include "foundation/api.h"
#include "files/volumes.h"
#include "files/versions.h"
#include "files/filter.h"
#include "files/corefile.h"
#include "files/ovfile.h"
#include "files/ovfilestream.h"
#include "files/filetimecompare.h"
#include "files/walk.h"
#include "files/reparse.h"
#include "files/fileop.h"
#include "files/fileops.h"
