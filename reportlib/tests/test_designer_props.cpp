// The designer's inspector: the name maps, the editors' conversions, the
// string-list dialog, and the inspector on two labels (common properties,
// differing values, the remembered row, the recent-property memory).
#include "reportlib/designer/name_maps.h"
#include "reportlib/designer/prop_editors.h"
#include "reportlib/designer/property_inspector.h"
#include "reportlib/designer/strings_editor_dlg.h"
#include "reportlib/model/qr_controls.h"
#include "reportlib/model/report_color.h"
#include "reportlib/tests/report_fixtures.h"

#include "testing/user_steps.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace kest;
using kesttest::ClickInspectorRow;
using kesttest::ClickListEntry;
using kesttest::OpenInspectorList;
using kesttest::MessageAnswers;
using kesttest::TypeText;
using kesttest::DoubleClickInspectorValue;

namespace {

// A sentinel in the output shows what a miss does to it. A caption that FindDispName cannot find
// leaves "untouched" as it was, while DisplayValueOf further down empties its output when it finds
// nothing. Callers have to allow for that difference.
TEST(NameMaps, CaptionsValuesAndPickLists) {
    QString shown = QStringLiteral("untouched");
    EXPECT_TRUE(FindDispName(QStringLiteral("HASDETAIL"), shown, PropCaptionMap()));
    EXPECT_EQ(shown, QStringLiteral("内容区"));
    shown = QStringLiteral("untouched");
    EXPECT_FALSE(FindDispName(QStringLiteral("Tag"), shown, PropCaptionMap()));
    EXPECT_EQ(shown, QStringLiteral("untouched"));
    // The exact size is pinned, so adding or removing a caption means changing this number too.
    EXPECT_EQ(PropCaptionMap().size(), 57u);

    // The rows cover a colour with a caption, a colour without one, a number, a Boolean and a
    // wrong type. "clteal" comes back as "clTeal", so the lookup ignores case and returns the
    // map's own spelling. "clBlack" under Other misses, because the type decides which names are
    // searched.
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
        // Starts as "x" in every round, so that a miss which failed to empty it would be noticed.
        QString display = QStringLiteral("x");
        EXPECT_EQ(DisplayValueOf(c.type, QString::fromUtf8(c.value), display), c.found) << c.value;
        EXPECT_EQ(display, QString::fromUtf8(c.display)) << c.value;
    }
    QString anchors;
    // The elements are translated one by one, while the brackets, the comma and the order stay.
    // The Color call after it is refused although its text looks like a set, so the type decides
    // and not the text.
    EXPECT_TRUE(DisplaySetValueOf(PropTypeKind::Anchors, QStringLiteral("[akLeft,akTop]"), anchors));
    EXPECT_EQ(anchors, QStringLiteral("[左,上]"));
    EXPECT_FALSE(DisplaySetValueOf(PropTypeKind::Color, QStringLiteral("[akLeft]"), anchors));

    QStringList colors;
    EXPECT_TRUE(FillPickList(PropTypeKind::Color, colors));
    // An assertion that stops the test, since first() below needs a list that is not empty.
    // Entries have the form caption=name, and ColorFromText accepts such an entry whole.
    ASSERT_EQ(colors.size(), 52);
    EXPECT_EQ(colors.first(), QStringLiteral("黑色=clBlack"));
    QStringList booleans;
    EXPECT_TRUE(FillPickList(PropTypeKind::Boolean, booleans));
    EXPECT_EQ(booleans, QStringList({"False", "True"}));
    QStringList none;
    EXPECT_FALSE(FillPickList(PropTypeKind::Other, none));
    EXPECT_TRUE(none.isEmpty());
}

