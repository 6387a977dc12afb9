// Characters, strings and conversions.
#pragma once
#include "foundation/strings_records.h"
#include "foundation/strings_cursor.h"
#include "foundation/multistr.h"
