// Everything domivale loads by number or name, in one record.
#include "resources/resource_tables.h"

const ProgramResources kDomivaleResources = {
    .programName = "domivale",
    .texts = kDomivaleTexts,
    .menus = kDomivaleMenus,
    .images = kDomivaleImages,
    .dialogs = kDomivaleDialogs,
    .shortcuts = kDomivaleShortcuts,
    .desktopId = "org.domivale.domivale",
};
