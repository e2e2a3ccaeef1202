// Private to the platform layer: what the screen-reader descriptions of the
// views' parts share. A part (a list's row, a header's column) has no object
// of its own and no children; its parent keeps one registered description
// per part, so that each part keeps its identity while the parts stand.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

#include <cstddef>
#include <vector>

// A part with no children, whose texts are read only.
class ChildlessAccessible : public QAccessibleInterface {
  public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
};

// The registered descriptions of a parent's parts, made when first asked for.
class AccessibleParts {
  public:
    ~AccessibleParts() { Drop(); }

    // Part `index` of `count`, made by make(index) the first time; null
    // outside the parts.
    template <typename Make> QAccessibleInterface* At(int index, int count, Make make) const {
        if (index < 0 || index >= count)
            return nullptr;
        if (ids_.size() < static_cast<size_t>(count))
            ids_.resize(static_cast<size_t>(count), 0);
        QAccessible::Id& id = ids_[static_cast<size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(make(index));
        return QAccessible::accessibleInterface(id);
    }

    int IndexOf(const QAccessibleInterface* part) const {
        const QAccessible::Id wanted =
            QAccessible::uniqueId(const_cast<QAccessibleInterface*>(part));
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == wanted && wanted != 0)
                return static_cast<int>(i);
        return -1;
    }

    // Every part is made afresh when next asked for: a screen reader then
    // reads a part whose state changed as a new one.
    void Drop() {
        for (QAccessible::Id id : ids_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

  private:
    mutable std::vector<QAccessible::Id> ids_;
};
