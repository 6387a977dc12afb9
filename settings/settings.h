// Public headers of the settings subsystem.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"
#include "settings/reggroups.h"
#include "settings/wndpos.h"
#include "settings/xmltree.h"
#include "settings/xmlfile.h"
#include "settings/ovopts.h"
#include "settings/iniparser.h"
#include "settings/inifile.h"
