// The definition file: a fixture with every band and control kind survives
// load, save and load byte for byte; the reader's edge cases as tables.
#include "reportlib/format/design_file_reader.h"
#include "reportlib/format/design_file_writer.h"
#include "reportlib/tests/report_fixtures.h"
#include "reportlib/format/xml_values.h"
#include "reportlib/render/report_output.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace kest;
using namespace kesttest;

namespace {

// Each test has its own folder, removed with the fixture; definitions and saved copies are written
// there, so that the fixtures in the source tree change only when goldens are updated.
class DesignFileTest : public ::testing::Test {
protected:
    // Loads a definition written as the body of Root.
    std::unique_ptr<LoadedReport> LoadBody(const QString& body) {
        // Every body gets a new file name. Exceptions from the loader pass through, which the
        // failure tests rely on.
        const QString path = dir.filePath(QStringLiteral("t%1.xml").arg(++files));
        WriteBytes(path, (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Root>") + body +
                          QStringLiteral("</Root>"))
                             .toUtf8());
        return std::make_unique<LoadedReport>(path);
    }
    // For definitions with a control in their first band; at throws if there is none. The
    // reference is valid only as long as the loaded report lives.
    TQRPrintable& OnlyControl(LoadedReport& loaded) {
        const auto bands = loaded.form.Reportfrm().RepDesign().Bands();
        return *bands.at(0)->Controls().at(0);
    }
    QTemporaryDir dir;
    int files = 0;
};

// Puts the children into the detail band, the shortest definition that can hold controls. An empty
// argument gives an empty band to which tests add controls themselves.
QString InData(const QString& children) {
    return QStringLiteral("<XmlData><Childs>") + children + QStringLiteral("</Childs></XmlData>");
}

TEST_F(DesignFileTest, EveryKindSurvivesSaveAndLoadByteForByte) {
    LoadedReport first(FixturePath(QStringLiteral("all_kinds.xml")));
    // The dump is taken before saving, so it shows what was read from the fixture and not what a
    // save may have changed.
    const QStringList model = DumpModel(first.form.Reportfrm());
    const QByteArray saved = DesignFileWriter().Write(first.form.Reportfrm().RepDesign());
    // When goldens are updated, the comparison below reads back what was just written and so
    // passes; it checks something only in an ordinary run.
    if (UpdatingGoldens()) WriteBytes(FixturePath(QStringLiteral("all_kinds.saved.xml")), saved);
    EXPECT_EQ(saved, ReadBytes(FixturePath(QStringLiteral("all_kinds.saved.xml"))));

    const QString path = dir.filePath(QStringLiteral("saved.xml"));
    // SaveDesignFile writes to the current file. It must be pointed at the temporary folder first,
    // or the save would go over the fixture that was loaded.
    first.form.CurrentXmlFile = path;
    first.form.SaveDesignFile();
    LoadedReport second(path);
    EXPECT_EQ(DumpModel(second.form.Reportfrm()), model);
    // Comparing models alone would miss a property that both loads drop. Writing the second model
    // again and comparing the bytes shows that saving has reached a stable form.
    EXPECT_EQ(DesignFileWriter().Write(second.form.Reportfrm().RepDesign()), saved);
}

TEST_F(DesignFileTest, FixtureReadsIntoTheModelItDescribes) {
    LoadedReport loaded(FixturePath(QStringLiteral("all_kinds.xml")));
    const TQuickRep& report = loaded.form.Reportfrm().RepDesign();
    EXPECT_EQ(report.PageSize(), 69);
    EXPECT_DOUBLE_EQ(report.PageHeight(), 150.5);
    EXPECT_DOUBLE_EQ(report.LeftMargin(), 6.35);
    EXPECT_EQ(report.Orientation, 1);
    EXPECT_FALSE(report.XmlFirstHead);
    EXPECT_EQ(report.FontColor, 0x800000u);
    // The order of items is that of the elements in the file, with the page's own label keeping
    // its place between two bands. Bands are listed by their element name, since their object
    // names change with each load.
    QStringList order;
    for (QObject* item : report.Items())
        order << (qobject_cast<TQRBand*>(item) ? QLatin1String(BandElementOf(*qobject_cast<TQRBand*>(item)))
                                               : item->objectName());
    EXPECT_EQ(order, QStringList({"XmlTitle", "XmlHead", "lblOnPage", "XmlColumn", "XmlData", "XmlSum", "XmlFoot"}));
    // A loaded band is named T, the base name of its kind and 32 upper-case hexadecimal digits, so
    // only the pattern can be checked.
    for (TQRBand* band : report.Bands())
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^T%1[0-9A-F]{32}$").arg(QLatin1String(InfoOf(band->BandType()).baseName)))
                        .match(band->objectName())
                        .hasMatch())
            << band->objectName().toStdString();
    auto* title = dynamic_cast<TQRLabel*>(report.Band(BandKind::Title)->Controls().at(0));
    ASSERT_NE(title, nullptr);
    // The caption holds & and <, so this also checks that escaped text is decoded once.
    EXPECT_EQ(title->Text, QStringLiteral("销售单 & Co <A>"));
    EXPECT_TRUE(title->Bold && title->Italic && title->UnderLine);
    auto* memo = dynamic_cast<TQRMemo*>(report.Band(BandKind::Detail)->Controls().at(1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Lines, QStringList({"first line", "second line"}));
    auto* image = dynamic_cast<TQRImage*>(report.Band(BandKind::Title)->Controls().at(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Image().size(), QSize(4, 4));
    // The design data set: one blank row for the dynamic text's field.
    const TMemTableEh& ds = loaded.form.Reportfrm().ds();
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RowCount(), 1);
    EXPECT_EQ(ds.Fields().at(0).name, QStringLiteral("pmodel"));
    // Fields made for the designer are 100 wide, unlike the 1024 of those made for content. The
    // single row holds a space and not an empty string.
    EXPECT_EQ(ds.Fields().at(0).width, 100);
    EXPECT_EQ(ds.Value(0, 0), QStringLiteral(" "));
}

// A missing file, a null path and a blank one are treated alike: the load does not throw, the form
// keeps its five stored bands with their fixed names, and no current file is set, so a later save
// has no file to go over. The data set stays closed, as no fields were read.
TEST_F(DesignFileTest, MissingFileKeepsTheStoredLayoutAndNoCurrentFile) {
    for (const QString& path : {dir.filePath(QStringLiteral("none.xml")), QString(), QStringLiteral("  ")}) {
        LoadedReport loaded(path);
        EXPECT_TRUE(loaded.form.CurrentXmlFile.isEmpty());
        QStringList names;
        for (QObject* item : loaded.form.Reportfrm().RepDesign().Items()) names << item->objectName();
        EXPECT_EQ(names,
                  QStringList({"SummaryBand1", "DetailBand1", "ColumnHeaderBand1", "TitleBand1", "PageFooterBand1"}));
        EXPECT_EQ(loaded.form.Reportfrm().RepDesign().PageSize(), 9);
        EXPECT_FALSE(loaded.form.Reportfrm().ds().Active());
    }
}

TEST_F(DesignFileTest, RelativeNamesLieBesideTheHostProgram) {
    const QString appDir = QCoreApplication::applicationDirPath();
    // Only a bare file name is placed beside the program. A separator of either kind leaves the
    // path as given, so a Windows path passes unchanged on every platform, and "sub/a.xml" stays
    // relative to the working directory. A blank name is not turned into the program's folder.
    const struct {
        QString given;
        QString resolved;
    } cases[] = {
        {QStringLiteral("SellOrder.xml"), appDir + QStringLiteral("/SellOrder.xml")},
        {QStringLiteral("D:\\templates\\a.xml"), QStringLiteral("D:\\templates\\a.xml")},
        {QStringLiteral("sub/a.xml"), QStringLiteral("sub/a.xml")},
        {QStringLiteral("/abs/a.xml"), QStringLiteral("/abs/a.xml")},
        {QStringLiteral("   "), QStringLiteral("   ")},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveDefinitionPath(c.given), c.resolved) << c.given.toStdString();
}

TEST_F(DesignFileTest, PaperSizeCodesAndCustomSizes) {
    // A known paper code decides the sheet, and the height and width in the file are ignored: code
    // 9 with height 100 still gives 297 by 210 mm. A missing or non-numeric code becomes 69, the
    // custom size, where the file's own numbers count, as in 140.5 by 200.
    const struct {
        QString pageSize;
        QString height;
        int paper;
        double heightMm;
        double widthMm;
    } cases[] = {
        {QStringLiteral("9"), QStringLiteral("100"), 9, 297, 210},
        {QStringLiteral("8"), QStringLiteral("100"), 8, 420, 297},
        {QStringLiteral("11"), QString(), 11, 210, 148},
        {QStringLiteral("1"), QString(), 1, 279.4, 215.9},
        {QString(), QStringLiteral("100"), 69, 100, 200},
        {QStringLiteral("abc"), QStringLiteral("100"), 69, 100, 200},
        {QStringLiteral("69"), QStringLiteral("140.5"), 69, 140.5, 200},
    };
    for (const auto& c : cases) {
        auto loaded =
            LoadBody(QStringLiteral("<PageSet><Units>0</Units><PageSize>%1</PageSize><PageHeight>%2</PageHeight>"
                                    "<PageWidth>200</PageWidth></PageSet>")
                         .arg(c.pageSize, c.height));
        const TQuickRep& report = loaded->form.Reportfrm().RepDesign();
        EXPECT_EQ(report.PageSize(), c.paper) << c.pageSize.toStdString();
        // Half a millimetre of tolerance leaves room for rounding when the paper size is converted
        // between units.
        EXPECT_NEAR(report.SheetMm().height(), c.heightMm, 0.5) << c.pageSize.toStdString();
        EXPECT_NEAR(report.SheetMm().width(), c.widthMm, 0.5) << c.pageSize.toStdString();
        // A definition replaces the stored layout entirely: with no band elements in the file
        // there are no bands left, unlike after a missing file.
        EXPECT_TRUE(report.Bands().empty());
    }
}

// Paper code 0 is the default printer's paper (A4 only without a printer),
// on the page as in the PDF.
TEST_F(DesignFileTest, PaperCodeZeroIsThePrintersPaper) {
    // Stands in for the printer, so the result does not depend on the machine. Letter is used
    // because it differs from A4, the paper taken when there is no printer.
    SetPrinterDefaultPaper([] { return QPageSize(QPageSize::Letter).size(QPageSize::Millimeter); });
    auto loaded = LoadBody(QStringLiteral("<PageSet><PageSize>0</PageSize><Orientation>1</Orientation></PageSet>"
                                          "<XmlTitle><Height>40</Height><Childs/></XmlTitle>"));
    // The setting is global to the process and would leak into later tests. Taking it back this
    // early also means that the sizes checked below must have been fetched during the load.
    SetPrinterDefaultPaper(nullptr);
    const TQuickRep& report = loaded->form.Reportfrm().RepDesign();
    EXPECT_EQ(report.PageSize(), 0);
    // Orientation 1 lays the sheet on its side, so Letter's 215.9 by 279.4 mm becomes 279.4 wide
    // and 215.9 high.
    EXPECT_NEAR(report.SheetMm().width(), 279.4, 0.1);
    EXPECT_NEAR(report.SheetMm().height(), 215.9, 0.1);
    const QString pdf = dir.filePath(QStringLiteral("letter.pdf"));
    SavePdf(ReportRenderer(loaded->form.Reportfrm()), pdf);
    // Placed after the save, so that the PDF is still written where the tools are missing and only
    // its inspection is skipped.
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils missing";
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // The PDF measures in points of 1/72 inch: 279.4 mm is 11 inches or 792 points, and 215.9 mm
    // is 8.5 inches or 612 points.
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
}

// Pasted text may hold characters that XML cannot: they are left out, so
// the saved template still loads; everything else is kept.
TEST_F(DesignFileTest, ACaptionWithControlCharactersSavesToAFileThatLoads) {
    // XML 1.0 forbids most control characters and the code points FFFE and FFFF, even when
    // escaped. The last case guards against filtering too much: a tab is allowed, and the two
    // characters outside the basic plane are surrogate pairs in a QString, which a check of single
    // units could drop by mistake.
    const struct {
        QString caption;
        QString readBack;
    } cases[] = {
        {QStringLiteral("客户\u0001名称"), QStringLiteral("客户名称")},
        {QStringLiteral("a\u000Bb\u000Cc"), QStringLiteral("abc")},
        {QStringLiteral("x") + QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("y"), QStringLiteral("xy")},
        {QStringLiteral("tab\there 𠀀 & <b>"), QStringLiteral("tab\there 𠀀 & <b>")},
    };
    for (const auto& c : cases) {
        auto loaded = LoadBody(InData(QStringLiteral("<Child CtrlType=\"StaticText\"><Name>lblCustomer</Name></Child>")));
        auto& label = dynamic_cast<TQRLabel&>(OnlyControl(*loaded));
        // Set on the model directly, because a file holding such a character could not be loaded
        // in the first place.
        label.Text = c.caption;
        const QString path = dir.filePath(QStringLiteral("pasted.xml"));
        loaded->form.CurrentXmlFile = path;
        loaded->form.SaveDesignFile();
        LoadedReport again(path);
        EXPECT_EQ(dynamic_cast<TQRLabel&>(OnlyControl(again)).Text, c.readBack) << c.caption.toStdString();
    }
    // ReadBack accepts the file left by the last case. It throws on a raw control character and
    // also on a fractional page number, so it applies the reader's rules for values and does not
    // only test whether the XML is well formed.
    EXPECT_NO_THROW(DesignFileWriter::ReadBack(ReadBytes(dir.filePath(QStringLiteral("pasted.xml")))));
    EXPECT_THROW(DesignFileWriter::ReadBack("<Root><Child>\x01</Child></Root>"), std::runtime_error);
    EXPECT_THROW(DesignFileWriter::ReadBack("<Root><PageSet><Units>9.5</Units></PageSet></Root>"), std::runtime_error);
}

// A band is written under its own kind, whatever it was renamed to: the
// summary band named after the detail band stays the summary band.
TEST_F(DesignFileTest, ARenamedBandKeepsItsKind) {
    auto loaded = LoadBody(QStringLiteral(
        "<XmlData><Childs><Child CtrlType=\"DynamicText\"><Name>dbtModel</Name><Field>pmodel</Field></Child></Childs></XmlData>"
        "<XmlSum><Childs><Child CtrlType=\"StaticText\"><Name>NumAmount</Name></Child></Childs></XmlSum>"));
    // The new name begins like that of a detail band, so any code that tells bands apart by name
    // would write this one as XmlData.
    loaded->form.Reportfrm().RepDesign().Band(BandKind::Summary)->setObjectName(QStringLiteral("DetailBandTotals"));
    const QString path = dir.filePath(QStringLiteral("renamed.xml"));
    loaded->form.CurrentXmlFile = path;
    loaded->form.SaveDesignFile();
    LoadedReport again(path);
    const TQuickRep& report = again.form.Reportfrm().RepDesign();
    ASSERT_TRUE(report.Band(BandKind::Summary));
    // Counting the controls in both bands shows that neither was merged into the other or lost on
    // the way.
    ASSERT_EQ(report.Band(BandKind::Summary)->Controls().size(), 1u);
    EXPECT_EQ(report.Band(BandKind::Summary)->Controls().front()->Object().objectName(), QStringLiteral("NumAmount"));
    EXPECT_EQ(report.Band(BandKind::Detail)->Controls().size(), 1u);
}

TEST_F(DesignFileTest, FractionalOrMalformedPageNumbersAndBadXmlFailTheLoad) {
    // Page numbers are strict where control values are lenient: a fraction, or an element in place
    // of the number, fails the whole load instead of falling back to a default.
    for (const QString& body : {QStringLiteral("<PageSet><Units>9.5</Units></PageSet>"),
                                QStringLiteral("<PageSet><Orientation>1.5</Orientation></PageSet>"),
                                QStringLiteral("<PageSet><PageSize>9</PageSize><Units><x/></Units></PageSet>")})
        EXPECT_THROW(LoadBody(body), std::runtime_error) << body.toStdString();
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    WriteBytes(broken, "<Root><PageSet></Root>");
    // The braces matter: with round brackets the statement would declare a new variable named
    // broken instead of loading the file.
    EXPECT_THROW(LoadedReport{broken}, std::runtime_error);
}

// Control types are compared without regard to case, but element names are not: the lower-case
// pageset is an unknown element, so its Units of 1 is not read and the value stays 0. Of the four
// children, the one with an unknown type and the one without a type are left out, and the others
// keep their order.
TEST_F(DesignFileTest, ControlTypeNamesIgnoreCaseAndUnknownElementsAreSkipped) {
    auto loaded = LoadBody(QStringLiteral("<pageset><Units>1</Units></pageset>") +
                           InData(QStringLiteral("<Child CtrlType=\"statictext\"><Name>a</Name></Child>"
                                                 "<Child CtrlType=\"Barcode\"><Name>b</Name></Child>"
                                                 "<Child><Name>c</Name></Child>"
                                                 "<Child CtrlType=\"MULTITEXT\"><Name>d</Name></Child>")));
    const TQuickRep& report = loaded->form.Reportfrm().RepDesign();
    EXPECT_EQ(report.Units, 0);
    ASSERT_EQ(report.Items().size(), 1u);
    const auto& controls = report.Bands().at(0)->Controls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0]->Kind(), ControlKind::StaticText);
    EXPECT_EQ(controls[1]->Kind(), ControlKind::MultiText);
    EXPECT_EQ(controls[1]->Object().objectName(), QStringLiteral("d"));
}

