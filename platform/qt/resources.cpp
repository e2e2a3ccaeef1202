/*
 * Looks up a program's texts, dialogs, menus, images and shortcuts in the static tables its
 * instance points to. Each public lookup first gets the tables through InstanceResources, which
 * lets a null instance end as "not found". Definitions known by name or number then go through
 * FindDef, while texts and shortcuts are searched by number alone.
 */
#include "platform/resources.h"
#include "platform/qt/qt_support.h"

#include <QByteArray>
#include <QString>

namespace {

bool SameRef(const ResourceRef& a, const ResourceRef& b) {
    // If either side has a name, both need one and the numbers are ignored; names match whatever
    // their case.
    if (a.name != nullptr || b.name != nullptr) {
        if (a.name == nullptr || b.name == nullptr)
            return false;
        return QString::fromUtf8(a.name).compare(QString::fromUtf8(b.name), Qt::CaseInsensitive) ==
               0;
    }
    return a.number == b.number;
}

template <typename Def> const Def* FindDef(std::span<const Def> defs, ResourceRef id) {
    // The first match wins. The result points into the table itself, so it stays valid only as
    // long as the table does.
    for (const Def& def : defs) {
        if (SameRef(def.id, id))
            return &def;
    }
    return nullptr;
}

} // namespace

Instance MakeInstance(const ProgramResources* resources) {
    // Instances live as long as the program.
    return new InstanceRec{resources};
}

const ProgramResources* InstanceResources(Instance instance) {
    return instance != nullptr ? instance->resources : nullptr;
}

int LoadText(Instance instance, int number, char* buf, int size) {
    if (buf == nullptr || size <= 0)
        return 0;
    // Terminated before the lookup, so a missing instance or text leaves an empty string in the
    // buffer.
    buf[0] = '\0';
    const ProgramResources* res = InstanceResources(instance);
    if (res == nullptr)
        return 0;
    for (const TextEntry& entry : res->texts) {
        // An entry with an empty text also returns 0, so callers cannot tell it from a missing
        // one.
        if (entry.number == number)
            return CopyBytesCut(QByteArray(entry.text), buf, size);
    }
    return 0;
}

const DialogDef* FindDialogDef(Instance instance, ResourceRef id) {
    const ProgramResources* res = InstanceResources(instance);
    return res != nullptr ? FindDef(res->dialogs, id) : nullptr;
}

const MenuDef* FindMenuDef(Instance instance, ResourceRef id) {
    const ProgramResources* res = InstanceResources(instance);
    return res != nullptr ? FindDef(res->menus, id) : nullptr;
}

const ImageDef* FindImageDef(Instance instance, ResourceRef id) {
    const ProgramResources* res = InstanceResources(instance);
    return res != nullptr ? FindDef(res->images, id) : nullptr;
}

const ShortcutEntry* FindShortcut(Instance instance, int command) {
    const ProgramResources* res = InstanceResources(instance);
    if (res == nullptr)
        return nullptr;
    for (const ShortcutEntry& entry : res->shortcuts) {
        if (entry.command == command)
            return &entry;
    }
    return nullptr;
}
