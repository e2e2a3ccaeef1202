// The main window under a dark and a high-contrast palette and at a large
// font: every text stands out from what is behind it, the views end where
// the status bar begins, and no column of the report cuts its texts.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "listing/listing_store.h"
#include "platform/qt/qt_support.h"
#include "resources/resource_ids.h"
#include "tests/support/domivale_fixture.h"
#include "tests/support/palettes.h"
#include "tests/support/test_files.h"

namespace {

// A widget as it shows inside the main window, with what lies under it.
QImage OnScreen(QWidget* widget) {
    // The frame is grabbed and not the widget, so a label that paints no background of its own is
    // judged against what really lies behind it. grab() takes the area in the frame's coordinates,
    // hence the mapping.
    const QRect area(widget->mapTo(Frame(), QPoint(0, 0)), widget->size());
    return Frame()->grab(area).toImage();
}

QString SampleListing() {
    return QString::fromUtf8(ReadFile(QStringLiteral(SAMPLE_LISTING)));
}

using ThemeTest = DomivaleTest;

TEST_F(ThemeTest, StatusBarTextStandsOutUnderEveryPalette) {
    // The palette belongs to the whole application; the one found here serves as the light theme
    // and is put back at the end.
    const QPalette before = QApplication::palette();
    const struct {
        const char* name;
        QPalette palette;
    } themes[] = {
        {"light", before}, {"dark", DarkPalette()}, {"high contrast", HighContrastPalette()}};
    for (const auto& theme : themes) {
        QApplication::setPalette(theme.palette);
        // Lets the widgets take in the palette change before they are grabbed.
        QApplication::processEvents();
        const QList<QLabel*> parts = AsWidget(appState.statusBar)->findChildren<QLabel*>();
        // The count is asserted so that the loop below cannot pass by finding no labels.
        ASSERT_EQ(parts.size(), 2);
        for (QLabel* part : parts)
            EXPECT_GE(TextContrast(OnScreen(part)), kReadableContrast)
                << theme.name << ": " << part->text().toStdString();
    }
    QApplication::setPalette(before);
}

// At 18 points, with the sample open on Lakeside.
class LargeFontTest : public DomivaleTest {
  protected:
    void SetUp() override {
        before_ = QApplication::font();
        QFont large = before_;
        large.setPointSize(18);
        // The font is set before the window is made, so the window is laid out with it from the
        // start. TearDown() goes the other way and restores the font once the window is gone.
        QApplication::setFont(large);
        DomivaleTest::SetUp();
        LoadListing(SampleListing().toStdString());
        // Selecting the city fills the report with the three rows and the status bar with the text
        // that the tests below expect.
        ClickCity("Lakeside");
    }
    void TearDown() override {
        DomivaleTest::TearDown();
        QApplication::setFont(before_);
    }

  private:
    QFont before_;
};

TEST_F(LargeFontTest, ViewsEndWhereTheStatusBarBegins) {
    const QRect bar = AsWidget(appState.statusBar)->geometry();
    ASSERT_GT(bar.height(), 20);
    for (Window view : {appState.houseList, appState.cityTree}) {
        const QRect place = AsWidget(view)->geometry();
        // QRect::bottom() is the last row inside the rectangle: a view at 0 with a height of 300
        // ends at 299, so a bar that begins at 300 passes.
        EXPECT_LE(place.bottom(), bar.top()) << "a view runs under the status bar";
    }
    EXPECT_EQ(StatusText(0), "Currently selected:  Lakeside");
    for (QLabel* part : AsWidget(appState.statusBar)->findChildren<QLabel*>())
        EXPECT_GE(part->width(), part->sizeHint().width()) << part->text().toStdString();
}

TEST_F(LargeFontTest, ReportColumnsHoldTheirTexts) {
    QTreeView* report = ReportView();
    QApplication::processEvents();
    ASSERT_EQ(report->model()->rowCount(), 3);
    const QFontMetrics metrics = report->fontMetrics();
    // Item views keep the focus frame margin and one more pixel free on both sides of a text: a
    // margin of 2 makes 2 * (2 + 1) = 6.
    const int margins =
        2 * (report->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, report) + 1);
    for (int column = 0; column < report->model()->columnCount(); ++column) {
        const int width = report->header()->sectionSize(column);
        EXPECT_GE(width, report->header()->sectionSizeHint(column)) << "title of " << column;
        // The first column also holds the icon with margins of its own: an icon 16 wide and
        // margins of 6 add 22, so a text of 80 needs 80 + 6 + 22 = 108.
        const int image = column == 0 ? report->iconSize().width() + margins : 0;
        for (int row = 0; row < report->model()->rowCount(); ++row) {
            const QString text = report->model()->index(row, column).data().toString();
            EXPECT_GE(width, metrics.horizontalAdvance(text) + margins + image)
                << text.toStdString();
        }
    }
}

// The sheet's buttons keep apart, and no label's text runs into a field.
TEST_F(LargeFontTest, ThePropertySheetKeepsItsSpacing) {
    // Selects a house for the properties command to work on.
    ClickHouseRowAt(0);
    // Filled while the sheet is open and checked after it has closed, so plain rectangles are kept
    // instead of widget pointers. All of them are in the sheet's coordinates and can be compared
    // directly.
    QList<QRect> buttons;
    QList<QPair<QString, QRect>> fields;
    ModalScript script;
    script.Then([&](QWidget* sheet) {
        for (QPushButton* button : sheet->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << QRect(button->mapTo(sheet, QPoint(0, 0)), button->size());
        // A label by the place its text takes, a field by its frame.
        for (QWidget* field : sheet->findChildren<QWidget*>()) {
            // The line edit inside an editable combo box is skipped, since it lies within the
            // combo box and would count as an overlap.
            if (!field->isVisible() || qobject_cast<QComboBox*>(field->parentWidget()) != nullptr)
                continue;
            QRect place(field->mapTo(sheet, QPoint(0, 0)), field->size());
            if (auto* label = qobject_cast<QLabel*>(field)) {
                // The '&' that marks a shortcut is not drawn, so it must not add to the measured
                // width.
                const QString text = QString(label->text()).remove(QLatin1Char('&'));
                place.setWidth(label->fontMetrics().horizontalAdvance(text));
                fields << qMakePair(text, place);
            } else if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field)) {
                fields << qMakePair(field->accessibleName(), place);
            }
        }
        // The sheet has to be closed here, or the command that opened it would not return to the
        // checks.
        CloseWithEscape(sheet);
    });
    SendCommand(kCmdHouseProperties);
    ASSERT_EQ(buttons.size(), 3);
    // Each pair is tested once. The first button is grown by 2 on all sides, so one covering 0 to
    // 79 reaches 81: a neighbour starting at 81 fails, and one starting at 82 passes.
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i].adjusted(-2, -2, 2, 2).intersects(buttons[j]))
                << "buttons " << i << " and " << j << " touch";
    for (int i = 0; i < fields.size(); ++i)
        for (int j = i + 1; j < fields.size(); ++j)
            EXPECT_FALSE(fields[i].second.intersects(fields[j].second))
                << fields[i].first.toStdString() << " and " << fields[j].first.toStdString();
}

} // namespace