TEST_F(DesignFileTest, NamelessAndClashingNames) {
    // A fixed clock, because names made for nameless controls contain the time down to the second.
    const QDateTime now(QDate(2024, 3, 15), QTime(9, 30, 12));
    const QString path = dir.filePath(QStringLiteral("names.xml"));
    WriteBytes(path,
               ("<Root>" +
                InData(QStringLiteral(
                    "<Child CtrlType=\"StaticText\"/><Child CtrlType=\"StaticText\"><Name> </Name></Child>"
                    "<Child CtrlType=\"Shape\"><Name>x</Name></Child><Child CtrlType=\"Shape\"><Name>X</Name></Child>"
                    "<Child CtrlType=\"FrameLine\"><Name>1abc</Name></Child>"
                    "<Child CtrlType=\"FrameLine\"><Name><i/></Name></Child>"
                    "<Child CtrlType=\"SysData\"/>")) +
                "<XmlSum><Childs><Child CtrlType=\"Shape\"><Name>x</Name></Child></Childs></XmlSum></Root>")
                   .toUtf8());
    TDesignForm form;
    // The hook must be in place before the load, which is when the names are made. LoadedReport
    // loads in its constructor, so the form is built by hand here.
    form.ReadHooks.now = [now] { return now; };
    form.LoadDesignFile(path);
    const auto bands = form.Reportfrm().RepDesign().Bands();
    QStringList names;
    for (const TQRPrintable* control : bands.at(0)->Controls()) names << control->Object().objectName();
    const QRegularExpression tmp(QStringLiteral("^Tmp[0-9A-F]{32}$"));
    ASSERT_EQ(names.size(), 7);
    // The first nameless label gets its kind's prefix and the time, 2024-03-15 09:30:12 becoming
    // 20240315093012. The blank name after it cannot end up with the same name and gets a Tmp name
    // with 32 hexadecimal digits.
    EXPECT_EQ(names[0], QStringLiteral("lbl20240315093012"));
    EXPECT_TRUE(tmp.match(names[1]).hasMatch()) << names[1].toStdString();
    EXPECT_EQ(names[2], QStringLiteral("x"));
    // Three more reasons for a Tmp name: X clashes with x because case is ignored, 1abc begins
    // with a digit, and the last Name holds an element instead of text. In each case the control
    // itself is kept.
    EXPECT_TRUE(tmp.match(names[3]).hasMatch()) << names[3].toStdString();
    EXPECT_TRUE(tmp.match(names[4]).hasMatch()) << names[4].toStdString();
    EXPECT_TRUE(tmp.match(names[5]).hasMatch()) << names[5].toStdString();
    EXPECT_EQ(names[6], QStringLiteral("sys20240315093012"));
    // Names have to be unique only within their band, so the shape in the summary band keeps x
    // although the detail band has one too.
    EXPECT_EQ(bands.at(1)->Controls().at(0)->Object().objectName(), QStringLiteral("x"));
}

