// domivale's resources as tables for the platform layer.
#pragma once

#include <span>

#include "platform/resources.h"

extern const ProgramResources kDomivaleResources;

// The pieces it is made of, one file each; dialog layouts are kept apart
// from the texts and menus.
extern const std::span<const TextEntry> kDomivaleTexts;
extern const std::span<const MenuDef> kDomivaleMenus;
extern const std::span<const ImageDef> kDomivaleImages;
extern const std::span<const DialogDef> kDomivaleDialogs;
extern const std::span<const ShortcutEntry> kDomivaleShortcuts;