// Each conversion is tried on good text and, where it reads text, on text it must refuse with
// EDFPropEditor. The bounds passed in are inclusive: 255 passes for 0 to 255 and 256 does not.
TEST(PropEditors, Conversions) {
    EXPECT_EQ(IntegerFromText(QStringLiteral("255"), 0, 255), 255);
    // Written as try and catch because the message is checked as well as the type. FAIL ends the
    // test if nothing is thrown.
    try {
        IntegerFromText(QStringLiteral("256"), 0, 255);
        FAIL() << "256 accepted";
    } catch (const EDFPropEditor& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Value must be between 0 and 255"));
    }
    // Trailing letters refuse the whole text; it is not read as 12.
    EXPECT_THROW(IntegerFromText(QStringLiteral("12a"), 0, 255), EDFPropEditor);

    // The space is written as its code, "#32", and a letter as itself. Reading accepts both forms:
    // "#65" gives A, empty text gives character 0 without an error, and two plain characters or a
    // code above the upper bound are refused.
    EXPECT_EQ(CharToText(32), QStringLiteral("#32"));
    EXPECT_EQ(CharToText('A'), QStringLiteral("A"));
    EXPECT_EQ(CharFromText(QStringLiteral("#65"), 0, 255), 'A');
    EXPECT_EQ(CharFromText(QString(), 0, 255), 0);
    EXPECT_THROW(CharFromText(QStringLiteral("AB"), 0, 255), EDFPropEditor);
    EXPECT_THROW(CharFromText(QStringLiteral("#300"), 0, 255), EDFPropEditor);

    const QStringList anchors{"akLeft", "akTop", "akRight", "akBottom"};
    EXPECT_EQ(SetToText(0, anchors), QStringLiteral("[]"));
    // Bit i of the mask stands for entry i of the name list. 0b0011 has bits 0 and 1 set, which
    // gives akLeft and akTop in list order, so reordering the names would change the meaning of a
    // mask.
    EXPECT_EQ(SetToText(0b0011, anchors), QStringLiteral("[akLeft,akTop]"));

    // A whole pick-list entry is accepted and the name after the equals sign counts. Colours keep
    // red in the lowest byte and blue in the third: clRed is 0x0000FF, and $00FF0000 is pure blue.
    EXPECT_EQ(ColorFromText(QStringLiteral("绿色=clGreen")), 0x008000u);
    EXPECT_EQ(ColorFromText(QStringLiteral("clRed")), 0x0000FFu);
    EXPECT_EQ(ColorFromText(QStringLiteral("$00FF0000")), 0xFF0000u);
    EXPECT_THROW(ColorFromText(QStringLiteral("greenish")), EDFPropEditor);
}

// A name that matches no enumerator must throw before anything is written, so Shape is still 1
// afterwards. The upper-case name is then accepted and stores 3, which shows that names are
// matched without regard to case.
TEST(PropEditors, EnumerationRefusesAMisspeltNameAndKeepsTheValue) {
    TQRShape shape;
    shape.Shape = 1;
    // The editor takes a list of objects and a property name, so one editor can serve several
    // selected objects; here the list holds one.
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
    // Queued before Execute, which runs the dialog until it is closed. The timer fires inside that
    // loop, reads the label and accepts; without it nothing would end the dialog. SetLines still
    // comes first in effect, because a zero timer waits for an event loop.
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

// Shared ground for the inspector tests: a shown inspector and two labels that tests add singly or
// together. Nothing is added here, so each test decides what is inspected and which host callbacks
// are set, and sets the callbacks before adding objects where the rows depend on them.
class InspectorTest : public ::testing::Test {
protected:
    InspectorTest() {
        first.setObjectName(QStringLiteral("lblA"));
        second.setObjectName(QStringLiteral("lblB"));
        first.Text = QStringLiteral("甲");
        second.Text = QStringLiteral("乙");
        // The equal widths give the labels one common value, while their texts and font sizes
        // differ. The test on several objects relies on both.
        first.Width = second.Width = 120;
        second.FontSize = 12;
        inspector.resize(229, 400);
        inspector.show();
        // Later tests click rows and grab pixels, which needs the window on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    }
    // The first label, black, its colours and Booleans named by the host.
    void ShowFirstWithTheHostsLists() {
        // DisplayValueOf empties its output on a miss, so the result goes into a local and
        // replaces the text on a hit alone. A colour without a name thus keeps its own spelling
        // instead of showing an empty row.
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

// With several objects a row exists if all of them have the property, and its value is empty where
// they disagree. Width is 120 on both labels and shows; Text and Font.Size differ and show
// nothing. Name is not offered at all for a group.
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

    // A label and a shape share Width. Text belongs to the label and BrushColor to the shape, so
    // neither gets a row.
    inspector.AssignObjects({&first, &shape});
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Width")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Text")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("BrushColor")));
}

TEST_F(InspectorTest, AValueTheEditorRefusesLeavesThePropertyAndTheRow) {
    inspector.Add(&first);
    TPropertyInspectorItem* width = inspector.FindItem(QStringLiteral("Width"));
    // 3000000000 lies above 2147483647, the largest 32-bit signed integer, so the editor has to
    // refuse it rather than let it wrap to a negative width.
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
    // Twenty-one classes are entered, one more than the list holds. The oldest, TClass0, drops out
    // and TClass1 becomes the first line, so the list runs from oldest to newest.
    for (int i = 0; i < 21; ++i) inspector.AddRecentProp(QStringLiteral("TClass%1").arg(i), QStringLiteral("Width"));
    ASSERT_EQ(inspector.RecentProps().size(), 20);
    EXPECT_EQ(inspector.RecentProps().first(), QStringLiteral("TClass1=Width"));
    // TClass5 is already listed. Its old line is replaced and the new one goes to the end, so the
    // count stays at 20 instead of pushing out another class.
    inspector.AddRecentProp(QStringLiteral("TClass5"), QStringLiteral("Font.Size"));
    EXPECT_EQ(inspector.RecentProps().size(), 20);
    EXPECT_EQ(inspector.RecentProps().last(), QStringLiteral("TClass5=Font.Size"));
    EXPECT_EQ(inspector.RecentProps().filter(QStringLiteral("TClass5=")).size(), 1);
    // A negative count acts as zero and empties the list.
    inspector.SetRecentCount(-3);
    EXPECT_TRUE(inspector.RecentProps().isEmpty());
}

