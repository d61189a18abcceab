// The preview as users reach it, clicked through the window system: from a
// modal window of the caller and from the designer (itself modal), closed
// by its 关闭 and opened again; and the designer changed while its preview
// is open. This program is built with AddressSanitizer, so that drawing
// through anything the designer has freed fails here.
#include "reportlib/designer/design_form.h"
#include "reportlib/designer/design_surface.h"
#include "reportlib/preview/preview_form.h"
#include "reportlib/render/report_renderer.h"
#include "reportlib/tests/report_fixtures.h"
#include "testing/user_steps.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// Qt keeps some allocations to the end of the program on purpose.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

using namespace kest;
using namespace kesttest;
using gui_test::ClickAsUser;
using gui_test::Exposed;
using gui_test::ShownWindow;
using gui_test::UserSteps;

namespace {

QWidget* Preview() {
    return ShownWindow(QStringLiteral("PreviewForm"));
}

QWidget* CloseButtonOf(QWidget* preview) {
    auto* bar = preview->findChild<QToolBar*>(QStringLiteral("PreviewBar"));
    return bar->widgetForAction(preview->findChild<QAction*>(QStringLiteral("actClose")));
}

// A point of a band in sight that no control covers.
QPoint EmptySpotOf(QWidget* band) {
    for (int y = 2; y < band->height(); y += 4)
        for (int x = 2; x < band->width(); x += 8)
            if (!band->childAt(x, y) && band->visibleRegion().contains(QPoint(x, y))) return {x, y};
    return {};
}

QString PageLabelOf(QWidget* preview) {
    return preview->findChild<QLabel*>(QStringLiteral("PageLabel"))->text().trimmed();
}

class PreviewAsUserTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = dir.filePath(QStringLiteral("content.xml"));
        WriteBytes(content, SalesContent(60));
        InstallReportFonts();
    }
    // The sales-order fixture filled with 60 rows: two pages.
    void Fill(TDesignForm& form) {
        form.LoadDesignFile(FixturePath(QStringLiteral("sell_order.xml")));
        form.LoadDbFields(kSalesFields.split(QLatin1Char(';')));
        form.LoadContentFile(content);
    }
    QTemporaryDir dir;
    QString content;
};

// A print button of a modal window opens the preview; the user closes it
// with 关闭 and prints again.
TEST_F(PreviewAsUserTest, FromAModalWindowItClosesOnAClickAndTheNextOneOpens) {
    QDialog owner;
    owner.setObjectName(QStringLiteral("OrderWindow"));
    owner.resize(300, 200);
    auto* print = new QPushButton(QStringLiteral("打印"), &owner);
    print->setGeometry(10, 10, 100, 30);
    int returned = 0;
    QStringList pages;
    QObject::connect(print, &QPushButton::clicked, [&] {
        TDesignForm filled;
        Fill(filled);
        filled.Preview();
        ++returned;
    });
    UserSteps user;
    user.Then([&] { return Exposed(&owner); }, [&] { ClickAsUser(print); })
        .Then([] { return Preview(); },
              [&] {
                  pages << PageLabelOf(Preview());
                  ClickAsUser(CloseButtonOf(Preview()));
              })
        .Then([&] { return returned == 1 && !Preview(); }, [&] { ClickAsUser(print); })
        .Then([] { return Preview(); }, [&] { ClickAsUser(CloseButtonOf(Preview())); })
        .Then([&] { return returned == 2; }, [&] { owner.accept(); });
    QTimer::singleShot(0, &owner, [&] {
        if (!user.Wait(10000, gui_test::CloseEveryWindow)) ADD_FAILURE() << "the scenario stopped with " << user.Left() << " steps left";
    });
    owner.exec();
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(pages, QStringList{QStringLiteral("第 1 / 2 页")});
}

class DesignerPreviewTest : public PreviewAsUserTest {
protected:
    void SetUp() override {
        PreviewAsUserTest::SetUp();
        Fill(designer);
    }
    QWidget* Button(const char* name) { return designer.findChild<QPushButton*>(QLatin1String(name)); }
    // Runs the designer modally while the steps run; true when they all did.
    bool Design(UserSteps& user) {
        bool finished = false;
        QTimer::singleShot(0, &designer, [&] {
            finished = user.Wait(10000, gui_test::CloseEveryWindow);
            designer.done(QDialog::Rejected);
        });
        designer.ShowModal();
        return finished;
    }
    TDesignForm designer;
};

TEST_F(DesignerPreviewTest, ItsPreviewClosesOnAClickAndOpensAgain) {
    int opened = 0;
    UserSteps user;
    user.Then([&] { return Exposed(&designer); }, [&] { ClickAsUser(Button("btnpreview")); })
        .Then([] { return Preview(); },
              [&] {
                  ++opened;
                  ClickAsUser(CloseButtonOf(Preview()));
              })
        .Then([] { return !Preview(); }, [&] { ClickAsUser(Button("btnpreview")); })
        .Then([] { return Preview(); },
              [&] {
                  ++opened;
                  ClickAsUser(CloseButtonOf(Preview()));
              })
        .Then([] { return !Preview(); }, [] {});
    EXPECT_TRUE(Design(user)) << user.Left() << " steps left";
    EXPECT_EQ(opened, 2);
}

// The preview shows the report as it was when it opened: a band deleted in
// the designer meanwhile is neither drawn nor touched when the preview is
// resized and drawn again.
TEST_F(DesignerPreviewTest, ABandDeletedWhileThePreviewIsOpenLeavesThePreviewWhole) {
    QImage before;
    QImage after;
    TQRBand* title = designer.Reportfrm().RepDesign().Band(BandKind::Title);
    ASSERT_TRUE(title);
    auto pageImage = [] { return Preview()->findChild<QWidget*>(QStringLiteral("PageView"))->grab().toImage(); };
    auto menu = [&]() -> QMenu* {
        QMenu* pm1 = designer.PopupMenu();
        return Exposed(pm1) ? pm1 : nullptr;
    };
    auto question = []() -> QMessageBox* {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return Exposed(box) ? box : nullptr;
    };
    UserSteps user;
    user.Then([&] { return Exposed(&designer); }, [&] { ClickAsUser(Button("btnpreview")); })
        .Then([] { return Preview(); },
              [&] {
                  before = pageImage();
                  QWidget* band = designer.Surface()->WidgetOf(title);
                  ClickAsUser(band, EmptySpotOf(band), Qt::RightButton);
              })
        .Then(menu,
              [&] {
                  QMenu* pm1 = menu();
                  QAction* del = pm1->findChild<QAction*>(QStringLiteral("itemdel"));
                  ClickAsUser(pm1, pm1->actionGeometry(del).center());
              })
        .Then(question, [&] { ClickAsUser(question()->button(QMessageBox::Ok)); })
        .Then([&] { return !designer.Reportfrm().RepDesign().Band(BandKind::Title); },
              [&] {
                  Preview()->resize(Preview()->width() - 120, Preview()->height() - 160);
                  QApplication::processEvents();
                  after = pageImage();
                  ClickAsUser(CloseButtonOf(Preview()));
              })
        .Then([] { return !Preview(); }, [] {});
    EXPECT_TRUE(Design(user)) << user.Left() << " steps left";
    EXPECT_FALSE(designer.Reportfrm().RepDesign().Band(BandKind::Title));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before.size(), after.size());
}

}  // namespace