TEST_F(DesignFileTest, DataFieldsOfDynamicTexts) {
    auto loaded =
        LoadBody(InData(QStringLiteral("<Child CtrlType=\"DynamicText\"><Name>a</Name><Field>Price</Field></Child>"
                                       "<Child CtrlType=\"DynamicText\"><Name>b</Name><Field>PRICE</Field></Child>"
                                       "<Child CtrlType=\"DynamicText\"><Name>dbt1</Name><Field> </Field></Child>")));
    // Price and PRICE are one field, listed once in the spelling met first. A dynamic text whose
    // Field is blank uses its own name as the field, here dbt1, and this is also stored in the
    // control.
    EXPECT_EQ(*loaded->form.DbFieldlist, QStringList({"Price", "dbt1"}));
    const auto& controls = loaded->form.Reportfrm().RepDesign().Bands().at(0)->Controls();
    EXPECT_EQ(dynamic_cast<TQRDBText*>(controls[2])->Field, QStringLiteral("dbt1"));
    EXPECT_EQ(loaded->form.Reportfrm().ds().Fields().size(), 2u);
}

// A control value that is missing or cannot be read falls back to a default instead of failing the
// load. Control a has only a name and shows the defaults for missing elements, b those for bad
// text, and c to e the sizes that differ by kind.
TEST_F(DesignFileTest, ValueDefaultsOfHandMadeFiles) {
    auto loaded = LoadBody(InData(
        QStringLiteral("<Child CtrlType=\"StaticText\"><Name>a</Name></Child>"
                       "<Child CtrlType=\"StaticText\"><Name>b</Name><Transparent>0</Transparent><AutoSize>0</AutoSize>"
                       "<Left>x</Left><Height>7.5</Height><Alignment>2</Alignment><Color>nonsense</Color></Child>"
                       "<Child CtrlType=\"MultiText\"><Name>c</Name></Child>"
                       "<Child CtrlType=\"QRPGrid\"><Name>d</Name></Child>"
                       "<Child CtrlType=\"FrameLine\"><Name>e</Name></Child>")));
    const auto& controls = loaded->form.Reportfrm().RepDesign().Bands().at(0)->Controls();
    auto* a = dynamic_cast<TQRLabel*>(controls[0]);
    auto* b = dynamic_cast<TQRLabel*>(controls[1]);
    EXPECT_TRUE(a->Transparent && a->AutoSize);
    EXPECT_EQ(a->Height, 100);
    // The switches default to on, so an explicit 0 is the way to turn them off.
    EXPECT_FALSE(b->Transparent || b->AutoSize);
    // The text x is no number and gives 0. The height 7.5 is not a whole number and is not
    // rounded: the default of 100 applies. Alignment is valid and is taken as it stands.
    EXPECT_EQ(b->Left, 0);
    EXPECT_EQ(b->Height, 100);
    EXPECT_EQ(b->Alignment, 2);
    EXPECT_EQ(b->Color, clWhite);
    EXPECT_EQ(controls[2]->Object().Height, 50);
    EXPECT_EQ(controls[3]->Object().Width, 200);
    EXPECT_EQ(controls[4]->Object().Width, 20);
}