TEST_F(InspectorTest, SplitterLimitsAndBatchedRebuild) {
    // The fixture makes the inspector 229 wide. A splitter asked to stand at 10 is raised to 40,
    // and one at 300 is cut to 189, which is 229 less 40, so both columns keep at least 40. A
    // position of 100 lies between the limits and is kept.
    const struct {
        int asked;
        int caption;
    } cases[] = {{10, 40}, {300, 189}, {100, 100}};
    for (const auto& c : cases) {
        inspector.SetSplitter(c.asked);
        EXPECT_EQ(inspector.Splitter(), c.caption) << c.asked;
    }
    // The count is taken relative to this point, because earlier steps may have rebuilt the rows
    // already. BeginUpdate nests: the first EndUpdate leaves one level open and must not rebuild,
    // and the second rebuilds once for both added labels.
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

// Follows a colour and a Boolean through the host's maps: captions are shown in the rows,
// caption=name entries are taken back, and the label itself receives plain values.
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
    // Queued before the double-click, because the colour dialog is modal and holds the call until
    // it closes. The assertions inside leave this function alone, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QLineEdit* html = nullptr;
        // The dialog's field for the hexadecimal colour is recognised by its text, which starts
        // with a hash sign. Its whole content is selected before typing so that the new text
        // replaces it, and Tab leaves the field before OK is clicked.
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
    // The dialog writes red first and the label stores red lowest. #808000 has red 80, green 80
    // and blue 00, which becomes 0x008080.
    EXPECT_EQ(first.FontColor, 0x008080u);  // clOlive
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Color")), QStringLiteral("橄榄色"));
    // Bold starts out false, and the double-click steps from False to True in the pick list. The
    // parent row Font.Style then shows the set with its new member.
    ClickInspectorRow(inspector, QStringLiteral("Font.Style.fsBold"));
    DoubleClickInspectorValue(inspector);
    EXPECT_TRUE(first.Bold);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[fsBold]"));
    // Ctrl+Return steps through the list as the double-click does. From True, the last entry, it
    // wraps round to False.
    QTest::keyClick(inspector.InplaceEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(first.Bold);
    EXPECT_EQ(inspector.InplaceEditor()->text(), QStringLiteral("False"));

    // White is framed in black so that it stands out, while navy is framed in its own colour.
    EXPECT_EQ(SwatchFrame(ToQColor(clBlack)), QColor(Qt::black));
    EXPECT_EQ(SwatchFrame(Qt::white), QColor(Qt::black));
    EXPECT_EQ(SwatchFrame(QColor(0, 0, 128)), QColor(0, 0, 128));
}

// The colour row's drop-down lists the host's colours with their swatches;
// a click on one colours the label.
TEST_F(InspectorTest, AColourPickedFromTheDropDownColoursTheLabel) {
    // Here the choice goes through the real drop-down with mouse clicks, so the button, the list,
    // its drawing and the write to the label are tested together.
    ShowFirstWithTheHostsLists();
    TPropsPageInplaceEdit* editor = ClickInspectorRow(inspector, QStringLiteral("Font.Color"));
    EXPECT_EQ(editor->text(), QStringLiteral("黑色"));
    gui_test::ClickAsUser(editor->Button());
    QListWidget* list = editor->PickList();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 52);
    const int at = list->row(list->findItems(QStringLiteral("绿色=clGreen"), Qt::MatchExactly).value(0));
    // The entry must be scrolled into the viewport before its rectangle is taken, since both the
    // grabbed image and the click use viewport coordinates.
    list->scrollToItem(list->item(at));
    const QRect entry = list->visualItemRect(list->item(at));
    // Drawn by the colour editor: a green swatch before the caption.
    const QImage drawn = list->viewport()->grab().toImage();
    // The swatch is sampled at half an entry height from the left edge and at mid-height. For an
    // entry 20 high that is 10 pixels in, ahead of the caption text.
    EXPECT_EQ(drawn.pixelColor(entry.left() + entry.height() / 2, entry.center().y()), QColor(0, 128, 0));
    gui_test::ClickAsUser(list->viewport(), entry.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(first.FontColor, 0x008000u);
    // The list entry reads caption=name, but after the choice the editor shows the caption alone,
    // as OnGetValue returns it.
    EXPECT_EQ(editor->text(), QStringLiteral("绿色"));
}

// The pen and brush rows' drop-downs draw a sample of each style before
// its name; a click on one takes it.
TEST_F(InspectorTest, PenAndBrushStylesShowTheirSamples) {
    TQRShape shape;
    inspector.Add(&shape);
    // The samples are drawn in the palette's text colour, so counting pixels of exactly this
    // colour measures how much of a sample is drawn.
    const QColor ink = QApplication::palette().color(QPalette::Text);
    // The ink pixels on row y of the image from x0 to x1.
    const auto inkOn = [&](const QImage& image, int y, int x0, int x1) {
        // Both ends are included, and each match adds one. The range has to stop before the
        // style's name, whose text could hold the same colour.
        int count = 0;
        for (int x = x0; x <= x1; ++x) count += image.pixelColor(x, y) == ink;
        return count;
    };
    // Says how much of the sample's middle line is ink: all for a solid style, part for a dashed
    // or crossed one, none for a clear one.
    struct Sample {
        const char* name;
        enum { None, Some, All } ink;
    };
    // One row for each drop-down: the samples to measure, then the style to click, the property it
    // sets and the number expected there. The pen's samples are two entry heights wide and the
    // brush's one.
    const struct {
        const char* row;
        int widthPerHeight;  // the sample is as wide as this many entry heights
        std::vector<Sample> samples;
        const char* chosen;
        const char* prop;
        int value;
    } rows[] = {
        {"Pen.Style", 2, {{"psSolid", Sample::All}, {"psDash", Sample::Some}, {"psClear", Sample::None}}, "psDot",
         "PenStyle", 2},
        {"Brush.Style", 1, {{"bsSolid", Sample::All}, {"bsCross", Sample::Some}, {"bsClear", Sample::None}},
         "bsVertical", "BrushStyle", 3},
    };
    for (const auto& r : rows) {
        QListWidget* list = OpenInspectorList(inspector, QString::fromLatin1(r.row));
        // Grabbed once while the list is open, since the click at the end of the round closes it.
        const QImage drawn = list->viewport()->grab().toImage();
        for (const Sample& sample : r.samples) {
            const QListWidgetItem* item = list->findItems(QLatin1String(sample.name), Qt::MatchExactly).value(0);
            ASSERT_TRUE(item) << sample.name;
            const QRect entry = list->visualItemRect(item);
            EXPECT_EQ(entry.height(), list->fontMetrics().height() + 2) << sample.name;
            // With an entry 16 high at left 0, the pen's sample ends at 2 * 16 - 2 = 30. Counting
            // from 1 to 30 covers 30 pixels, which equals width, so a solid sample must match it
            // exactly. Column 0 is the outline and is checked apart.
            const int right = entry.left() + r.widthPerHeight * entry.height() - 2;  // inside the outline
            const int y = entry.top() + entry.height() / 2;
            const int width = right - entry.left();
            const int inked = inkOn(drawn, y, entry.left() + 1, right);
            if (sample.ink == Sample::All) EXPECT_EQ(inked, width) << sample.name;
            if (sample.ink == Sample::Some) EXPECT_TRUE(inked > 0 && inked < width) << sample.name << " " << inked;
            if (sample.ink == Sample::None) EXPECT_EQ(inked, 0) << sample.name;
            // The outline takes the list's colour, never the ink.
            EXPECT_NE(drawn.pixelColor(entry.left(), y), ink) << sample.name;
        }
        ClickListEntry(list, list->findItems(QLatin1String(r.chosen), Qt::MatchExactly).value(0));
        EXPECT_FALSE(list->isVisible());
        // Read through the meta-object by name, so one loop serves both the pen and the brush
        // property.
        EXPECT_EQ(shape.property(r.prop).toInt(), r.value) << r.row;
        EXPECT_EQ(inspector.InplaceEditor()->text(), QLatin1String(r.chosen));
    }
}

// The host sees each entered text first: it may change it, or apply it
// itself and say so.
TEST_F(InspectorTest, TheHostSeesEveryEnteredValueFirst) {
    // Collects the messages the inspector raises; the last check counts them.
    MessageAnswers answers;
    // The three ways a host can act. It rewrites a text and lets the editor go on with the new
    // one, it applies the value itself and sets handled so that the editor leaves it alone, or it
    // does nothing and the editor judges the text as typed.
    inspector.OnSetValue = [&](PropTypeKind type, QString& value, bool& handled) {
        if (type == PropTypeKind::Color && value == QStringLiteral("红")) value = QStringLiteral("clRed");
        if (type == PropTypeKind::Other && value == QStringLiteral("大")) value = QStringLiteral("16");
        if (value == QStringLiteral("默认")) {
            first.FontSize = 10;
            handled = true;
        }
    };
    inspector.Add(&first);
    // Enters a value as a user would: the old text is selected so that typing replaces it, and
    // Return commits. Pending events are run so that the checks see the finished state.
    const auto type = [&](const QString& row, const QString& text) {
        QWidget* editor = ClickInspectorRow(inspector, row);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        TypeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    // The steps build on each other, so every row states both the size and the colour expected
    // after it. The last text merely begins like the first, matches none of the host's words, and
    // is refused by the editor, leaving size 10.
    const struct {
        const char* row;
        const char* typed;
        int size;
        quint32 color;
        const char* shown;
    } steps[] = {
        {"Font.Size", "大", 16, clBlack, "16"},
        {"Font.Color", "红", 16, 0x0000FF, "clRed"},
        {"Font.Size", "默认", 10, 0x0000FF, "10"},
        {"Font.Size", "大号", 10, 0x0000FF, "10"},  // the editor's own error
    };
    first.FontColor = clBlack;
    for (const auto& step : steps) {
        type(QLatin1String(step.row), QString::fromUtf8(step.typed));
        EXPECT_EQ(first.FontSize, step.size) << step.typed;
        EXPECT_EQ(first.FontColor, step.color) << step.typed;
        EXPECT_EQ(inspector.ValueOf(QLatin1String(step.row)), QString::fromUtf8(step.shown)) << step.typed;
    }
    // One message in all: the refused text raises it, and the three accepted entries raise none.
    EXPECT_EQ(answers.seen.size(), 1);
}

// An object that refers to labels, and has properties that can only be
// read.
class Linked : public QObject {
    Q_OBJECT
    Q_PROPERTY(kest::TQRLabel* Partner MEMBER Partner)
    Q_PROPERTY(kest::TQRLabel* Keeper READ Keeper)
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(int Serial READ Serial)
public:
    // The property has no WRITE, which makes its row read-only. Tests set the public member
    // directly instead.
    kest::TQRLabel* Keeper() const { return keeper; }
    int Serial() const { return 7; }
    kest::TQRLabel* Partner = nullptr;
    kest::TQRLabel* keeper = nullptr;
    int Count = 3;
};

// The kinds mask decides which properties get rows. By default a read-only number such as Serial
// is left out, while a read-only reference such as Keeper is still offered.
TEST_F(InspectorTest, PropertyKindsDecideWhatIsOfferedAndReadOnlyRowsTakeNothing) {
    Linked linked;
    inspector.Add(&linked);
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Count")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Serial")));
    // A reference is offered though it cannot be written.
    ASSERT_TRUE(inspector.FindItem(QStringLiteral("Keeper")));
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Keeper"))->ReadOnly());

    inspector.SetPropKinds(pkProperties | pkReadOnly);
    // Looked up after the mask has changed, because Serial had no row before.
    TPropertyInspectorItem* serial = inspector.FindItem(QStringLiteral("Serial"));
    ASSERT_TRUE(serial);
    EXPECT_TRUE(serial->ReadOnly());
    EXPECT_EQ(serial->GetValue(), QStringLiteral("7"));
    // Typing, Return and a double-click on a read-only row change nothing and end quietly, whereas
    // SetValue called from code throws. Both ways in must leave the 7.
    QWidget* editor = ClickInspectorRow(inspector, QStringLiteral("Serial"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Return);
    DoubleClickInspectorValue(inspector);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Serial")), QStringLiteral("7"));
    EXPECT_THROW(serial->SetValue(QStringLiteral("9")), EDFPropEditor);

    // Linked declares properties and no events, so an events mask leaves no rows. Each call
    // replaces the mask instead of adding to it: after pkProperties alone, Count is back and
    // Serial is gone.
    inspector.SetPropKinds(pkEvents);
    EXPECT_EQ(inspector.Items().Count(), 0);
    inspector.SetPropKinds(pkProperties);
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Count")));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Serial")));
}

