// The status bar: parts given by their right edges, a text in each, kept in
// the bottom band of its parent's client area.
#include <QLabel>
#include <QResizeEvent>

#include <array>

#include "platform/controls.h"
#include "platform/qt/qt_support.h"
#include "platform/qt/top_window.h"

namespace {

constexpr int kMaxParts = 32;

// A bar of up to kMaxParts labels. Labels, edges and bytes are parallel arrays indexed by part,
// and only the first partCount_ entries are in use.
class StatusBarWidget : public QWidget {
  public:
    explicit StatusBarWidget(QWidget* parent) : QWidget(parent) {
        // Grows with the font: a line height of 14 gives 20 pixels, one of 20 gives 26.
        int height = qMax(20, fontMetrics().height() + 6);
        setFixedHeight(height);
        // Its own background in the palette's colours, under texts in the
        // same palette's.
        setAutoFillBackground(true);
        setAccessibleName(QStringLiteral("Status bar"));
    }

    bool SetParts(std::span<const int> rightEdges) {
        // Refused before anything is changed, so a bad call leaves the existing parts as they
        // were.
        if (rightEdges.empty() || rightEdges.size() > static_cast<size_t>(kMaxParts))
            return false;
        const int count = static_cast<int>(rightEdges.size());
        for (int i = 0; i < count; ++i) {
            edges_[static_cast<size_t>(i)] = rightEdges[static_cast<size_t>(i)];
            // Labels are made once and reused when the count shrinks and grows again. A child
            // added to a bar already on screen stays hidden until shown, hence the show() below.
            if (labels_[static_cast<size_t>(i)] == nullptr)
                labels_[static_cast<size_t>(i)] = MakeLabel();
            labels_[static_cast<size_t>(i)]->show();
        }
        // Dropped parts are emptied so that they come back blank. This has to run before
        // partCount_ is lowered, because SetText refuses parts beyond it.
        for (int i = count; i < partCount_; ++i) {
            labels_[static_cast<size_t>(i)]->hide();
            SetText(i, "");
        }
        partCount_ = count;
        PlaceParts();
        return true;
    }

    bool SetText(int part, const char* text) {
        if (part < 0 || part >= partCount_)
            return false;
        QByteArray bytes(text != nullptr ? text : "");
        // The caller's bytes are kept beside the label so that GetText returns them unchanged;
        // converting the label's text back would turn Latin-1 bytes into UTF-8.
        bytes_[static_cast<size_t>(part)] = bytes;
        labels_[static_cast<size_t>(part)]->setText(
            TextFromBytes(bytes.constData(), static_cast<int>(bytes.size())));
        return true;
    }

    int GetText(int part, char* buf, int size) const {
        // A bad part still goes through CopyBytesCut, which leaves buf an empty, terminated
        // string.
        if (part < 0 || part >= partCount_)
            return CopyBytesCut(QByteArray(), buf, size);
        return CopyBytesCut(bytes_[static_cast<size_t>(part)], buf, size);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        PlaceParts();
    }

  private:
    QLabel* MakeLabel() {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Plain text, so that markup characters in a status text are shown as they are.
        label->setTextFormat(Qt::PlainText);
        label->setIndent(3);
        return label;
    }

    // Part i runs from the previous part's right edge to its own; -1 (or an
    // edge past the border) reaches the right border.
    void PlaceParts() {
        int left = 0;
        for (int i = 0; i < partCount_; ++i) {
            // In a bar 300 wide, edges 100, 200 and -1 give parts from 0 to 100, 100 to 200 and
            // 200 to 300.
            int edge = edges_[static_cast<size_t>(i)];
            int right = (edge < 0 || edge > width()) ? width() : edge;
            // An edge left of the previous one gives a part of no width, and left does not move
            // back, so later parts do not overlap earlier ones.
            int partWidth = qMax(0, right - left);
            labels_[static_cast<size_t>(i)]->setGeometry(left, 1, partWidth, height() - 1);
            left = qMax(left, right);
        }
    }

    std::array<QLabel*, kMaxParts> labels_{};
    std::array<int, kMaxParts> edges_{};
    std::array<QByteArray, kMaxParts> bytes_;
    int partCount_ = 0;
};

StatusBarWidget* AsStatusBar(Window window) {
    // Yields null for a dead handle and for a widget of another kind, which the public functions
    // report as failure.
    return dynamic_cast<StatusBarWidget*>(AsWidget(window));
}

} // namespace

Window CreateStatusBar(Window parent, int id, const char* text) {
    QWidget* host = ChildHost(AsWidget(parent));
    if (host == nullptr)
        return nullptr;
    auto* bar = new StatusBarWidget(host);
    SetWidgetControlId(bar, id);
    const int wholeWidth = -1;
    // The bar starts as one part across its whole width. SetParts must come before SetText, which
    // has no part to accept until then; the edge is copied, so a local is enough.
    bar->SetParts({&wholeWidth, 1});
    bar->SetText(0, text);
    bar->show();
    SetDockEdge(bar, DockEdge::Bottom);
    return AsWindow(bar);
}

bool SetStatusParts(Window statusBar, std::span<const int> rightEdges) {
    StatusBarWidget* bar = AsStatusBar(statusBar);
    return bar != nullptr && bar->SetParts(rightEdges);
}

bool SetStatusText(Window statusBar, int part, const char* text) {
    StatusBarWidget* bar = AsStatusBar(statusBar);
    return bar != nullptr && bar->SetText(part, text);
}

int GetStatusText(Window statusBar, int part, char* buf, int size) {
    StatusBarWidget* bar = AsStatusBar(statusBar);
    if (bar == nullptr)
        return CopyBytesCut(QByteArray(), buf, size);
    return bar->GetText(part, buf, size);
}