TEST_F(DesignFileTest, ShapeOutlineAndGridPenWidthSurviveASave) {
    auto loaded = LoadBody(InData(QString()));
    TQRBand* band = loaded->form.Reportfrm().RepDesign().Bands().at(0);
    auto* shape = dynamic_cast<TQRShape*>(band->AddControl(ControlKind::Shape));
    shape->setObjectName(QStringLiteral("shp1"));
    shape->Shape = static_cast<int>(ShapeType::Circle);
    auto* grid = dynamic_cast<TQRPGrid*>(band->AddControl(ControlKind::QRPGrid));
    grid->setObjectName(QStringLiteral("grd1"));
    // Line width and pen width are given different values, so that a writer or reader that mixed
    // up the two would be noticed.
    grid->LineWidth = 2;
    grid->PenWidth = 1;
    const QString path = dir.filePath(QStringLiteral("shapes.xml"));
    // Saved through the writer itself, without the designer form, so the current file plays no
    // part here.
    DesignFileWriter().Save(loaded->form.Reportfrm().RepDesign(), path);
    LoadedReport back(path);
    const auto& controls = back.form.Reportfrm().RepDesign().Bands().at(0)->Controls();
    EXPECT_EQ(dynamic_cast<TQRShape*>(controls[0])->Shape, static_cast<int>(ShapeType::Circle));
    EXPECT_EQ(dynamic_cast<TQRPGrid*>(controls[1])->LineWidth, 2);
    EXPECT_EQ(dynamic_cast<TQRPGrid*>(controls[1])->PenWidth, 1);
}

