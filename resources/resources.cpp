// Everything domivale loads by number or name, in one record.
#include "resources/resource_tables.h"

const ProgramResources kDomivaleResources = {
    "domivale",          kDomivaleTexts,     kDomivaleTextCount,
    kDomivaleMenus,      kDomivaleMenuCount, kDomivaleImages,
    kDomivaleImageCount, kDomivaleDialogs,   kDomivaleDialogCount,
};
