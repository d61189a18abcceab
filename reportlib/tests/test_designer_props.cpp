// The designer's inspector: the name maps, the editors' conversions, the
// string-list dialog, and the inspector on two labels (common properties,
// differing values, the remembered row, the recent-property memory).
#include "reportlib/designer/name_maps.h"
#include "reportlib/designer/prop_editors.h"
#include "reportlib/designer/property_inspector.h"
#include "reportlib/designer/strings_editor_dlg.h"
#include "reportlib/model/qr_controls.h"
#include "reportlib/tests/report_fixtures.h"

#include "testing/user_steps.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kest;
using kesttest::ClickInspectorRow;
using kesttest::DoubleClickInspectorValue;

namespace {

TEST(NameMaps, CaptionsValuesAndPickLists) {
    QString shown = QStringLiteral("untouched");
    EXPECT_TRUE(FindDispName(QStringLiteral("HASDETAIL"), shown, PropCaptionMap()));
    EXPECT_EQ(shown, QStringLiteral("内容区"));
    shown = QStringLiteral("untouched");
    EXPECT_FALSE(FindDispName(QStringLiteral("Tag"), shown, PropCaptionMap()));
    EXPECT_EQ(shown, QStringLiteral("untouched"));
    EXPECT_EQ(PropCaptionMap().size(), 57u);

    const struct {
        PropTypeKind type;
        const char* value;
        bool found;
        const char* display;
    } values[] = {
        {PropTypeKind::Color, "clBlack", true, "黑色"}, {PropTypeKind::Color, "clteal", true, "clTeal"},
        {PropTypeKind::Color, "$00123456", false, ""},  {PropTypeKind::Boolean, "True", true, "True"},
        {PropTypeKind::Other, "clBlack", false, ""},
    };
    for (const auto& c : values) {
        QString display = QStringLiteral("x");
        EXPECT_EQ(DisplayValueOf(c.type, QString::fromUtf8(c.value), display), c.found) << c.value;
        EXPECT_EQ(display, QString::fromUtf8(c.display)) << c.value;
    }
    QString anchors;
    EXPECT_TRUE(DisplaySetValueOf(PropTypeKind::Anchors, QStringLiteral("[akLeft,akTop]"), anchors));
    EXPECT_EQ(anchors, QStringLiteral("[左,上]"));
    EXPECT_FALSE(DisplaySetValueOf(PropTypeKind::Color, QStringLiteral("[akLeft]"), anchors));

    QStringList colors;
    EXPECT_TRUE(FillPickList(PropTypeKind::Color, colors));
    ASSERT_EQ(colors.size(), 52);
    EXPECT_EQ(colors.first(), QStringLiteral("黑色=clBlack"));
    QStringList booleans;
    EXPECT_TRUE(FillPickList(PropTypeKind::Boolean, booleans));
    EXPECT_EQ(booleans, QStringList({"False", "True"}));
    QStringList none;
    EXPECT_FALSE(FillPickList(PropTypeKind::Other, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(PropEditors, Conversions) {
    EXPECT_EQ(IntegerFromText(QStringLiteral("255"), 0, 255), 255);
    try {
        IntegerFromText(QStringLiteral("256"), 0, 255);
        FAIL() << "256 accepted";
    } catch (const EDFPropEditor& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Value must be between 0 and 255"));
    }
    EXPECT_THROW(IntegerFromText(QStringLiteral("12a"), 0, 255), EDFPropEditor);

    EXPECT_EQ(CharToText(32), QStringLiteral("#32"));
    EXPECT_EQ(CharToText('A'), QStringLiteral("A"));
    EXPECT_EQ(CharFromText(QStringLiteral("#65"), 0, 255), 'A');
    EXPECT_EQ(CharFromText(QString(), 0, 255), 0);
    EXPECT_THROW(CharFromText(QStringLiteral("AB"), 0, 255), EDFPropEditor);
    EXPECT_THROW(CharFromText(QStringLiteral("#300"), 0, 255), EDFPropEditor);

    const QStringList anchors{"akLeft", "akTop", "akRight", "akBottom"};
    EXPECT_EQ(SetToText(0, anchors), QStringLiteral("[]"));
    EXPECT_EQ(SetToText(0b0011, anchors), QStringLiteral("[akLeft,akTop]"));

    EXPECT_EQ(ColorFromText(QStringLiteral("绿色=clGreen")), 0x008000u);
    EXPECT_EQ(ColorFromText(QStringLiteral("clRed")), 0x0000FFu);
    EXPECT_EQ(ColorFromText(QStringLiteral("$00FF0000")), 0xFF0000u);
    EXPECT_THROW(ColorFromText(QStringLiteral("greenish")), EDFPropEditor);
}

TEST(PropEditors, EnumerationRefusesAMisspeltNameAndKeepsTheValue) {
    TQRShape shape;
    shape.Shape = 1;
    auto editor = MakePropEditor({&shape}, "Shape");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ValueText(), QStringLiteral("qrsCircle"));
    EXPECT_THROW(editor->SetValueText(QStringLiteral("qrsCirkle")), EDFPropEditor);
    EXPECT_EQ(shape.Shape, 1);
    editor->SetValueText(QStringLiteral("QRSHORLINE"));
    EXPECT_EQ(shape.Shape, 3);
}

TEST(StringsEditor, CountsLines) {
    TELStringsEditorDlg dialog;
    QString label;
    QTimer::singleShot(0, &dialog, [&] {
        label = dialog.findChild<QLabel*>(QStringLiteral("lbLineCount"))->text();
        dialog.accept();
    });
    dialog.SetLines({"a", "b", "c"});
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(label, QStringLiteral("行数: 3"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文本列表编辑器"));
    EXPECT_EQ(dialog.Lines(), QStringList({"a", "b", "c"}));
}

class InspectorTest : public ::testing::Test {
protected:
    InspectorTest() {
        first.setObjectName(QStringLiteral("lblA"));
        second.setObjectName(QStringLiteral("lblB"));
        first.Text = QStringLiteral("甲");
        second.Text = QStringLiteral("乙");
        first.Width = second.Width = 120;
        second.FontSize = 12;
        inspector.resize(229, 400);
        inspector.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    }
    // The first label, black, its colours and Booleans named by the host.
    void ShowFirstWithTheHostsLists() {
        inspector.OnGetValue = [](PropTypeKind type, QString& text) {
            QString shown;
            if (DisplayValueOf(type, text, shown)) text = shown;
        };
        inspector.OnGetPickList = [](PropTypeKind type, QStringList& values) { return FillPickList(type, values); };
        first.FontColor = clBlack;
        inspector.Add(&first);
    }
    QStringList PickList(TPropertyInspectorItem* item) {
        QStringList list;
        item->GetPickList(list);
        return list;
    }
    TPropertyInspector inspector;
    TQRLabel first;
    TQRLabel second;
};

TEST_F(InspectorTest, SeveralObjectsShowTheirCommonPropertiesWithDifferingValuesEmpty) {
    TQRShape shape;
    inspector.AssignObjects({&first, &second});
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Name")));
    ASSERT_TRUE(inspector.FindItem(QStringLiteral("Text")));
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Text")), QString());
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Width")), QStringLiteral("120"));
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Size")), QString());

    // Setting a value writes it to every object.
    inspector.FindItem(QStringLiteral("Text"))->SetValue(QStringLiteral("丙"));
    EXPECT_EQ(first.Text, QStringLiteral("丙"));
    EXPECT_EQ(second.Text, QStringLiteral("丙"));

    inspector.AssignObjects({&first, &shape});
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Width")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Text")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("BrushColor")));
}

TEST_F(InspectorTest, AValueTheEditorRefusesLeavesThePropertyAndTheRow) {
    inspector.Add(&first);
    TPropertyInspectorItem* width = inspector.FindItem(QStringLiteral("Width"));
    EXPECT_THROW(width->SetValue(QStringLiteral("3000000000")), EDFPropEditor);
    EXPECT_EQ(first.Width, 120);
    EXPECT_EQ(width->GetValue(), QStringLiteral("120"));
}

TEST_F(InspectorTest, TheSelectedSubPropertyStaysSelectedAcrossObjects) {
    inspector.Add(&first);
    ClickInspectorRow(inspector, QStringLiteral("Font.Size"));
    inspector.Clear();
    inspector.Add(&second);
    EXPECT_EQ(inspector.CurrentFullCaption(), QStringLiteral("Font.Size"));
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Font"))->Expanded());
    EXPECT_EQ(inspector.CurrentItem()->GetValue(), QStringLiteral("12"));
    EXPECT_EQ(inspector.InplaceEditor()->text(), QStringLiteral("12"));
}

TEST_F(InspectorTest, RecentPropertiesKeepTwentyLinesOnePerClass) {
    for (int i = 0; i < 21; ++i) inspector.AddRecentProp(QStringLiteral("TClass%1").arg(i), QStringLiteral("Width"));
    ASSERT_EQ(inspector.RecentProps().size(), 20);
    EXPECT_EQ(inspector.RecentProps().first(), QStringLiteral("TClass1=Width"));
    inspector.AddRecentProp(QStringLiteral("TClass5"), QStringLiteral("Font.Size"));
    EXPECT_EQ(inspector.RecentProps().size(), 20);
    EXPECT_EQ(inspector.RecentProps().last(), QStringLiteral("TClass5=Font.Size"));
    EXPECT_EQ(inspector.RecentProps().filter(QStringLiteral("TClass5=")).size(), 1);
    inspector.SetRecentCount(-3);
    EXPECT_TRUE(inspector.RecentProps().isEmpty());
}

TEST_F(InspectorTest, SplitterLimitsAndBatchedRebuild) {
    const struct {
        int asked;
        int caption;
    } cases[] = {{10, 40}, {300, 189}, {100, 100}};
    for (const auto& c : cases) {
        inspector.SetSplitter(c.asked);
        EXPECT_EQ(inspector.Splitter(), c.caption) << c.asked;
    }
    const int before = inspector.RebuildCount();
    inspector.BeginUpdate();
    inspector.BeginUpdate();
    inspector.Add(&first);
    inspector.Add(&second);
    inspector.EndUpdate();
    EXPECT_EQ(inspector.RebuildCount(), before);
    inspector.EndUpdate();
    EXPECT_EQ(inspector.RebuildCount(), before + 1);
}

TEST_F(InspectorTest, ColoursAndBooleansThroughTheHostsLists) {
    ShowFirstWithTheHostsLists();
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Color")), QStringLiteral("黑色"));
    TPropertyInspectorItem* color = inspector.FindItem(QStringLiteral("Font.Color"));
    EXPECT_EQ(PickList(color).value(2), QStringLiteral("绿色=clGreen"));
    color->SetValue(QStringLiteral("绿色=clGreen"));
    EXPECT_EQ(first.FontColor, 0x008000u);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Color")), QStringLiteral("绿色"));
    // A colour row's double-click opens the colour dialog; a Boolean row's
    // takes the next entry of its list.
    ClickInspectorRow(inspector, QStringLiteral("Font.Color"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QLineEdit* html = nullptr;
        for (QLineEdit* line : dialog->findChildren<QLineEdit*>())
            if (line->text().startsWith(QLatin1Char('#'))) html = line;
        ASSERT_TRUE(html);
        html->setFocus();
        QTest::keyClick(html, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(html, QStringLiteral("#808000"));
        QTest::keyClick(html, Qt::Key_Tab);
        gui_test::ClickAsUser(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    DoubleClickInspectorValue(inspector);
    EXPECT_EQ(first.FontColor, 0x008080u);  // clOlive
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Color")), QStringLiteral("橄榄色"));
    ClickInspectorRow(inspector, QStringLiteral("Font.Style.fsBold"));
    DoubleClickInspectorValue(inspector);
    EXPECT_TRUE(first.Bold);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[fsBold]"));
    QTest::keyClick(inspector.InplaceEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(first.Bold);
    EXPECT_EQ(inspector.InplaceEditor()->text(), QStringLiteral("False"));

    EXPECT_EQ(SwatchFrame(ToQColor(clBlack)), QColor(Qt::black));
    EXPECT_EQ(SwatchFrame(Qt::white), QColor(Qt::black));
    EXPECT_EQ(SwatchFrame(QColor(0, 0, 128)), QColor(0, 0, 128));
}

// The colour row's drop-down lists the host's colours with their swatches;
// a click on one colours the label.
TEST_F(InspectorTest, AColourPickedFromTheDropDownColoursTheLabel) {
    ShowFirstWithTheHostsLists();
    TPropsPageInplaceEdit* editor = ClickInspectorRow(inspector, QStringLiteral("Font.Color"));
    EXPECT_EQ(editor->text(), QStringLiteral("黑色"));
    gui_test::ClickAsUser(editor->Button());
    QListWidget* list = editor->PickList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 52);
    const int at = list->row(list->findItems(QStringLiteral("绿色=clGreen"), Qt::MatchExactly).value(0));
    list->scrollToItem(list->item(at));
    const QRect entry = list->visualItemRect(list->item(at));
    // Drawn by the colour editor: a green swatch before the caption.
    const QImage drawn = list->viewport()->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(entry.left() + entry.height() / 2, entry.center().y()), QColor(0, 128, 0));
    gui_test::ClickAsUser(list->viewport(), entry.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(first.FontColor, 0x008000u);
    EXPECT_EQ(editor->text(), QStringLiteral("绿色"));
}

// The font row's ellipsis opens the font dialog on the label's font; OK
// writes the dialog's font back. The font name offers the machine's
// families.
TEST_F(InspectorTest, TheFontDialogAndTheFontNameList) {
    first.Font = QFontDatabase::families().value(0);
    first.FontSize = 11;
    inspector.Add(&first);
    TPropertyInspectorItem* font = inspector.FindItem(QStringLiteral("Font"));
    ASSERT_TRUE(font->Editor().Attributes() & xaDialog);
    TPropertyInspectorItem* name = inspector.FindItem(QStringLiteral("Font.Name"));
    EXPECT_EQ(PickList(name), [] {
        QStringList families = QFontDatabase::families();
        families.sort();
        return families;
    }());
    ClickInspectorRow(inspector, QStringLiteral("Font"));
    ASSERT_TRUE(inspector.InplaceEditor()->Button()->isVisible());
    QString preset;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        preset = dialog->currentFont().family();
        QAbstractButton* underline = nullptr;
        for (QAbstractButton* box : dialog->findChildren<QAbstractButton*>())
            if (box->text().contains(QStringLiteral("Underline"))) underline = box;
        ASSERT_TRUE(underline);
        underline->setFocus();
        QTest::keyClick(underline, Qt::Key_Space);
        gui_test::ClickAsUser(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    });
    gui_test::ClickAsUser(inspector.InplaceEditor()->Button());
    EXPECT_EQ(preset, first.Font);
    EXPECT_TRUE(first.UnderLine);
    EXPECT_EQ(first.FontSize, 11);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[fsUnderline]"));
}

// A character property reads and takes the platform's spelling.
class CharHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QChar Mark MEMBER Mark)
public:
    QChar Mark = QLatin1Char(' ');
};

TEST_F(InspectorTest, ACharacterPropertyInThePlatformsSpelling) {
    CharHolder holder;
    inspector.Add(&holder);
    TPropertyInspectorItem* mark = inspector.FindItem(QStringLiteral("Mark"));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->GetValue(), QStringLiteral("#32"));
    mark->SetValue(QStringLiteral("#65"));
    EXPECT_EQ(holder.Mark, QLatin1Char('A'));
    EXPECT_EQ(mark->GetValue(), QStringLiteral("A"));
    EXPECT_THROW(mark->SetValue(QStringLiteral("AB")), EDFPropEditor);
    EXPECT_EQ(holder.Mark, QLatin1Char('A'));
}

}  // namespace

#include "test_designer_props.moc"
