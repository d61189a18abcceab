// Fields, content files, overprint and the fill of single values.
#include "reportlib/format/content_loader.h"
#include "reportlib/model/qr_controls.h"
#include "reportlib/tests/report_fixtures.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kest;
using namespace kesttest;

namespace {

// googletest makes a new fixture for each test, so the form starts with its stored layout, the log
// is empty and the folder holds no files.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loaders get this sink as an argument; tests compare the collected lines exactly,
        // which also shows when nothing was logged.
        log = [this](const QString& line) { logged << line; };
    }
    // Wraps the body in Root and writes it to a new file, c1.xml, then c2.xml and so on, so that
    // several loads in one test do not overwrite each other's content.
    QString Content(const QString& body) {
        const QString path = dir.filePath(QStringLiteral("c%1.xml").arg(++files));
        WriteBytes(path, (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Root>") + body +
                          QStringLiteral("</Root>"))
                             .toUtf8());
        return path;
    }
    QStringList Column(int field) const {
        QStringList values;
        for (int row = 0; row < form.ds().RowCount(); ++row) values << form.ds().Value(row, field);
        return values;
    }
    // T must be the class that AddControl makes for the given kind, otherwise the cast yields
    // null. The band is one of those the stored layout already has.
    template <typename T>
    T* Add(BandKind kind, ControlKind control, const char* name) {
        TQRBand* band = form.RepDesign().Band(kind);
        auto* added = dynamic_cast<T*>(band->AddControl(control));
        added->setObjectName(QLatin1String(name));
        return added;
    }
    QTemporaryDir dir;
    int files = 0;
    TReportfrm form;
    QStringList logged;
    LogSink log;
};

// Element names are matched to fields without regard to case, in both directions of spelling. An
// element without a field, here Remark, is dropped without a log line. Fields made by LoadDbFields
// are 1024 wide.
TEST_F(ContentTest, RowsFillFieldsByNameIgnoringCase) {
    LoadDbFields(form, {"pmodel", "pquantity"}, log);
    LoadContentFile(form,
                    Content(QStringLiteral(
                        "<Records><Record><pmodel>LM358</pmodel><PQuantity>10</PQuantity><Remark>x</Remark></Record>"
                        "<Record><PMODEL>NE555</PMODEL><pquantity>20</pquantity></Record></Records>")),
                    log);
    EXPECT_EQ(Column(0), QStringList({"LM358", "NE555"}));
    EXPECT_EQ(Column(1), QStringList({"10", "20"}));
    EXPECT_EQ(form.ds().Fields().at(0).width, 1024);
    EXPECT_TRUE(logged.isEmpty());
}

// An empty Records element and a file without one come to the same: no row, and no exception. The
// form is used twice, so the second LoadDbFields also has to work on a data set that is already
// open.
TEST_F(ContentTest, EmptyRecordsAndMissingRecordsGiveNoRow) {
    for (const QString& body : {QStringLiteral("<Records/>"), QStringLiteral("<Customer>A</Customer>")}) {
        LoadDbFields(form, {"pmodel"}, log);
        LoadContentFile(form, Content(body), log);
        EXPECT_EQ(form.ds().RowCount(), 0) << body.toStdString();
    }
}

TEST_F(ContentTest, FieldListsWithEmptyOrRepeatedNames) {
    // The trailing semicolon makes the split return a, b and an empty name; the empty name is
    // passed over, so two fields remain and nothing is logged.
    LoadDbFields(form, QStringLiteral("a;b;").split(QLatin1Char(';')), log);
    ASSERT_TRUE(form.ds().Active());
    EXPECT_EQ(form.ds().Fields().size(), 2u);
    EXPECT_TRUE(logged.isEmpty());

    // Names that differ only in case are duplicates. The error is logged, not thrown, and it
    // leaves the data set closed.
    LoadDbFields(form, {"a", "A"}, log);
    EXPECT_FALSE(form.ds().Active());
    EXPECT_EQ(logged, QStringList{QStringLiteral("LoadDbFields Error Duplicate field name 'A'")});
    // The closed data set shows itself only at the next step, when content is loaded. The
    // exception is caught by hand because its text is checked as well as its type.
    try {
        LoadContentFile(form, Content(QString()), log);
        FAIL() << "a closed data set takes no content";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "数据集处于关闭状态");
    }
}

