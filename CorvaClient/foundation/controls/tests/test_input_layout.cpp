// Inputs made from a list: each kind under its name with its first state,
// label-input pairs placed row by row, Enter in an edit, a choice or a date
// running the window's handler, also after the layout object is gone, and a
// click on a button or a box running its own.
#include "CorvaClient/foundation/controls/input_layout.h"

#include "CorvaClient/foundation/controls/kest_label_edit.h"
#include "testing/gui_test_env.h"
#include "testing/user_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

struct KindCase {
    InputSpec spec;
    const char* className;
    // The input's state as text: checked, current item, echo mode or digits.
    QString state;
};

QString StateOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isCheckable() ? QString::number(b->isChecked()) : "";
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText() + (c->isEditable() ? "+" : "");
    if (auto* e = qobject_cast<TKestLabelEdit*>(w)) return e->MustDigital() ? "digits" : "";
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->echoMode() == QLineEdit::Password) return "hidden";
        return e->validator() ? "number" : "";
    }
    if (auto* d = qobject_cast<QDateEdit*>(w)) return d->displayFormat();
    return {};
}

TEST(InputLayoutTest, EachKindIsMadeUnderItsNameInItsFirstState) {
    const KindCase cases[] = {
        {controls::Edit("EdtBrand"), "QLineEdit", ""},
        {controls::LabelEdit("edtCode"), "TKestLabelEdit", ""},
        {controls::Digits("edtxingyong"), "TKestLabelEdit", "digits"},
        {controls::Number("price1"), "QLineEdit", "number"},
        {controls::Password("pwdedt"), "QLineEdit", "hidden"},
        {controls::Choice("cbbpackage", {"位置", "包装", "体积"}, 2), "QComboBox", "体积"},
        {controls::EditableChoice("cbbzq", {"现金交易", "5"}), "QComboBox", "现金交易+"},
        {controls::Check("chkmystock", "我的库存", true), "QCheckBox", "1"},
        {controls::Check("EmptyBox", "零库存不显示"), "QCheckBox", "0"},
        {controls::Radio("anyradio", "任意匹配", true), "QRadioButton", "1"},
        {controls::Date("date1"), "QDateEdit", "yyyy-MM-dd"},
        {controls::Memo("edtmemo", "备注"), "QPlainTextEdit", ""},
        {controls::Button("qryfind", "查询"), "QPushButton", ""},
    };
    for (const KindCase& c : cases) {
        QWidget window;
        auto* grid = new QGridLayout(&window);
        TInputLayout inputs(&window, grid);
        QWidget* made = inputs.Add(c.spec);
        ASSERT_NE(made, nullptr) << c.spec.name;
        EXPECT_EQ(made->objectName(), QLatin1String(c.spec.name));
        EXPECT_STREQ(made->metaObject()->className(), c.className) << c.spec.name;
        EXPECT_EQ(StateOf(made), c.state) << c.spec.name;
        EXPECT_EQ(inputs.Find(c.spec.name), made);
        EXPECT_EQ(window.findChild<QWidget*>(QLatin1String(c.spec.name)), made);
    }
}

QString TextAt(QGridLayout* grid, int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    if (!item || !item->widget()) return {};
    if (auto* label = qobject_cast<QLabel*>(item->widget())) return label->text();
    return item->widget()->objectName();
}

TEST(InputLayoutTest, PairsFillRowsAndAMemoTakesARowOfItsOwn) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    TInputLayout inputs(&window, grid, 2);
    inputs.Add({controls::LabelEdit("edtCode", "公司编码*"), controls::Choice("LevelBox", {"诚信"}, 0, "交易评级"),
                controls::LabelEdit("edtName", "公司名称*"), controls::Memo("edtmemo", "备注"),
                controls::Check("chk", "勾选")});
    EXPECT_EQ(TextAt(grid, 0, 0), "公司编码*");
    EXPECT_EQ(TextAt(grid, 0, 1), "edtCode");
    EXPECT_EQ(TextAt(grid, 0, 2), "交易评级");
    EXPECT_EQ(TextAt(grid, 0, 3), "LevelBox");
    EXPECT_EQ(TextAt(grid, 1, 1), "edtName");
    EXPECT_EQ(TextAt(grid, 2, 0), "备注");
    EXPECT_EQ(TextAt(grid, 2, 1), "edtmemo");
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(inputs.Find("edtmemo")), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(columnSpan, 3);
    // A check box has no label; its pair's label cell stays empty, so that
    // what follows on the row stands in the columns of the rows above.
    EXPECT_EQ(TextAt(grid, 3, 0), "");
    EXPECT_EQ(TextAt(grid, 3, 1), "chk");
}

TEST(InputLayoutTest, WithoutPairsAnUnlabelledInputTakesTheNextCell) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    TInputLayout inputs(&window, grid);
    inputs.Add({controls::Check("EmptyBox", "不显示零库存"), controls::Edit("edtlocation", "位置")});
    EXPECT_EQ(TextAt(grid, 0, 0), "EmptyBox");
    EXPECT_EQ(TextAt(grid, 0, 1), "位置");
    EXPECT_EQ(TextAt(grid, 0, 2), "edtlocation");
}

TEST(InputLayoutTest, EnterInAnEditAChoiceOrADateRunsTheHandler) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    int runs = 0;
    {
        // The window keeps its inputs when the layout object is gone, as
        // when it was a local of the window's constructor.
        TInputLayout inputs(&window, grid);
        inputs.OnEnter([&] { ++runs; });
        inputs.Add({controls::Edit("EdtBrand"), controls::Choice("cbbbrand", {"品牌", "年份"}),
                    controls::EditableChoice("cbbzq", {"5"}), controls::Date("date1"),
                    controls::Check("EmptyBox", "x")});
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* name : {"EdtBrand", "cbbbrand", "date1"}) {
        auto* input = window.findChild<QWidget*>(QLatin1String(name));
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Return);
    }
    window.findChild<QComboBox*>("cbbzq")->lineEdit()->setFocus();
    QTest::keyClick(window.findChild<QComboBox*>("cbbzq")->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(runs, 4);
    // A check box is no search input.
    QTest::keyClick(window.findChild<QCheckBox*>("EmptyBox"), Qt::Key_Return);
    EXPECT_EQ(runs, 4);
}

TEST(InputLayoutTest, AClickOnAButtonOrABoxRunsItsOwnHandler) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    QStringList runs;
    QPushButton* find = nullptr;
    QCheckBox* detailed = nullptr;
    {
        TInputLayout inputs(&window, grid);
        inputs.Add({controls::Edit("EdtCode").OnClick([&] { runs << "EdtCode"; }),
                    controls::Button("BtnFind", "查询").Into(&find).OnClick([&] { runs << "BtnFind"; }),
                    controls::Check("chkDetail", "明细").OnClick([&] { runs << "chkDetail"; }).Into(&detailed)});
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(detailed, nullptr);
    gui_test::ClickAsUser(window.findChild<QLineEdit*>("EdtCode"));
    gui_test::ClickAsUser(find);
    // On its box: a check box takes clicks only on the box and its caption.
    gui_test::ClickAsUser(detailed, QPoint(6, detailed->height() / 2));
    EXPECT_EQ(runs, (QStringList{"BtnFind", "chkDetail"}));
    EXPECT_TRUE(detailed->isChecked());
}

}  // namespace