// A reference row names its component as the host shows it, offers the
// host's components of its class, refuses others, and opens into the
// component's properties; its rows take the reference colours.
TEST_F(InspectorTest, AComponentReferenceThroughTheHostsComponents) {
    MessageAnswers answers;
    TQRShape shape;
    shape.setObjectName(QStringLiteral("shpC"));
    const std::vector<QObject*> components{&first, &second, &shape};
    // The class asked for comes from the property's type. For Partner that is the label class, so
    // the two labels are named and the shape is passed over.
    inspector.OnGetComponentNames = [&](const QMetaObject& cls, QStringList& names) {
        for (QObject* component : components)
            if (component->metaObject()->inherits(&cls)) names << component->objectName();
    };
    // Names are compared without regard to case, so typing "lbla" finds lblA. When nothing
    // matches, found is left as the caller set it.
    inspector.OnGetComponent = [&](const QString& name, QObject*& found) {
        for (QObject* component : components)
            if (component->objectName().compare(name, Qt::CaseInsensitive) == 0) found = component;
    };
    // Upper case marks the text that came through this callback. Rows show LBLB, while the
    // drop-down keeps the components' real names.
    inspector.OnGetComponentName = [](QObject*, QString& name) { name = name.toUpper(); };
    // The colour is set for Count alone; for other rows it stays untouched and the inspector's own
    // colours apply.
    inspector.OnGetCaptionColor = [](PropTypeKind, const QString& prop, QColor& color) {
        if (prop == QLatin1String("Count")) color = Qt::blue;
    };
    Linked linked;
    linked.keeper = &second;
    inspector.Add(&linked);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Keeper")), QStringLiteral("LBLB"));
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Partner")), QString());

    QListWidget* list = OpenInspectorList(inspector, QStringLiteral("Partner"));
    // The entries follow the order of components, so index 1 is lblB and choosing it must store
    // the second label.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("lblA"));
    ClickListEntry(list, list->item(1));
    EXPECT_EQ(linked.Partner, &second);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Partner")), QStringLiteral("LBLB"));

    const auto type = [&](const QString& text) {
        QWidget* line = ClickInspectorRow(inspector, QStringLiteral("Partner"));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        // Delete matters for the empty text used further down. Typing nothing over a selection
        // would leave the old name standing, so the reference could not be cleared this way.
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Two different refusals: shpC exists but is of the wrong class, and nobody does not exist.
    // The messages are cleared in each round so that exactly one is expected each time, and
    // Partner keeps the second label.
    for (const char* refused : {"shpC", "nobody"}) {
        answers.seen.clear();
        type(QLatin1String(refused));
        EXPECT_EQ(linked.Partner, &second) << refused;
        EXPECT_EQ(answers.seen, QStringList{QStringLiteral("|Invalid property value")}) << refused;
    }
    type(QStringLiteral("lbla"));
    EXPECT_EQ(linked.Partner, &first);

    // A set reference opens into rows for its target, with the reference's name as prefix. The
    // value is the first label's own width. Name is left out there.
    TPropertyInspectorItem* width = inspector.FindItem(QStringLiteral("Partner.Width"));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->GetValue(), QStringLiteral("120"));
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Partner.Name")));
    // Reference rows take dark red and the rows beneath them green, while Count takes the host's
    // blue. Changing the reference colour afterwards must show at once, without adding the object
    // again.
    EXPECT_EQ(inspector.DisplayCaptionColor(inspector.FindItem(QStringLiteral("Partner"))), QColor(128, 0, 0));
    EXPECT_EQ(inspector.DisplayCaptionColor(width), QColor(0, 128, 0));
    EXPECT_EQ(inspector.DisplayCaptionColor(inspector.FindItem(QStringLiteral("Keeper"))), QColor(128, 0, 0));
    EXPECT_EQ(inspector.DisplayCaptionColor(inspector.FindItem(QStringLiteral("Count"))), QColor(Qt::blue));
    inspector.SetComponentRefColor(Qt::darkCyan);
    EXPECT_EQ(inspector.DisplayCaptionColor(inspector.FindItem(QStringLiteral("Partner"))), QColor(Qt::darkCyan));

    // An empty text is a valid value here and stores null. With no target, the row has nothing to
    // open into.
    type(QString());
    EXPECT_EQ(linked.Partner, nullptr);
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Partner"))->CanExpand());

    // The reference is set again first, so that the row could expand and the setting alone is what
    // stops it. Switching the setting back brings the rows under it back.
    linked.Partner = &first;
    inspector.SetExpandComponentRefs(false);
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Partner"))->CanExpand());
    EXPECT_FALSE(inspector.FindItem(QStringLiteral("Partner.Width")));
    inspector.SetExpandComponentRefs(true);
    EXPECT_TRUE(inspector.FindItem(QStringLiteral("Partner.Width")));
}

