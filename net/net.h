// Public headers of the net subsystem.
#pragma once
#include "foundation/api.h"
#include "net/http.h"
#include "net/cookie.h"
#include "net/webpage.h"
#include "net/updatecheck.h"
