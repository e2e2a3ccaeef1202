// Stand-in until the dialog layouts land.
#include "resources/resource_tables.h"

const DialogDef* const kDomivaleDialogs = nullptr;
const int kDomivaleDialogCount = 0;