// The design fields come with one row of single spaces. A missing content file is no error, but
// that blank row must go, or it would print as an empty record.
TEST_F(ContentTest, MissingContentFileLeavesTheDataSetOpenAndEmpty) {
    CreateDesignFields(form, {"pmodel", "pprice"});
    ASSERT_EQ(form.ds().RowCount(), 1);
    EXPECT_EQ(form.ds().Value(0, 1), QStringLiteral(" "));
    LoadContentFile(form, dir.filePath(QStringLiteral("none.xml")), log);
    EXPECT_TRUE(form.ds().Active());
    EXPECT_EQ(form.ds().RowCount(), 0);
}

TEST_F(ContentTest, MalformedContentFails) {
    LoadDbFields(form, {"a"}, log);
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    // Records is closed by the end tag of Root, so the parser fails. Unlike a missing file, this
    // reaches the caller as an exception.
    WriteBytes(path, "<Root><Records></Root>");
    EXPECT_THROW(LoadContentFile(form, path, log), std::runtime_error);
}

// The width counts a Chinese character as two units: of 1100 ASCII characters 1024 stay, of 600
// Chinese ones 512, which is 1024 divided by 2. No character is cut in half.
TEST_F(ContentTest, LongValuesAreCutToTheFieldWidth) {
    LoadDbFields(form, {"v", "w"}, log);
    const QString ascii(1100, QLatin1Char('x'));
    const QString chinese(600, QChar(0x4E2D));
    LoadContentFile(
        form, Content(QStringLiteral("<Records><Record><v>%1</v><w>%2</w></Record></Records>").arg(ascii, chinese)),
        log);
    EXPECT_EQ(form.ds().Value(0, 0), ascii.left(1024));
    EXPECT_EQ(form.ds().Value(0, 1), chinese.left(512));
}

// One value goes to one control. Two controls named Customer compete here, in different bands, and
// the title label stays empty although the title stands higher on the page.
TEST_F(ContentTest, SingleValuesFillTheFirstLabelOrMemoOfThatName) {
    auto* sum = Add<TQRMemo>(BandKind::Summary, ControlKind::MultiText, "Customer");
    auto* title = Add<TQRLabel>(BandKind::Title, ControlKind::StaticText, "Customer");
    // A dynamic text takes its text from a field, so it is passed over even though it bears the
    // name; the value goes on to the memo in the page footer.
    auto* dbt = Add<TQRDBText>(BandKind::Title, ControlKind::DynamicText, "Remark");
    auto* remark = Add<TQRMemo>(BandKind::PageFooter, ControlKind::MultiText, "Remark");
    // Controls lying directly on the page are outside the search, so this label stays empty. The
    // element Nobody matches no control and does no harm.
    auto* onPage = dynamic_cast<TQRLabel*>(form.RepDesign().AddPageControl(ControlKind::StaticText));
    onPage->setObjectName(QStringLiteral("Today"));
    LoadDbFields(form, {"pmodel"}, log);
    LoadContentFile(form,
                    Content(QStringLiteral("<customer>华联</customer><REMARK>a#13#10b</REMARK>"
                                           "<Today>2024-03-05</Today><Nobody>x</Nobody>")),
                    log);
    // The summary band comes first in the stored layout.
    EXPECT_EQ(sum->Lines, QStringList{QStringLiteral("华联")});
    EXPECT_TRUE(title->Text.isEmpty());
    EXPECT_TRUE(dbt->Field.isEmpty());
    EXPECT_EQ(remark->Lines, QStringList({"a", "b"}));
    EXPECT_TRUE(onPage->Text.isEmpty());
}

