// Each ribbon button shows a picture of its own that says what it does:
// the table names a picture for every button, each picture is in the
// program, and two buttons look alike only where the table says they do
// the same.
#include "CorvaClient/shell/action_table.h"
#include "CorvaClient/shell/main_form.h"
#include "CorvaClient/shell/ribbon.h"
#include "CorvaClient/shell/ribbon_icons.h"
#include "testing/shell_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QToolButton>

namespace {

// Collects the action names in ribbon order. The "|" entries are separators and have no action or
// picture. Both tests walk this list, look up each name in the icon table and compare pictures by
// digest.
QStringList RibbonButtons() {
    QStringList buttons;
    for (const auto& tab : shell::RibbonLayout())
        for (const auto& group : tab.groups)
            for (const char* button : group.buttons)
                if (QLatin1String(button) != QLatin1String("|")) buttons << QLatin1String(button);
    return buttons;
}

// Gives the first table entry for the action, or null if the table has none.
const shell::RibbonIcon* EntryOf(const QString& action) {
    for (const shell::RibbonIcon& entry : shell::RibbonIcons())
        if (action == QLatin1String(entry.action)) return &entry;
    return nullptr;
}

// Whether the table says the two do the same.
bool MeanTheSame(const QString& a, const QString& b) {
    // The link may be written on either entry, so both directions are tried. It is followed one
    // step only: if A and C both name B, then A and B match, but A and C do not.
    const shell::RibbonIcon* ea = EntryOf(a);
    const shell::RibbonIcon* eb = EntryOf(b);
    return (ea && ea->sameAs && b == QLatin1String(ea->sameAs)) || (eb && eb->sameAs && a == QLatin1String(eb->sameAs));
}

QByteArray Digest(const QImage& image) {
    // One common pixel format, so equal pictures stored in different formats give equal digests.
    // With four bytes per pixel the rows have no padding that could disturb the hash.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    return QCryptographicHash::hash(QByteArrayView(argb.constBits(), argb.sizeInBytes()), QCryptographicHash::Md5);
}

TEST(RibbonIcons, EveryButtonHasItsOwnPictureInTheProgram) {
    const QStringList buttons = RibbonButtons();
    QHash<QByteArray, QString> seen;  // picture -> the first action showing it
    for (const QString& action : buttons) {
        const shell::RibbonIcon* entry = EntryOf(action);
        ASSERT_NE(entry, nullptr) << action.toStdString();
        const QString path = shell::RibbonIconPath(entry->icon);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // The ribbon test asks for 32 by 32 pixels, and QIcon does not enlarge a smaller picture.
        EXPECT_GE(image.width(), 32) << path.toStdString();
        const QByteArray digest = Digest(image);
        // A repeated picture is compared with the first action that showed it, because that one
        // stays in the map.
        if (seen.contains(digest))
            EXPECT_TRUE(MeanTheSame(seen.value(digest), action))
                << action.toStdString() << " looks like " << seen.value(digest).toStdString();
        else
            seen.insert(digest, action);
    }
    // The other direction: an entry for an action without a button is an error, and an entry that
    // names another must use the same icon as that one.
    for (const shell::RibbonIcon& entry : shell::RibbonIcons()) {
        EXPECT_TRUE(buttons.contains(QLatin1String(entry.action))) << entry.action << " has no button";
        if (entry.sameAs) EXPECT_EQ(QLatin1String(EntryOf(QLatin1String(entry.sameAs))->icon), QLatin1String(entry.icon));
    }
}

class RibbonPicturesTest : public shelltest::ShellTest {};

TEST_F(RibbonPicturesTest, TheMainWindowsButtonsShowTheTablesPictures) {
    LogIn();
    TMainForm form;
    QHash<QByteArray, QString> seen;
    for (const QString& action : RibbonButtons()) {
        // Buttons are found by object name, which is btn_ followed by the action name.
        auto* button = form.Ribbon()->findChild<QToolButton*>(QStringLiteral("btn_") + action);
        ASSERT_NE(button, nullptr) << action.toStdString();
        const QImage shown = button->icon().pixmap(QSize(32, 32)).toImage();
        ASSERT_FALSE(shown.isNull()) << action.toStdString();
        // The expected picture goes through QIcon at the same size, so any scaling affects both
        // sides alike.
        EXPECT_EQ(Digest(shown), Digest(QIcon(shell::RibbonIconPath(EntryOf(action)->icon)).pixmap(QSize(32, 32)).toImage()))
            << action.toStdString();
        const QByteArray digest = Digest(shown);
        if (seen.contains(digest))
            EXPECT_TRUE(MeanTheSame(seen.value(digest), action))
                << action.toStdString() << " looks like " << seen.value(digest).toStdString();
        // This replaces an earlier action with the same picture, so here the next repeat is
        // compared with the latest one and not with the first.
        seen.insert(digest, action);
    }
}

}  // namespace