// The families a font test opens, as a definition file names them: the
// machine's default and, when the machine has them, one whose plain face
// is named otherwise than "Regular" (a "Roman", a "Book") and one whose
// plain face is "Regular".
QStringList FontTestFamilies() {
    // Qt may append a foundry in brackets to a family name. Cutting at " [" turns "Courier
    // [Foundry]" into "Courier", the form compared with the label's font.
    QStringList families{QFontInfo(QFont()).family().section(QStringLiteral(" ["), 0, 0)};
    bool regular = false;
    bool otherwise = false;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = listed.section(QStringLiteral(" ["), 0, 0);
        const QString plain = QFontInfo(QFont(family)).styleName();
        // A family is skipped if the resolved plain style is not one of its own, or if it is
        // already listed.
        if (!QFontDatabase::styles(family).contains(plain) || families.contains(family)) continue;
        // Refers to the flag for this family's kind, so at most one family of each kind is added.
        // With the default family the list holds one to three names.
        bool& taken = plain == QLatin1String("Regular") ? regular : otherwise;
        if (!taken) families << family;
        taken = true;
    }
    return families;
}

// Whether the family has a face of its own that is bold and italic as asked.
bool HasFace(const QString& family, bool bold, bool italic) {
    // Looks through the faces the family lists, so a bold or slanted look that Qt would synthesise
    // does not count as a face.
    for (const QString& face : QFontDatabase::styles(family)) {
        const QFont font = QFontDatabase::font(family, face, 12);
        if (font.bold() == bold && font.italic() == italic) return true;
    }
    return false;
}