// Encodes in memory. The buffer writes into bytes directly; a format that Qt cannot write leaves
// the array empty.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST_F(DesignFileTest, PicturesOfEveryFormatComeBack) {
    // Width and height differ, so that swapped sides would show in the size checks.
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    for (const char* format : {"JPG", "PNG", "BMP"}) {
        auto loaded = LoadBody(InData(QString()));
        TQRBand* band = loaded->form.Reportfrm().RepDesign().Bands().at(0);
        auto* picture = dynamic_cast<TQRImage*>(band->AddControl(ControlKind::Picture));
        picture->setObjectName(QStringLiteral("img1"));
        const QByteArray bytes = Encoded(image, format);
        ASSERT_TRUE(picture->SetPicture(bytes));
        const QString path = dir.filePath(QStringLiteral("pic.xml"));
        DesignFileWriter().Save(loaded->form.Reportfrm().RepDesign(), path);
        QString failure;
        TDesignForm back;
        // Set before the load, so that a picture that fails to decode shows up as text in failure
        // and not only as a wrong size.
        back.ReadHooks.pictureFailed = [&](const QString& text) { failure = text; };
        back.LoadDesignFile(path);
        auto* read = dynamic_cast<TQRImage*>(back.Reportfrm().RepDesign().Bands().at(0)->Controls().at(0));
        EXPECT_TRUE(failure.isEmpty()) << format;
        EXPECT_EQ(read->Image().size(), image.size()) << format;
        const QByteArray stored = read->Picture();
        // What is stored is either a JPEG, which begins with FF D8, or a bitmap, which begins with
        // BM. A PNG therefore comes back converted, while the other two formats keep their bytes
        // exactly.
        EXPECT_TRUE(stored.startsWith("\xFF\xD8") || stored.startsWith("BM")) << format;
        if (QByteArray(format) != "PNG") EXPECT_EQ(stored, bytes) << format;
    }
    QString failure;
    TDesignForm broken;
    broken.ReadHooks.pictureFailed = [&](const QString& text) { failure = text; };
    const QString path = dir.filePath(QStringLiteral("junk.xml"));
    // The Base64 is valid but its content is no image. Such a picture is reported through the
    // hook, the load goes on, and the control stays in its band.
    WriteBytes(path, ("<Root>" +
                      InData(QStringLiteral("<Child CtrlType=\"Picture\"><Name>i</Name><Picture>") +
                             QString::fromLatin1(QByteArray("not a picture").toBase64()) +
                             QStringLiteral("</Picture></Child>")) +
                      "</Root>")
                         .toUtf8());
    broken.LoadDesignFile(path);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(broken.Reportfrm().RepDesign().Bands().at(0)->Controls().size(), 1u);
}

