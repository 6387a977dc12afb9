// Internal to the settings transfer; not part of the library's interface.
#pragma once
#include "settings/regxml.h"

// WriteRegSubKeyFromTree into a key that was just deleted: values are written without reading
// them first, since there is nothing to compare with.
int WriteRegSubKeyToNewKey(RegKey& key, RegXmlTree& tree, POS pos);
