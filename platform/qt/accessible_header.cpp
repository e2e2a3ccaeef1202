// What screen readers hear of a header that the keyboard moves along: each
// column is a child, the one under the focus frame has the focus, and a
// column tells whether the rows are sorted by it.
#include "platform/qt/accessible_header.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPointer>

#include "platform/qt/accessible_parts.h"
#include "platform/qt/accessible_views.h"


namespace {

const char* const kFramedSectionProperty = "platformFramedSection";

class HeaderAccessible;

// One column of a header: its title, whether the rows are sorted by it, and
// the focus while the header's focus frame is on it.
class SectionAccessible : public ChildlessAccessible {
  public:
    SectionAccessible(HeaderAccessible* header, QHeaderView* view, int section)
        : header_(header), view_(view), section_(section) {}

    bool isValid() const override { return view_ != nullptr && section_ < view_->count(); }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || view_->model() == nullptr)
            return QString();
        if (t == QAccessible::Name)
            return view_->model()->headerData(section_, view_->orientation()).toString();
        if (t == QAccessible::Description)
            return view_->isSortIndicatorShown() && view_->sortIndicatorSection() == section_
                       ? QStringLiteral("sorted, ascending")
                       : QStringLiteral("Space sorts by this column");
        return QString();
    }

    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect area(view_->sectionViewportPosition(section_), 0, view_->sectionSize(section_),
                         view_->height());
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.focusable = true;
        state.focused = view_->hasFocus() && FramedSection(view_) == section_;
        state.invisible = !view_->isVisible() || view_->isSectionHidden(section_);
        return state;
    }

  private:
    HeaderAccessible* header_;
    QPointer<QHeaderView> view_;
    int section_;
};

// A header whose columns are its children.
class HeaderAccessible : public QAccessibleWidget {
  public:
    explicit HeaderAccessible(QHeaderView* header) : QAccessibleWidget(header, QAccessible::List) {}

    QHeaderView* Header() const { return static_cast<QHeaderView*>(widget()); }

    int childCount() const override { return Header()->count(); }

    QAccessibleInterface* child(int index) const override {
        return sections_.At(index, childCount(), [this](int section) {
            return new SectionAccessible(const_cast<HeaderAccessible*>(this), Header(), section);
        });
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return sections_.IndexOf(child);
    }

    QAccessibleInterface* focusChild() const override {
        return Header()->hasFocus() ? child(FramedSection(Header())) : nullptr;
    }

    // A column whose state changed is told as a new object, so that a screen
    // reader that hears the focus come to it again reads it again.
    void DropSections() { sections_.Drop(); }

  private:
    AccessibleParts sections_;
};

QWindow* SectionAccessible::window() const {
    return header_ != nullptr ? header_->window() : nullptr;
}

QAccessibleInterface* SectionAccessible::parent() const {
    return header_;
}

} // namespace

QAccessibleInterface* DescribeHeader(QHeaderView* header) {
    return header->property(kFramedSectionProperty).isValid() ? new HeaderAccessible(header)
                                                              : nullptr;
}

void DescribeHeaderSections(QHeaderView* header) {
    InstallAccessibleViews();
    header->setProperty(kFramedSectionProperty, -1);
}

int FramedSection(const QHeaderView* header) {
    return header->property(kFramedSectionProperty).toInt();
}

void SetFramedSection(QHeaderView* header, int section) {
    header->setProperty(kFramedSectionProperty, section);
}

void AnnounceFramedSection(QHeaderView* header) {
    const int section = FramedSection(header);
    if (!QAccessible::isActive() || !header->hasFocus() || section < 0)
        return;
    QAccessibleEvent focus(header, QAccessible::Focus);
    focus.setChild(section);
    QAccessible::updateAccessibility(&focus);
}

void TellSortChanged(QHeaderView* header) {
    if (!QAccessible::isActive())
        return;
    if (auto* described =
            dynamic_cast<HeaderAccessible*>(QAccessible::queryAccessibleInterface(header)))
        described->DropSections();
    AnnounceFramedSection(header);
}