TEST_F(ContentTest, MemoValuesSplitAtBothKindsOfBreak) {
    // The written form #13#10 and real line breaks can be mixed in one value. A break at the end
    // makes an empty last line, so "a#13#10" gives two lines, not one.
    const struct {
        QString value;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a#13#10b"), {"a", "b"}},
        {QStringLiteral("a#13#10"), {"a", ""}},
        {QStringLiteral("plain"), {"plain"}},
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\nb#13#10c"), {"a", "b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitMemoValue(c.value), c.lines) << c.value.toStdString();
    // Through a file: the XML parser turns a CR LF into a line feed.
    auto* memo = Add<TQRMemo>(BandKind::Summary, ControlKind::MultiText, "Remark");
    LoadDbFields(form, {"x"}, log);
    LoadContentFile(form, Content(QStringLiteral("<Remark>first\r\nsecond</Remark>")), log);
    EXPECT_EQ(memo->Lines, QStringList({"first", "second"}));
}

// A value element with child elements has no plain text to give. It costs one log line and leaves
// its label unchanged, and loading goes on with the next element.
TEST_F(ContentTest, AValueHoldingElementsIsLoggedAndTheOthersGoOn) {
    auto* a = Add<TQRLabel>(BandKind::Title, ControlKind::StaticText, "A");
    auto* b = Add<TQRLabel>(BandKind::Title, ControlKind::StaticText, "B");
    LoadDbFields(form, {"x"}, log);
    LoadContentFile(form, Content(QStringLiteral("<A><i>1</i></A><B>2</B>")), log);
    EXPECT_TRUE(a->Text.isEmpty());
    EXPECT_EQ(b->Text, QStringLiteral("2"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("Element \"A\" holds elements, not a text")});
}

TEST_F(ContentTest, OverprintOnlyForExactlyOne) {
    // The comparison is exact: a leading space or the word "true" leaves overprint off, and so
    // does the empty element that the null string produces.
    const QString cases[] = {QStringLiteral("1"), QStringLiteral(" 1"), QStringLiteral("true"), QString()};
    for (const QString& tao : cases) {
        // A new form for each case, because overprint clears texts and lines in the controls and a
        // later case would find them already empty.
        TReportfrm fresh;
        TQRBand* title = fresh.RepDesign().Band(BandKind::Title);
        title->DrawTop = true;
        auto* label = dynamic_cast<TQRLabel*>(title->AddControl(ControlKind::StaticText));
        label->setObjectName(QStringLiteral("lblFixed"));
        label->Text = QStringLiteral("fixed");
        auto* named = dynamic_cast<TQRLabel*>(title->AddControl(ControlKind::StaticText));
        named->setObjectName(QStringLiteral("Customer"));
        named->Text = QStringLiteral("old");
        auto* memo = dynamic_cast<TQRMemo*>(title->AddControl(ControlKind::MultiText));
        memo->Lines = QStringList{QStringLiteral("m")};
        auto* shape = dynamic_cast<TQRShape*>(title->AddControl(ControlKind::Shape));
        auto* dbt = dynamic_cast<TQRDBText*>(title->AddControl(ControlKind::DynamicText));
        dbt->Field = QStringLiteral("pmodel");
        auto* onPage = dynamic_cast<TQRLabel*>(fresh.RepDesign().AddPageControl(ControlKind::StaticText));
        onPage->Text = QStringLiteral("page");
        LoadDbFields(fresh, {"pmodel"}, log);
        LoadContentFile(fresh, Content(QStringLiteral("<TaoPrint>%1</TaoPrint><Customer>华联</Customer>").arg(tao)),
                        log);
        const bool on = tao == QLatin1String("1");
        EXPECT_EQ(fresh.Overprint, on) << tao.toStdString();
        EXPECT_EQ(title->DrawTop, !on);
        // Overprint leaves out what the preprinted paper already shows: fixed labels, memo lines,
        // the band's top line and the pen of shapes. The label named Customer still ends with its
        // value, so the clearing must not come after the fill. Dynamic texts and controls on the
        // page keep what they had.
        EXPECT_EQ(label->Text.isEmpty(), on);
        EXPECT_EQ(memo->Lines.isEmpty(), on);
        EXPECT_EQ(shape->PenStyle == static_cast<int>(PenStyle::Clear), on);
        EXPECT_EQ(named->Text, QStringLiteral("华联"));
        EXPECT_EQ(dbt->Field, QStringLiteral("pmodel"));
        EXPECT_EQ(onPage->Text, QStringLiteral("page"));
    }
}

}  // namespace
