// A marker of a running application, one per logon session or one per machine.
#pragma once
#include "foundation/api.h"

class ZELVN_API SingleInstanceXP {
public:
    SingleInstanceXP();
    ~SingleInstanceXP();   // ends this instance's claim

    // Claims "Global\Korvath_App_<appName>" or "Local\Korvath_App_<appName>". Non-zero when this is the
    // first instance (always before Windows 2000, where nothing is created). 0 when another instance
    // holds the claim, also when its object refuses access to this process; 0 as well when the name
    // does not fit 260 characters or the event cannot be made (last error set).
    int IsFirstInstance(int global, const wchar_t* appName);

    HANDLE handle;

private:
    SingleInstanceXP(const SingleInstanceXP&) = delete;
    SingleInstanceXP& operator=(const SingleInstanceXP&) = delete;
};