// Adds the handling of the modal font dialog. WorkTheFontDialog opens it and presses OK, and the
// callback passed in does the test's own work while it is open.
class FontDialogTest : public InspectorTest {
protected:
    // Opens the font row's dialog with its ellipsis, hands the dialog to
    // work, then presses OK unless work closed it.
    void WorkTheFontDialog(const std::function<void(QFontDialog&)>& work) {
        // The label is added afresh because the tests change its fields directly, and the rows
        // have to be built from the new values.
        inspector.Clear();
        inspector.Add(&first);
        ClickInspectorRow(inspector, QStringLiteral("Font"));
        ASSERT_TRUE(inspector.InplaceEditor()->Button()->isVisible());
        // Queued before the button is clicked, since the click does not return while the modal
        // dialog is open. That also keeps the captured references valid when this runs.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) return ADD_FAILURE() << "no font dialog";
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            work(*dialog);
            // The callback may have closed the dialog itself, in which case there is no OK left to
            // press.
            if (dialog->isVisible())
                gui_test::ClickAsUser(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
        gui_test::ClickAsUser(inspector.InplaceEditor()->Button());
    }
    static void TickUnderline(QFontDialog& dialog) {
        // The box is found by part of its label, so a mnemonic mark in front of the word does not
        // matter. The space key toggles it, which means it has to start unticked.
        for (QAbstractButton* box : dialog.findChildren<QAbstractButton*>())
            if (box->text().contains(QStringLiteral("Underline"))) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
                return;
            }
        ADD_FAILURE() << "no underline box";
    }
    // The dialog's list of the shown family's faces.
    static QListView* FaceList(QFontDialog& dialog) {
        const QFont shown = dialog.currentFont();
        const QStringList faces = QFontDatabase::styles(shown.family());
        // The dialog holds several lists. The face list is the one that contains the current style
        // and whose every row is a style of the shown family. The first condition is needed as
        // well, because an empty list would pass the second.
        for (QListView* list : dialog.findChildren<QListView*>()) {
            QStringList rows;
            for (int i = 0; i < list->model()->rowCount(); ++i) rows << list->model()->index(i, 0).data().toString();
            if (rows.contains(shown.styleName()) && std::all_of(rows.begin(), rows.end(), [&](const QString& row) {
                    return faces.contains(row);
                }))
                return list;
        }
        return nullptr;
    }
};

