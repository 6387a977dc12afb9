// Public headers of the settings subsystem.
#pragma once
#include "foundation/api.h"
#include "settings/regkey.h"
#include "settings/xmltree.h"
#include "settings/xmlfile.h"
#include "settings/ovopts.h"
#include "settings/iniparser.h"
#include "settings/inifile.h"
#include "settings/regxml.h"
#include "settings/settingsxfer.h"
#include "settings/boolopts.h"
#include "settings/policies.h"
