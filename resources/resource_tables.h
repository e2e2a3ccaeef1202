// domivale's resources as tables for the platform layer.
#pragma once

#include "platform/resources.h"

extern const ProgramResources kDomivaleResources;

// Dialog layouts, kept apart from the texts and menus.
extern const DialogDef* const kDomivaleDialogs;
extern const int kDomivaleDialogCount;
