// domivale's resources as tables for the platform layer.
#pragma once

#include "platform/resources.h"

extern const ProgramResources kDomivaleResources;

// The pieces it is made of, one file each.
extern const TextEntry kDomivaleTexts[];
extern const int kDomivaleTextCount;
extern const MenuDef kDomivaleMenus[];
extern const int kDomivaleMenuCount;
extern const ImageDef kDomivaleImages[];
extern const int kDomivaleImageCount;

// Dialog layouts, kept apart from the texts and menus.
extern const DialogDef* const kDomivaleDialogs;
extern const int kDomivaleDialogCount;