// The font row's ellipsis opens the font dialog on the label's font and
// face; OK writes back what the dialog says, so ticking underline changes
// nothing else, whatever the family names its faces. The font name offers
// the machine's families.
TEST_F(FontDialogTest, TheDialogOpensOnTheLabelsFaceAndOkKeepsTheStyle) {
    inspector.Add(&first);
    // The attributes are bit flags; the dialog flag is the one tested here.
    ASSERT_TRUE(inspector.FindItem(QStringLiteral("Font"))->Editor().Attributes() & xaDialog);
    EXPECT_EQ(PickList(inspector.FindItem(QStringLiteral("Font.Name"))), [] {
        QStringList families = QFontDatabase::families();
        families.sort();
        return families;
    }());

    // Each family is tried with all four combinations of bold and italic, so at most 3 * 4 = 12
    // dialogs are opened.
    for (const QString& family : FontTestFamilies())
        for (const auto& [bold, italic] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            const QString which = QStringLiteral("%1 bold %2 italic %3").arg(family).arg(bold).arg(italic);
            first.Font = family;
            first.FontSize = 11;
            first.Bold = bold;
            first.Italic = italic;
            // The round before ticked underline, so it is cleared here; otherwise the space key
            // would untick it.
            first.UnderLine = false;
            QFont preset;
            WorkTheFontDialog([&](QFontDialog& dialog) {
                // Kept from before the tick, so that it shows what the dialog was opened with.
                preset = dialog.currentFont();
                TickUnderline(dialog);
            });
            EXPECT_EQ(preset.family().section(QStringLiteral(" ["), 0, 0), family) << which.toStdString();
            // What the dialog preselects is compared only where the family has such a face,
            // because otherwise it has none of its own to select. The checks on the label below
            // hold in every case: bold and italic must survive OK even then.
            if (HasFace(family, bold, italic)) {
                EXPECT_EQ(preset.bold(), bold) << which.toStdString();
                EXPECT_EQ(preset.italic(), italic) << which.toStdString();
            }
            EXPECT_EQ(first.Font, family) << which.toStdString();
            EXPECT_EQ(first.Bold, bold) << which.toStdString();
            EXPECT_EQ(first.Italic, italic) << which.toStdString();
            EXPECT_TRUE(first.UnderLine) << which.toStdString();
            EXPECT_EQ(first.FontSize, 11) << which.toStdString();
        }
    first.Bold = first.Italic = first.UnderLine = false;
    // A last round with a plain font, so that underline is the sole member of the set the row
    // shows.
    WorkTheFontDialog(TickUnderline);
    EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[fsUnderline]"));
}

