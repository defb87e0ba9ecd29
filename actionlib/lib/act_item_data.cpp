#include "actionlib/web/web_helpers.h"
#include "common/actionlib.h"

// Every new record is a new local identity; copies keep theirs (the implicit copy).
ActItemData::ActItemData() : sGuid(NewGuidText()) {}
