// Property sheets: pages made from dialog templates under tabs, with OK,
// Cancel and Apply.
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <vector>

#include "platform/dialog.h"
#include "platform/qt/accessible_views.h"
#include "platform/qt/dialog_builder.h"
#include "platform/qt/focus_return.h"
#include "platform/qt/qt_support.h"

namespace {

constexpr int kTitleSize = 256;

class PropertySheet : public HandlerClosedDialog {
  public:
    PropertySheet(QWidget* owner, Instance instance, const char* caption)
        : HandlerClosedDialog(owner), instance_(instance) {
        setWindowTitle(TextFromBytes(caption != nullptr ? caption : ""));
        SetWidgetInstance(this, instance);
        InstallAccessibleViews(); // the pages' stack shows only the current page
        tabs_ = new QTabWidget(this);
        ok_ = new QPushButton(QStringLiteral("OK"), this);
        cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
        apply_ = new QPushButton(QStringLiteral("Apply"), this);
        ok_->setDefault(true);
        apply_->setEnabled(false);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok_);
        buttons->addWidget(cancel_);
        buttons->addWidget(apply_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs_);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);

        connect(ok_, &QPushButton::clicked, this, [this] { PressOk(); });
        connect(cancel_, &QPushButton::clicked, this, [this] { CancelSheet(); });
        connect(apply_, &QPushButton::clicked, this, [this] { ApplyPages(false); });
    }

    void AddPage(const DialogDef& def, const SheetPage& pageDef) {
        auto* page = new QWidget(tabs_);
        SetWidgetProc(page, pageDef.proc);
        SetWidgetInstance(page, instance_);
        BuildDialogControls(page, def);
        // The stack makes every page as large as the largest one.
        QSize size = page->size();
        page->setMinimumSize(size);
        page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        WatchUserEdits(page, this, [this] { apply_->setEnabled(true); });
        char title[kTitleSize];
        LoadText(instance_, pageDef.titleText, title, kTitleSize);
        tabs_->addTab(page, TextFromBytes(title));
        pages_.push_back(page);
        initialised_.push_back(false);
    }

    // The first page hears InitDialog, then PageActivate.
    void Open() {
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ChangePage(index); });
        current_ = 0;
        if (InitialisePage(0))
            FocusFirstControl(pages_[0]);
        Send(0, MessageKind::PageActivate);
    }

    long Result() const { return applied_ ? 1 : 0; }

    void reject() override { CancelSheet(); } // Escape and the close box

  private:
    long Send(int index, MessageKind kind) {
        Message message{};
        message.kind = kind;
        return SendToWidget(pages_[index], message);
    }

    bool InitialisePage(int index) {
        initialised_[index] = true;
        return Send(index, MessageKind::InitDialog) != 0;
    }

    // Shows a page without the notifications of a change by the user.
    void ShowPage(int index) {
        switching_ = true;
        tabs_->setCurrentIndex(index);
        switching_ = false;
        current_ = index;
    }

    // The old page is shown again while it decides, so that what it shows
    // about a refusal (a message, a field selected) is seen on it.
    void ChangePage(int index) {
        if (switching_ || index == current_ || index < 0)
            return;
        ShowPage(current_);
        if (Send(current_, MessageKind::PageDeactivate) == 0) {
            // Refused: the old page stays. A change made with Ctrl+Tab gives
            // the tab bar the focus when no widget holds it (the refusal's
            // message just gone), so the field the page chose takes it back.
            QPointer<QWidget> chosen = focusWidget();
            QTimer::singleShot(0, this, [chosen] {
                if (chosen != nullptr)
                    chosen->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
        ShowPage(index);
        if (!initialised_[index])
            InitialisePage(index);
        Send(index, MessageKind::PageActivate);
    }

    // Deactivates the current page, then applies every initialised page in
    // order; the current page is activated again unless the sheet closes. A
    // refusal stops it and leaves the sheet open, with the page that refused
    // made current and active again.
    bool ApplyPages(bool closing) {
        if (Send(current_, MessageKind::PageDeactivate) == 0)
            return false;
        for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
            if (!initialised_[i])
                continue;
            if (Send(i, MessageKind::PageApply) == 0) {
                ShowPage(i);
                Send(i, MessageKind::PageActivate);
                return false;
            }
            applied_ = true;
        }
        apply_->setEnabled(false);
        if (!closing)
            Send(current_, MessageKind::PageActivate);
        return true;
    }

    void PressOk() {
        if (ApplyPages(true))
            Finish();
    }

    void CancelSheet() {
        for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
            if (initialised_[i])
                Send(i, MessageKind::PageCancel);
        }
        Finish();
    }

    void Finish() { CloseNow(); }

    Instance instance_;
    QTabWidget* tabs_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
    std::vector<QWidget*> pages_;
    std::vector<bool> initialised_;
    int current_ = 0;
    bool switching_ = false;
    bool applied_ = false;
};

} // namespace

long RunPropertySheet(Instance instance, Window owner, const char* caption,
                      std::span<const SheetPage> pages) {
    if (pages.empty())
        return -1;
    for (const SheetPage& page : pages) {
        if (FindDialogDef(instance, page.dialog) == nullptr)
            return -1;
    }
    FocusReturn focusReturn(AsWidget(owner));
    QPointer<PropertySheet> sheet = new PropertySheet(AsWidget(owner), instance, caption);
    ScopedWidget scope(sheet);
    for (const SheetPage& page : pages)
        sheet->AddPage(*FindDialogDef(instance, page.dialog), page);
    sheet->Open();
    if (sheet != nullptr)
        sheet->exec();
    return sheet != nullptr ? sheet->Result() : 0;
}