// A face clicked in the dialog's face list is what the label takes.
TEST_F(FontDialogTest, AFaceChosenInTheDialogIsWrittenBack) {
    for (const QString& family : FontTestFamilies()) {
        QString boldFace;
        // The search does not stop at the first hit, so with several upright bold faces the last
        // one listed is used. A family without one is skipped.
        for (const QString& face : QFontDatabase::styles(family))
            if (QFontDatabase::font(family, face, 12).bold() && !QFontDatabase::font(family, face, 12).italic())
                boldFace = face;
        if (boldFace.isEmpty()) continue;
        first.Font = family;
        first.Bold = first.Italic = false;
        WorkTheFontDialog([&](QFontDialog& dialog) {
            QListView* faces = FaceList(dialog);
            if (!faces) return ADD_FAILURE() << "no face list for " << family.toStdString();
            // Searches from the first row for the exact face name and stops at one hit. An exact
            // match is needed because one face name can be part of another.
            const QModelIndex row = faces->model()->match(faces->model()->index(0, 0), Qt::DisplayRole, boldFace, 1,
                                                          Qt::MatchExactly).value(0);
            // The row has to be in view before its rectangle is used for the click.
            faces->scrollTo(row);
            gui_test::ClickAsUser(faces->viewport(), faces->visualRect(row).center());
            // Checked before OK, so a click that missed is told apart from a fault in writing
            // back.
            EXPECT_EQ(dialog.currentFont().styleName(), boldFace);
        });
        EXPECT_TRUE(first.Bold) << family.toStdString();
        EXPECT_FALSE(first.Italic) << family.toStdString();
        EXPECT_EQ(first.Font, family);
        EXPECT_EQ(inspector.ValueOf(QStringLiteral("Font.Style")), QStringLiteral("[fsBold]"));
    }
}

// A character property reads and takes the platform's spelling.
class CharHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QChar Mark MEMBER Mark)
public:
    // A space to begin with, so the first value read must be the numeric spelling.
    QChar Mark = QLatin1Char(' ');
};

TEST_F(InspectorTest, ACharacterPropertyInThePlatformsSpelling) {
    CharHolder holder;
    inspector.Add(&holder);
    TPropertyInspectorItem* mark = inspector.FindItem(QStringLiteral("Mark"));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->GetValue(), QStringLiteral("#32"));
    // The same character goes in as a code and comes out as a letter, since A is written as
    // itself. A text of two characters is then refused and the stored A stays.
    mark->SetValue(QStringLiteral("#65"));
    EXPECT_EQ(holder.Mark, QLatin1Char('A'));
    EXPECT_EQ(mark->GetValue(), QStringLiteral("A"));
    EXPECT_THROW(mark->SetValue(QStringLiteral("AB")), EDFPropEditor);
    EXPECT_EQ(holder.Mark, QLatin1Char('A'));
}

}  // namespace

#include "test_designer_props.moc"