TEST_F(DesignFileTest, DecimalsUseAPointUnderAnyLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    // The C library and Qt each have a locale of their own. Both are set to German, where the
    // decimal separator is a comma, so that a conversion through either would be caught.
    QLocale::setDefault(QLocale(QLocale::German));
    auto loaded =
        LoadBody(QStringLiteral("<PageSet><PageSize>69</PageSize><PageHeight>123.25</PageHeight>"
                                "<LeftMargin>6.35</LeftMargin></PageSet>"));
    const QByteArray out = DesignFileWriter().Write(loaded->form.Reportfrm().RepDesign());
    // Put back before the checks, so that a failed expectation does not leave German number
    // formats to the tests that follow. Reading and writing are both done by now.
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(out.contains("<PageHeight>123.25</PageHeight>"));
    EXPECT_TRUE(out.contains("<LeftMargin>6.35</LeftMargin>"));
    // The file gives no width; the default is written as 210, without decimals.
    EXPECT_TRUE(out.contains("<PageWidth>210</PageWidth>"));
}

// Colours keep red in the lowest byte, so navy is 0x800000. System colours have FF in the top byte
// and an index in the lowest. Names ignore case, and a leading $ marks hexadecimal digits.
TEST(ColorText, NamesNumbersAndFallbacks) {
    const struct {
        QString text;
        TColor value;
    } cases[] = {
        {QStringLiteral("clBlack"), 0},
        {QStringLiteral("CLNAVY"), 0x800000},
        {QStringLiteral("clMoneyGreen"), 0xC0DCC0},
        {QStringLiteral("clBtnFace"), 0xFF00000F},
        {QStringLiteral("clMenuBar"), 0xFF00001E},
        {QStringLiteral("clNone"), 0x1FFFFFFF},
        {QStringLiteral("clDefault"), 0x20000000},
        {QStringLiteral("$00FF8000"), 0xFF8000},
        {QStringLiteral("255"), 0xFF},
        {QStringLiteral("-16777201"), 0xFF00000F},
        {QStringLiteral("nonsense"), 0x123456},
        {QString(), 0x123456},
    };
    // Decimal text may be negative: -16777201 taken as 32 bits is 0xFF00000F, the same value as
    // clBtnFace. Unknown names and empty text return the fallback passed in, here 0x123456.
    for (const auto& c : cases) EXPECT_EQ(StrToColorDef(c.text, 0x123456), c.value) << c.text.toStdString();
    // The way back prefers a name and otherwise writes $ with eight hexadecimal digits. A system
    // colour index without a name, such as 0xFF000019, takes that form too, so its value is not
    // lost.
    EXPECT_EQ(ColorToString(0xFF8000), QStringLiteral("$00FF8000"));
    EXPECT_EQ(ColorToString(0x800000), QStringLiteral("clNavy"));
    EXPECT_EQ(ColorToString(0xFF000018), QStringLiteral("clInfoBk"));
    EXPECT_EQ(ColorToString(0xFF000019), QStringLiteral("$FF000019"));
}

}  // namespace
